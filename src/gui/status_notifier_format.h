#pragma once

// How the tray's texts and pictures travel to a StatusNotifierItem host: pure conversions,
// without D-Bus, so that they can be tested alone.

#include <string>
#include <string_view>
#include <vector>
#include <wx/string.h>

class wxImage;
class wxMenu;

/// A label of the toolkit's menus ("B&eenden", "&&" for an ampersand) as com.canonical.dbusmenu
/// writes it ("B_eenden", "__" for an underscore), in UTF-8.
std::string DbusmenuLabel(const wxString& label);

/// One picture of the icon as the item's IconPixmap carries it: ARGB, 8 bits a channel, each
/// pixel a 32-bit number in network byte order (A, R, G, B in memory). A picture without an
/// alpha channel is opaque.
struct ItemPixmap
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> argb;
};
ItemPixmap ToItemPixmap(const wxImage& image);

/// The tooltip of the tray as the item's ToolTip carries it: the first line is the title,
/// plain text; the rest (the countdown) is the description, which hosts read as markup and
/// which is therefore escaped. A host that shows only the title (LXQt's panel) gets the whole
/// text there, plain, line breaks and all.
struct ItemTooltip
{
    std::string title;
    std::string description;

    bool operator==(const ItemTooltip& other) const
    {
        return title == other.title && description == other.description;
    }
};
enum class TooltipHost
{
    TitleAndDescription,
    TitleOnly,
};
ItemTooltip ToItemTooltip(const wxString& text, TooltipHost host);

/// One line of a menu as a host shows it.
struct ItemMenuLine
{
    int command = 0; // the toolkit's command id; 0 for a separator
    std::string label;
    bool separator = false;

    bool operator==(const ItemMenuLine& other) const
    {
        return command == other.command && label == other.label && separator == other.separator;
    }
};

/// The lines of a toolkit menu, top to bottom.
std::vector<ItemMenuLine> ToItemMenuLines(const wxMenu& menu);

/// Whether a watcher's name for a registered item (as its StatusNotifierItemUnregistered
/// signal carries it) is the item on this connection: the name the item registered with, or
/// that name or the connection's unique name followed by the item's object path (KDE's and
/// XFCE's watchers append the path; GNOME's extension, for an item registered by its path,
/// joins the two with an "@").
bool WatcherNamesItem(std::string_view listed, std::string_view busName,
                      std::string_view uniqueName);
