/*
 * Turns the session's environment variables and a process scan into an ordered list of wallpaper
 * backends to try. DetectDesktop feeds each piece of evidence, translated by the two Match
 * functions where it is a name, into one Collector. The Collector keeps the name of the first
 * desktop it can serve and appends new backends at the end, so the order of the Add calls is the
 * order of preference. Processes are consulted only when the environment named no known desktop,
 * and the generic fallbacks only when both stayed silent.
 */
#include "core/platform/desktop_detection.h"

#include <algorithm>
#include <cstdlib>
#include <strings.h>

namespace
{
// An unset variable and an empty one both come back as "", since a std::string must not be built
// from nullptr; callers test with empty().
std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool Equals(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// Compares only as many characters as the prefix has, ignoring case. A shorter name fails at its
// terminator: "gnome-xorg" starts with "gnome", "gno" does not.
bool StartsWith(const std::string& a, const char* prefix)
{
    return strncasecmp(a.c_str(), prefix, std::char_traits<char>::length(prefix)) == 0;
}

// Carries one of three answers: not recognised, recognised with backends, or recognised without
// any. Collector::Add treats each differently.
struct Match
{
    const char* desktop = nullptr;     // nullptr: the name says nothing we know
    std::vector<BackendKind> backends; // empty with a desktop: known, but not served
};

// One XDG_CURRENT_DESKTOP token. Unknown tokens (i3, openbox, labwc...) name window managers
// without a desktop of their own and are skipped, so that the generic fallbacks apply.
Match MatchDesktopToken(const std::string& t)
{
    if (Equals(t, "KDE"))
        return {"KDE Plasma", {BackendKind::Kde}};
    if (Equals(t, "X-Cinnamon") || Equals(t, "Cinnamon"))
        return {"Cinnamon", {BackendKind::Cinnamon}};
    if (Equals(t, "MATE"))
        return {"MATE", {BackendKind::Mate}};
    if (Equals(t, "XFCE"))
        return {"XFCE", {BackendKind::Xfce}};
    if (Equals(t, "LXQt"))
        return {"LXQt", {BackendKind::Lxqt}};
    if (Equals(t, "LXDE"))
        return {"LXDE", {BackendKind::Lxde}};
    // Of these only "GNOME-" is a prefix, so "GNOME-Classic" matches too. "ubuntu:GNOME" matches
    // twice, and the Collector drops the second Gnome.
    if (Equals(t, "GNOME") || Equals(t, "Unity") || Equals(t, "Budgie") || Equals(t, "Pantheon") ||
        Equals(t, "ubuntu") || StartsWith(t, "GNOME-"))
        return {"GNOME", {BackendKind::Gnome}};
    // Order matters: Swaybg stands second, as the fall-back when the Sway backend is not
    // available.
    if (Equals(t, "sway"))
        return {"sway", {BackendKind::Sway, BackendKind::Swaybg}};
    if (Equals(t, "Hyprland"))
        return {"Hyprland", {BackendKind::Hyprpaper, BackendKind::Swaybg}};
    // The text "unsupported" only makes the desktop pointer non-null. With no backends,
    // Collector::Add records the name its caller passes instead.
    if (Equals(t, "Deepin") || Equals(t, "DDE") || Equals(t, "Enlightenment") ||
        Equals(t, "COSMIC") || Equals(t, "Trinity") || Equals(t, "Lumina"))
        return {"unsupported", {}};
    return {};
}

// DESKTOP_SESSION and XDG_SESSION_DESKTOP: session file names, sometimes a whole path.
Match MatchSessionName(std::string name)
{
    // Keeps what follows the last slash: "/usr/share/xsessions/plasmax11" becomes "plasmax11".
    std::size_t slash = name.rfind('/');
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    // "sway.desktop" has 12 characters and is cut to the first 4, "sway". The strict comparison
    // leaves a bare ".desktop" as it is, so the name never becomes empty here.
    if (name.size() > 8 && Equals(name.substr(name.size() - 8), ".desktop"))
        name.resize(name.size() - 8);
    if (StartsWith(name, "plasma") || Equals(name, "kde") || StartsWith(name, "kde-plasma"))
        return {"KDE Plasma", {BackendKind::Kde}};
    if (StartsWith(name, "cinnamon"))
        return {"Cinnamon", {BackendKind::Cinnamon}};
    // "ubuntu-mate" must be tested before the "ubuntu" prefix further down, which would otherwise
    // report it as GNOME.
    if (StartsWith(name, "mate") || Equals(name, "ubuntu-mate"))
        return {"MATE", {BackendKind::Mate}};
    if (StartsWith(name, "xfce") || Equals(name, "xubuntu"))
        return {"XFCE", {BackendKind::Xfce}};
    if (StartsWith(name, "lxqt"))
        return {"LXQt", {BackendKind::Lxqt}};
    // Lubuntu and Raspberry Pi OS run LXDE under their own session (and pcmanfm profile) names.
    if (StartsWith(name, "LXDE") || Equals(name, "Lubuntu"))
        return {"LXDE", {BackendKind::Lxde}};
    if (StartsWith(name, "gnome") || StartsWith(name, "ubuntu") || StartsWith(name, "unity") ||
        StartsWith(name, "budgie") || StartsWith(name, "pantheon"))
        return {"GNOME", {BackendKind::Gnome}};
    if (Equals(name, "sway"))
        return {"sway", {BackendKind::Sway, BackendKind::Swaybg}};
    if (StartsWith(name, "hyprland"))
        return {"Hyprland", {BackendKind::Hyprpaper, BackendKind::Swaybg}};
    if (StartsWith(name, "deepin") || Equals(name, "enlightenment") || Equals(name, "cosmic"))
        return {"unsupported", {}};
    return {};
}

// Splits at colons and drops empty parts, so "ubuntu::GNOME" gives "ubuntu" and "GNOME", and an
// empty list gives no tokens.
std::vector<std::string> SplitTokens(const std::string& list)
{
    std::vector<std::string> tokens;
    std::size_t start = 0;
    while (start <= list.size())
    {
        // Without a further colon find returns npos, which min turns into the end of the list. The
        // next start then lies past the size and ends the loop.
        std::size_t end = std::min(list.find(':', start), list.size());
        if (end > start)
            tokens.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return tokens;
}

// Gathers evidence in the order of the Add calls. A desktop name is set exactly when the backend
// list is not empty; an unsupported name is kept apart and can exist beside them.
class Collector
{
  public:
    void Add(const Match& m, const std::string& unsupportedName)
    {
        // An unrecognised token or session name leaves the state untouched, so callers may pass a
        // match without checking it.
        if (!m.desktop)
            return;
        if (m.backends.empty())
        {
            // A desktop we know but cannot serve is only reported if nothing better turns up.
            if (m_unsupported.empty())
                m_unsupported = unsupportedName;
            return;
        }
        // The first served desktop gives the name, whatever follows. With SWAYSOCK set and a "KDE"
        // token, the name stays "sway" and the list becomes Sway, Swaybg, Kde.
        if (m_desktop.empty())
            m_desktop = m.desktop;
        for (BackendKind k : m.backends)
        {
            // A repeated backend keeps its earlier, better place: sway followed by Hyprland gives
            // Sway, Swaybg, Hyprpaper.
            if (std::find(m_list.begin(), m_list.end(), k) == m_list.end())
                m_list.push_back(k);
        }
    }
    // Also true when only an unsupported desktop was named, so DetectDesktop checks Unsupported()
    // separately.
    bool Empty() const { return m_list.empty(); }
    const std::string& Unsupported() const { return m_unsupported; }
    DesktopDetection Result() const { return {m_desktop, m_list}; }

  private:
    std::string m_desktop;
    std::string m_unsupported;
    std::vector<BackendKind> m_list;
};
} // namespace

// Copies the values, so a detection works on one fixed snapshot, and DetectDesktop itself can run
// on an environment filled in by hand.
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
    Collector found;
    // The compositors' own variables come first, so they outrank the names that follow. The second
    // argument is used only for matches without backends and can stay empty here.
    if (!env.swaySock.empty())
        found.Add({"sway", {BackendKind::Sway, BackendKind::Swaybg}}, "");
    if (!env.hyprlandInstanceSignature.empty())
        found.Add({"Hyprland", {BackendKind::Hyprpaper, BackendKind::Swaybg}}, "");
    // The token itself is handed over as the name to report, so "DDE" is shown as "DDE" if nothing
    // better turns up.
    for (const std::string& token : SplitTokens(env.xdgCurrentDesktop))
        found.Add(MatchDesktopToken(token), token);
    for (const std::string* session : {&env.desktopSession, &env.xdgSessionDesktop})
    {
        if (!session->empty())
            found.Add(MatchSessionName(*session), *session);
    }
    if (Equals(env.kdeFullSession, "true"))
        found.Add({"KDE Plasma", {BackendKind::Kde}}, "");

    // The processes count as evidence only once the environment named nothing we know.
    if (found.Empty() && found.Unsupported().empty())
    {
        // Not an else-if chain: several of these processes may run at once. Each adds its backend,
        // and the first one found gives the name.
        if (processes.plasmashell)
            found.Add({"KDE Plasma", {BackendKind::Kde}}, "");
        if (processes.cinnamon)
            found.Add({"Cinnamon", {BackendKind::Cinnamon}}, "");
        if (processes.mate)
            found.Add({"MATE", {BackendKind::Mate}}, "");
        if (processes.xfdesktop)
            found.Add({"XFCE", {BackendKind::Xfce}}, "");
        if (processes.pcmanfmQtDesktopProfile)
            found.Add({"LXQt", {BackendKind::Lxqt}}, "");
        if (processes.pcmanfmDesktopProfile)
            found.Add({"LXDE", {BackendKind::Lxde}}, "");
        if (processes.gnomeShell)
            found.Add({"GNOME", {BackendKind::Gnome}}, "");
    }
    // A served desktop wins over an unsupported one wherever it stood in the evidence:
    // "Deepin:GNOME" gives GNOME.
    if (!found.Empty())
        return found.Result();
    // Returning here with no candidates keeps a known but unsupported desktop away from the
    // generic fallbacks below.
    if (!found.Unsupported().empty())
        return {found.Unsupported(), {}};

    // The root window is covered by any desktop's own window and invisible under Wayland.
    const bool wayland = !env.waylandDisplay.empty() && !Equals(env.xdgSessionType, "x11");
    // Tested before DISPLAY, because a Wayland session with Xwayland usually sets both variables.
    if (wayland)
        return {"a Wayland compositor without a known wallpaper service", {BackendKind::Swaybg}};
    if (!env.display.empty())
        return {"X11 without a desktop", {BackendKind::X11Root}};
    return {"no graphical session (neither DISPLAY nor WAYLAND_DISPLAY is set)", {}};
}

const char* BackendKindName(BackendKind kind)
{
    // Without a default case, compilers can warn when a new kind has no name here. The return
    // after the switch covers values outside the enum.
    switch (kind)
    {
    case BackendKind::Gnome:
        return "gnome";
    case BackendKind::Cinnamon:
        return "cinnamon";
    case BackendKind::Mate:
        return "mate";
    case BackendKind::Xfce:
        return "xfce";
    case BackendKind::Kde:
        return "kde";
    case BackendKind::Lxde:
        return "lxde";
    case BackendKind::Lxqt:
        return "lxqt";
    case BackendKind::Sway:
        return "sway";
    case BackendKind::Hyprpaper:
        return "hyprpaper";
    case BackendKind::Swaybg:
        return "swaybg";
    case BackendKind::X11Root:
        return "x11-root";
    }
    return "unknown";
}
