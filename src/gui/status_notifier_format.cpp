/*
 * Converts menu labels, images and tooltip texts into plain values that the tray item puts on
 * D-Bus, and matches the names a watcher reports against the item's own. No function keeps state
 * between calls, so their order is free. Results own their data: the menu or image may be
 * destroyed afterwards.
 */
#include "gui/status_notifier_format.h"

#include <glib.h>
#include <initializer_list>
#include <memory>
#include <wx/image.h>
#include <wx/menu.h>

namespace
{
struct GFreeDeleter
{
    void operator()(gchar* text) const { g_free(text); }
};
} // namespace

std::string DbusmenuLabel(const wxString& label)
{
    std::string out;
    const wxScopedCharBuffer utf8 = label.utf8_str();
    const char* text = utf8.data();
    for (std::size_t i = 0; i < utf8.length(); ++i)
    {
        const char c = text[i];
        if (c == '_')
            out += "__";
        else if (c == '&' && i + 1 < utf8.length())
        {
            // "&&" is an ampersand, "&x" makes x the mnemonic.
            ++i;
            // "&Open" becomes "_Open", while "&&" skips this marker and leaves a single "&".
            if (text[i] != '&')
                out += '_';
            // A literal underscore still has to be doubled after its marker, so "&_" gives "___".
            if (text[i] == '_')
                out += '_';
            out += text[i];
        }
        else if (c != '&') // a lone "&" at the end marks nothing
            out += c;
    }
    return out;
}

ItemPixmap ToItemPixmap(const wxImage& image)
{
    ItemPixmap pixmap;
    // An invalid image yields an empty argb, which LogoPixmaps takes as the sign to skip that
    // size.
    if (!image.IsOk())
        return pixmap;
    pixmap.width = image.GetWidth();
    pixmap.height = image.GetHeight();
    const std::size_t count = std::size_t(pixmap.width) * std::size_t(pixmap.height);
    pixmap.argb.resize(count * 4);
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    // A mask colour (instead of an alpha channel) marks its pixels transparent.
    const bool masked = !alpha && image.HasMask();
    for (std::size_t i = 0; i < count; ++i)
    {
        unsigned char* out = &pixmap.argb[i * 4];
        const unsigned char* in = &rgb[i * 3];
        unsigned char a = alpha ? alpha[i] : 255;
        if (masked && in[0] == image.GetMaskRed() && in[1] == image.GetMaskGreen() &&
            in[2] == image.GetMaskBlue())
            a = 0;
        out[0] = a;
        out[1] = in[0];
        out[2] = in[1];
        out[3] = in[2];
    }
    return pixmap;
}

ItemTooltip ToItemTooltip(const wxString& text, TooltipHost host)
{
    ItemTooltip tooltip;
    const std::string utf8(text.utf8_str());
    if (host == TooltipHost::TitleOnly)
    {
        tooltip.title = utf8;
        return tooltip;
    }
    const std::size_t lineEnd = utf8.find('\n');
    // Without a line break lineEnd is npos, so substr takes the whole text and the description
    // stays empty.
    tooltip.title = utf8.substr(0, lineEnd);
    if (lineEnd != std::string::npos)
    {
        // The +1 steps over the line break; later breaks stay in the description.
        const std::unique_ptr<gchar, GFreeDeleter> escaped(
            g_markup_escape_text(utf8.c_str() + lineEnd + 1, -1));
        tooltip.description = escaped.get();
    }
    return tooltip;
}

std::vector<ItemMenuLine> ToItemMenuLines(const wxMenu& menu)
{
    std::vector<ItemMenuLine> lines;
    for (const wxMenuItem* item : menu.GetMenuItems())
    {
        ItemMenuLine line;
        line.separator = item->IsSeparator();
        if (!line.separator)
        {
            line.command = item->GetId();
            // Text after a tab is the shortcut: "Quit\tCtrl+Q" is exported as "Quit".
            line.label = DbusmenuLabel(item->GetItemLabel().BeforeFirst(L'\t'));
        }
        lines.push_back(line);
    }
    return lines;
}

bool WatcherNamesItem(std::string_view listed, std::string_view busName,
                      std::string_view uniqueName)
{
    for (const std::string_view name : {busName, uniqueName})
    {
        // An empty name is a prefix of everything and would match any listed path starting with
        // "/".
        if (name.empty() || listed.substr(0, name.size()) != name)
            continue;
        const std::string_view rest = listed.substr(name.size());
        // The character after the prefix must end the name: ":1.7" matches ":1.7/Item" but not
        // ":1.70/Item".
        if (rest.empty() || rest.front() == '/' || rest.substr(0, 2) == "@/")
            return true;
    }
    return false;
}
