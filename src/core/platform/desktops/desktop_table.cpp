/*
 * Ties every desktop the program knows to the names, variables and processes that reveal it and to
 * the backends that serve it, and supplies the comparison its name patterns are written for. The
 * table is constant data, built once and handed out by reference, so callers walk the same rows in
 * the same order. The process scan looks up a running process in the last column by exact name and
 * takes from there the evidence that process must show. MatchesName is meant for the token and
 * session name columns, whose patterns ignore case and may end in '*'.
 */
#include "core/platform/desktops/desktop_table.h"

#include <cstring>
#include <strings.h>

namespace
{
using B = BackendKind;
using E = DrawingEvidence;
using Env = SessionEnvironment;
// Fills the two variable columns for a desktop that has no such variable. It is a null pointer to
// member, so a row's column has to be tested before it is applied to a SessionEnvironment;
// applying a null one is undefined behaviour.
constexpr std::string Env::*kNoVariable = nullptr;
} // namespace

// Built on the first call, which C++ makes thread-safe, and then kept. ScanProcesses holds
// pointers into the rows, so they must stay unchanged. A new row with a narrower name belongs
// above the one with the wider pattern, as "ubuntu-mate" stands above "ubuntu*". A process name
// has to be spelt exactly as in comm, case included; if two rows listed the same one, the scan
// would use the evidence of the upper row.
const std::vector<DesktopEntry>& KnownDesktops()
{
    // Window managers without a desktop of their own (i3, openbox, labwc...) are absent on
    // purpose: the generic fall-backs serve them.
    // clang-format off
    static const std::vector<DesktopEntry> desktops = {
        // name           backends                   socket variable                  flag variable         XDG_CURRENT_DESKTOP tokens                                     session names                                            processes that draw the background
        {"sway",          {B::Sway, B::Swaybg},      &Env::swaySock,                  kNoVariable,          {"sway"},                                                      {"sway"},                                                {{"sway", E::Compositor}}},
        {"Hyprland",      {B::Hyprpaper, B::Swaybg}, &Env::hyprlandInstanceSignature, kNoVariable,          {"Hyprland"},                                                  {"hyprland*"},                                           {{"Hyprland", E::Compositor}}},
        {"KDE Plasma",    {B::Kde},                  kNoVariable,                     &Env::kdeFullSession, {"KDE"},                                                       {"plasma*", "kde", "kde-plasma*"},                       {{"plasmashell", E::Runs}, {"kwin_wayland", E::Compositor}}},
        {"Cinnamon",      {B::Cinnamon},             kNoVariable,                     kNoVariable,          {"X-Cinnamon", "Cinnamon"},                                    {"cinnamon*"},                                           {{"cinnamon", E::Runs}, {"nemo-desktop", E::Runs}}},
        {"MATE",          {B::Mate},                 kNoVariable,                     kNoVariable,          {"MATE"},                                                      {"mate*", "ubuntu-mate"},                                {{"mate-session", E::Runs}, {"caja", E::DesktopWindow}}},
        {"XFCE",          {B::Xfce},                 kNoVariable,                     kNoVariable,          {"XFCE"},                                                      {"xfce*", "xubuntu"},                                    {{"xfdesktop", E::Runs}}},
        {"LXQt",          {B::Lxqt},                 kNoVariable,                     kNoVariable,          {"LXQt"},                                                      {"lxqt*"},                                               {{"pcmanfm-qt", E::DesktopArgument}}},
        // Lubuntu and Raspberry Pi OS run LXDE under their own session (and pcmanfm profile) names.
        {"LXDE",          {B::Lxde},                 kNoVariable,                     kNoVariable,          {"LXDE"},                                                      {"LXDE*", "Lubuntu"},                                    {{"pcmanfm", E::DesktopArgument}}},
        // Budgie says "Budgie:GNOME"; it shares GNOME's settings but not every name GNOME shows.
        {"Budgie",        {B::Budgie},               kNoVariable,                     kNoVariable,          {"Budgie"},                                                    {"budgie*"},                                             {{"budgie-wm", E::Runs}}},
        {"GNOME",         {B::Gnome},                kNoVariable,                     kNoVariable,          {"GNOME", "GNOME-*", "Unity", "Pantheon", "ubuntu"},           {"gnome*", "ubuntu*", "unity*", "pantheon*"},            {{"gnome-shell", E::Runs}, {"gala", E::Runs}}},
        // Desktops with their own wallpaper service that the program does not speak. Their
        // window covers the root window, so drawing there would show nothing.
        {"Deepin",        {},                        kNoVariable,                     kNoVariable,          {"Deepin", "DDE"},                                             {"deepin*"},                                             {}},
        {"Enlightenment", {},                        kNoVariable,                     kNoVariable,          {"Enlightenment"},                                             {"enlightenment"},                                       {}},
        {"COSMIC",        {},                        kNoVariable,                     kNoVariable,          {"COSMIC"},                                                    {"cosmic"},                                              {}},
        {"Trinity",       {},                        kNoVariable,                     kNoVariable,          {"Trinity"},                                                   {},                                                      {}},
        {"Lumina",        {},                        kNoVariable,                     kNoVariable,          {"Lumina"},                                                    {},                                                      {}},
    };
    // clang-format on
    return desktops;
}

bool MatchesName(const std::string& value, const char* pattern)
{
    const std::size_t length = std::strlen(pattern);
    // The length test keeps an empty pattern from being indexed before its start. The star itself
    // is left out of the comparison: "gnome*" compares five characters, so "GNOME-classic" matches
    // and "gnom" does not, while a lone "*" would match anything.
    if (length > 0 && pattern[length - 1] == '*')
        return strncasecmp(value.c_str(), pattern, length - 1) == 0;
    // A star anywhere but at the end is an ordinary character here.
    return strcasecmp(value.c_str(), pattern) == 0;
}
