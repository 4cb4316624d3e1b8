/*
 * Formats integers through std::to_string, whose digits and minus sign are plain ASCII.
 */
#include "core/engine/number_text.h"

#include <string>

wxString NumberToString(long long value)
{
    return wxString::FromAscii(std::to_string(value).c_str());
}
