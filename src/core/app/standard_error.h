#pragma once

#include <string_view>

/// Writes one line to standard error: "zelk: " and `line`, with its control characters
/// escaped (EscapeControlCharacters). Lines name files, and a file name may hold any byte.
void PrintToStandardError(std::string_view line);
