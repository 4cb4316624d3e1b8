#pragma once

#include <wx/string.h>

/// The decimal text of `value` as "%d" writes it: a minus sign for negative values, no leading
/// zeros or blanks, never cut short.
wxString NumberToString(long long value);
