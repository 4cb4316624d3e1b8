#pragma once

#include <wx/string.h>

/// The parser's usage text as the usage box shows it. The parser pads every option to one
/// column and ends it with a tab, for a terminal's fixed-width font; in the box's proportional
/// font those columns do not line up. So each option keeps its line and its description follows
/// on a line of its own, indented alike for all. Every other line (the first, the parser's
/// complaint) stays as it is.
wxString UsageTextForBox(const wxString& usage);
