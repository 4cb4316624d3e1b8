/*
 * Edits and reads wallpaper settings as plain lines of text, so that lines it does not understand
 * pass through as they are. WithDesktopWallpaper splits the text, finds the desktop group,
 * rewrites or adds the picture and mode lines there and joins everything again.
 * PcmanfmQtWallpaperMode only reads, using the same line helpers. Neither touches the disk: both
 * take the text of a file and return a string.
 */
#include "core/platform/desktops/pcmanfm_config.h"

#include <cctype>
#include <glib.h>
#include <sstream>
#include <vector>

namespace
{
constexpr const char* kDesktopGroup = "[*]";

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool IsGroupHeader(const std::string& line)
{
    return !line.empty() && line[0] == '[';
}

// Empty for a line without '='. Only blanks before the '=' are dropped, so a commented
// "#wallpaper=x" gives "#wallpaper" and matches no known key.
std::string KeyOf(const std::string& line)
{
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos)
        return {};
    std::string key = line.substr(0, equals);
    while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back())))
        key.pop_back();
    return key;
}

std::string ValueOf(const std::string& line)
{
    const std::size_t equals = line.find('=');
    std::string value = equals == std::string::npos ? "" : line.substr(equals + 1);
    const std::size_t first = value.find_first_not_of(" \t");
    return first == std::string::npos ? "" : value.substr(first);
}

// "wallpaper" or "wallpaper0", "wallpaper1"...: the picture of all or of one workspace.
bool IsPictureKey(const std::string& key)
{
    const std::string stem = "wallpaper";
    if (key.compare(0, stem.size(), stem) != 0)
        return false;
    // Plain "wallpaper" skips this loop and is accepted; "wallpaper_mode" fails at the underscore,
    // which leaves it to the caller's mode branch.
    for (std::size_t i = stem.size(); i < key.size(); ++i)
    {
        if (!std::isdigit(static_cast<unsigned char>(key[i])))
            return false;
    }
    return true;
}

// A value as GLib's key file reader reads it back: backslash escapes, a leading blank kept.
std::string EscapeValue(const std::string& value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i)
    {
        const char c = value[i];
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c == ' ' && i == 0)
            out += "\\s";
        else
            out += c;
    }
    return out;
}
} // namespace

std::optional<std::string> WithDesktopWallpaper(const std::string& desktopItems,
                                                const std::string& path)
{
    // The explicit length makes GLib check the whole string, so a path with an embedded NUL is
    // refused too.
    if (!g_utf8_validate(path.c_str(), static_cast<gssize>(path.size()), nullptr))
        return std::nullopt;
    const std::string pictureLine = "wallpaper=" + EscapeValue(path);
    const std::string fitLine = "wallpaper_mode=fit";

    std::vector<std::string> lines = Lines(desktopItems);
    std::size_t group = 0;
    while (group < lines.size() && lines[group] != kDesktopGroup)
        ++group;
    if (group == lines.size())
    {
        // No desktop settings yet: pcmanfm fills in the rest with its defaults.
        lines.insert(lines.begin(), {kDesktopGroup, fitLine, pictureLine, ""});
    }
    else
    {
        std::size_t end = group + 1;
        bool hasPicture = false, hasMode = false;
        for (; end < lines.size() && !IsGroupHeader(lines[end]); ++end)
        {
            const std::string key = KeyOf(lines[end]);
            if (IsPictureKey(key))
            {
                lines[end] = key + "=" + EscapeValue(path);
                // Only the plain key counts: a group holding just "wallpaper0" has that line
                // rewritten and still gets a "wallpaper" line below.
                hasPicture = hasPicture || key == "wallpaper";
            }
            else if (key == "wallpaper_mode")
            {
                hasMode = true;
                if (ValueOf(lines[end]) == "color")
                    lines[end] = fitLine;
            }
        }
        // Both insertions wait until the scan is over, because they shift the lines after them.
        // Going in directly below the header keeps them inside this group; when both are missing,
        // the mode ends up above the picture.
        if (!hasPicture)
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(group) + 1, pictureLine);
        if (!hasMode)
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(group) + 1, fitLine);
    }
    // Each line gets a newline, so the result ends in one even if the input did not.
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

std::string PcmanfmQtWallpaperMode(const std::string& settings)
{
    bool inDesktop = false;
    for (const std::string& line : Lines(settings))
    {
        if (IsGroupHeader(line))
        {
            // Compares only the start of the line, so text after the closing bracket does not
            // matter.
            inDesktop = line.rfind("[Desktop]", 0) == 0;
            continue;
        }
        if (!inDesktop || KeyOf(line) != "WallpaperMode")
            continue;
        // The first WallpaperMode in the group decides, and the comparison is exact: "zoom" is
        // returned as it is, "Zoom" becomes "none".
        const std::string mode = ValueOf(line);
        for (const char* known : {"stretch", "fit", "center", "tile", "zoom"})
        {
            if (mode == known)
                return mode;
        }
        return "none";
    }
    return "none";
}
