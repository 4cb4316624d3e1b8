#pragma once

#include <functional>
#include <memory>
#include <wx/string.h>

class wxMenu;
class wxTaskBarIcon;

/// The program's icon as a StatusNotifierItem: the tray of D-Bus that KDE Plasma, XFCE's panel,
/// LXQt, waybar and GNOME's AppIndicator extension show, with its menu exported over
/// com.canonical.dbusmenu. It decides nothing: what a host asks becomes the tray icon's own
/// events, queued to `tray`, whose event table handles them as it handles the XEmbed icon's:
///   Activate (a left click)               -> wxEVT_MENU with `activateCommand`
///   ContextMenu (a host without a menu)   -> wxEVT_TASKBAR_CLICK, which opens the tray's menu
///   a line of the exported menu           -> wxEVT_MENU with that line's command id
/// A host calls Activate for each click, and a click (a single one, as these hosts' convention
/// has it, or a double click) shows or hides the window once: an Activate within the
/// double-click time of the previous one belongs to its gesture and is dropped.
/// The exported menu is built with `buildMenu` at the start and again each time a host opens it.
///
/// It registers with the session's StatusNotifierWatcher whenever one is there, also one that
/// comes later or comes back (a panel started after the program, or restarted), or answers
/// late (a panel that hung for a while), and calls `stateChanged` when IsShown or IsSettled
/// changes. Without a session bus it stays unshown and does nothing.
class StatusNotifierItem
{
  public:
    StatusNotifierItem(wxTaskBarIcon& tray, int activateCommand, std::function<wxMenu*()> buildMenu,
                       std::function<void()> stateChanged);
    ~StatusNotifierItem();
    StatusNotifierItem(const StatusNotifierItem&) = delete;
    StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

    /// Whether a host shows the item: the watcher took it and reports a registered host.
    bool IsShown() const;
    /// Whether IsShown can be relied on: false at the start and whenever a watcher appeared,
    /// until it has answered or has kept the item waiting for a second. A watcher that answers
    /// after that makes the item shown then.
    bool IsSettled() const;
    /// Whether the watcher is KDE's (in kded) and no host of it runs: a Plasma session with its
    /// panel down, where the XEmbed tray is Plasma's proxy into this same watcher.
    bool KdeWatcherWithoutHost() const;

    /// The tooltip, as the XEmbed icon shows it (first line the title, then the countdown).
    void SetTooltip(const wxString& text);

  private:
    class Connection; // the D-Bus side; its static members are GLib's callbacks
    std::unique_ptr<Connection> m_connection;
};
