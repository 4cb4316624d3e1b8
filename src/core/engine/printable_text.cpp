#include "core/engine/printable_text.h"

#include <cstdio>

namespace
{
// The length of the valid UTF-8 sequence at the start of `bytes`, or 0 when it is not one
// (a stray continuation byte, a sequence cut short, an overlong form, a surrogate, or a code
// point beyond U+10FFFF).
std::size_t Utf8SequenceLength(std::string_view bytes)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80; // the range of the second byte, narrowed where forms are invalid
    unsigned char high = 0xBF;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // overlong
        else if (lead == 0xED)
            high = 0x9F; // surrogates
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        if (lead == 0xF0)
            low = 0x90; // overlong
        else if (lead == 0xF4)
            high = 0x8F; // beyond U+10FFFF
    }
    else
        return 0;
    if (bytes.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
    {
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    }
    return length;
}

std::string Escape(const char* format, unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, format, value);
    return text;
}
} // namespace

std::string EscapeControlCharacters(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty())
    {
        const std::size_t length = Utf8SequenceLength(bytes);
        const auto lead = static_cast<unsigned char>(bytes[0]);
        if (length == 0)
        {
            out += Escape("\\x%02x", lead);
            bytes.remove_prefix(1);
            continue;
        }
        if (length == 1 && (lead < 0x20 || lead == 0x7F))
        {
            if (lead == '\n')
                out += "\\n";
            else if (lead == '\r')
                out += "\\r";
            else if (lead == '\t')
                out += "\\t";
            else
                out += Escape("\\x%02x", lead);
        }
        else if (length == 2 && lead == 0xC2 && static_cast<unsigned char>(bytes[1]) <= 0x9F)
            out += Escape("\\u%04x", static_cast<unsigned char>(bytes[1])); // U+0080 to U+009F
        else
            out.append(bytes.data(), length);
        bytes.remove_prefix(length);
    }
    return out;
}
