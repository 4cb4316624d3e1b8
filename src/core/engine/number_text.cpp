#include "core/engine/number_text.h"

#include "core/toolkit_seam.h"

#include <string>

wxString NumberToString(long long value)
{
    return wxString::FromAscii(std::to_string(value).c_str());
}
