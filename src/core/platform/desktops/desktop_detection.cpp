/*
 * Decides which wallpaper backends suit the session by comparing environment variables and running
 * processes with the entries of KnownDesktops(). DetectDesktop goes through the evidence from
 * strongest to weakest and hands each matching entry to a Collector, which keeps the first served
 * desktop's name and a list of backends without repeats. What is specific to one desktop comes
 * from the table; the generic Wayland and X11 fallbacks are written out at the end.
 */
#include "core/platform/desktops/desktop_detection.h"

#include "core/platform/desktops/desktop_table.h"

#include <algorithm>
#include <cstdlib>
#include <strings.h>

namespace
{
// Unset and empty variables both give "", so later checks need only empty().
std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The first desktop with a name in `names` that matches `value`, or nullptr.
const DesktopEntry* FindDesktop(const std::string& value,
                                std::vector<const char*> DesktopEntry::*names)
{
    // `names` selects which list of an entry is searched, so one loop serves tokens and session
    // names. If several entries match, the one earlier in the table wins.
    for (const DesktopEntry& desktop : KnownDesktops())
    {
        for (const char* pattern : desktop.*names)
        {
            if (MatchesName(value, pattern))
                return &desktop;
        }
    }
    return nullptr;
}

// One drawing process is enough; an entry that lists no processes never matches.
bool DrawsBackground(const DesktopEntry& desktop, const ProcessScan& processes)
{
    for (const DesktopProcess& process : desktop.processes)
    {
        if (processes.Draws(process.name))
            return true;
    }
    return false;
}

// A session name as the display manager gives it, sometimes a whole path or a file name.
std::string SessionBaseName(std::string name)
{
    const std::size_t slash = name.rfind('/');
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    const std::string suffix = ".desktop";
    // "plasma.desktop" has 14 characters and loses 8, leaving "plasma". A name that is only
    // ".desktop" stays whole.
    if (name.size() > suffix.size() &&
        strcasecmp(name.c_str() + name.size() - suffix.size(), suffix.c_str()) == 0)
        name.resize(name.size() - suffix.size());
    return name;
}

std::vector<std::string> SplitTokens(const std::string& list)
{
    std::vector<std::string> tokens;
    std::size_t start = 0;
    while (start <= list.size())
    {
        // npos is limited to the list's size, so the last token ends there. Empty parts, as in
        // "a::b", are skipped by the check below.
        std::size_t end = std::min(list.find(':', start), list.size());
        if (end > start)
            tokens.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return tokens;
}

// Gathers the backends of every desktop named, in the order of the evidence: the first one
// named is the desktop, later ones only add fall-backs.
class Collector
{
  public:
    // Accepts nullptr, so a FindDesktop result can be passed on unchecked.
    void Add(const DesktopEntry* desktop)
    {
        if (!desktop)
            return;
        if (desktop->backends.empty())
        {
            // A desktop we know but cannot serve is only reported if nothing better turns up.
            if (!m_unsupported)
                m_unsupported = desktop;
            return;
        }
        // Later desktops add backends but never change the name.
        if (m_desktop.empty())
            m_desktop = desktop->name;
        for (BackendKind k : desktop->backends)
        {
            // A backend already listed keeps its earlier place, because the order of the list is
            // the order of preference.
            if (std::find(m_list.begin(), m_list.end(), k) == m_list.end())
                m_list.push_back(k);
        }
    }
    bool Empty() const { return m_list.empty(); }
    const DesktopEntry* Unsupported() const { return m_unsupported; }
    // The same name fills both text members; only the generic results of DetectDesktop give them
    // different texts.
    DesktopDetection Result() const { return {m_desktop, m_list, false, m_desktop}; }

  private:
    std::string m_desktop;
    const DesktopEntry* m_unsupported = nullptr;
    std::vector<BackendKind> m_list;
};
} // namespace

SessionEnvironment ReadSessionEnvironment()
{
    SessionEnvironment env;
    env.xdgCurrentDesktop = Env("XDG_CURRENT_DESKTOP");
    env.desktopSession = Env("DESKTOP_SESSION");
    env.xdgSessionDesktop = Env("XDG_SESSION_DESKTOP");
    env.kdeFullSession = Env("KDE_FULL_SESSION");
    env.swaySock = Env("SWAYSOCK");
    env.hyprlandInstanceSignature = Env("HYPRLAND_INSTANCE_SIGNATURE");
    env.waylandDisplay = Env("WAYLAND_DISPLAY");
    env.xdgSessionType = Env("XDG_SESSION_TYPE");
    env.display = Env("DISPLAY");
    return env;
}

DesktopDetection DetectDesktop(const SessionEnvironment& env, const ProcessScan& processes)
{
    const std::vector<DesktopEntry>& desktops = KnownDesktops();
    Collector found;
    for (const DesktopEntry& desktop : desktops)
    {
        // An entry without a socket variable holds a null member pointer, which must be tested
        // before it is applied to `env`.
        if (desktop.socketVariable && !(env.*desktop.socketVariable).empty())
            found.Add(&desktop);
    }
    for (const std::string& token : SplitTokens(env.xdgCurrentDesktop))
        found.Add(FindDesktop(token, &DesktopEntry::desktopTokens));
    // DESKTOP_SESSION comes before XDG_SESSION_DESKTOP, so it decides the name if the two
    // disagree.
    for (const std::string* session : {&env.desktopSession, &env.xdgSessionDesktop})
    {
        if (!session->empty())
            found.Add(FindDesktop(SessionBaseName(*session), &DesktopEntry::sessionNames));
    }
    for (const DesktopEntry& desktop : desktops)
    {
        if (desktop.flagVariable && MatchesName(env.*desktop.flagVariable, "true"))
            found.Add(&desktop);
    }

    // The processes count as evidence only once the environment named nothing we know.
    if (found.Empty() && !found.Unsupported())
    {
        // Every entry is tried, so several running desktops all contribute, and the table's order
        // decides which one gives the name.
        for (const DesktopEntry& desktop : desktops)
        {
            if (DrawsBackground(desktop, processes))
                found.Add(&desktop);
        }
    }
    // Checked before the unsupported entry, so any served desktop wins, even if it was named
    // later.
    if (!found.Empty())
        return found.Result();
    // Ends the search without candidates, so the fallbacks below are not tried on a desktop known
    // to be unsupported.
    if (found.Unsupported())
        return {found.Unsupported()->name, {}, true, found.Unsupported()->name};

    // The root window is covered by any desktop's own window and invisible under Wayland.
    const bool wayland = !env.waylandDisplay.empty() && !MatchesName(env.xdgSessionType, "x11");
    // Comes before the DISPLAY check, since Xwayland sets DISPLAY in Wayland sessions too.
    if (wayland)
        return {"a Wayland compositor without a known wallpaper service",
                {BackendKind::Swaybg},
                false,
                "Ein Wayland-Compositor ohne bekannten Hintergrunddienst"};
    if (!env.display.empty())
        return {"X11 without a desktop", {BackendKind::X11Root}, false, "X11 ohne Arbeitsumgebung"};
    return {"no graphical session (neither DISPLAY nor WAYLAND_DISPLAY is set)",
            {},
            false,
            "Keine grafische Sitzung"};
}
