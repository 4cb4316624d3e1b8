#pragma once

#include <string>
#include <string_view>

/// `bytes` made safe for a terminal: control characters (C0, DEL and C1, also C1 written as
/// UTF-8) become visible escapes (\n, \r, \t, \xHH, \u00HH), and so do bytes that are not part
/// of valid UTF-8, which a terminal in another encoding may take for a control character. The
/// rest of valid UTF-8 stays as it is. A file name may hold any of these bytes, and printed raw
/// it could move the cursor, recolour or retitle the user's terminal.
std::string EscapeControlCharacters(std::string_view bytes);
