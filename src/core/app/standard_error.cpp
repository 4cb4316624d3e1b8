/*
 * Builds the whole line first, then writes it in one call.
 */
#include "core/app/standard_error.h"

#include "core/engine/printable_text.h"

#include <cstdio>
#include <string>

void PrintToStandardError(std::string_view line)
{
    // Added after the escaping, the final line break stays real.
    const std::string text = "zelk: " + EscapeControlCharacters(line) + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
}
