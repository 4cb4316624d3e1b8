#pragma once

#include <chrono>

/// What the screen shows of a host's menu: a menu window of another program, none, or nothing
/// can be told (a display that shows no other program's windows, as on Wayland).
enum class MenuOnScreen
{
    Shown,
    NotShown,
    Unknown
};

/// How long a menu that a host opened on the item counts as open. Some hosts report when it
/// closes, XFCE's panel only that it is about to open, and a menu left with Escape sends
/// nothing at all. So the screen is looked at while it is open: an open menu holds the
/// pointer, so no other program's menu can be open beside it, and a menu window of another
/// program on the screen is the host's; once it is gone the menu is closed. The host says it
/// opens before its window is mapped, so the window may be missing for a moment at first;
/// where the screen tells nothing, the menu counts as open for a while, long enough to choose
/// a line.
class HostMenuHold
{
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kMapTime{3000};
    static constexpr std::chrono::milliseconds kUnseenTime{15000};

    /// The host opened the menu at `at` (again, for a host that opens it anew).
    void Open(Clock::time_point at)
    {
        m_openedAt = at;
        m_seen = false;
    }

    /// One look at the screen at `at`: whether the menu still counts as open.
    bool StillOpen(MenuOnScreen look, Clock::time_point at)
    {
        const auto open = at - m_openedAt;
        switch (look)
        {
        case MenuOnScreen::Shown:
            m_seen = true;
            return true;
        case MenuOnScreen::NotShown:
            return !m_seen && open < kMapTime;
        case MenuOnScreen::Unknown:
            break;
        }
        return open < kUnseenTime;
    }

  private:
    Clock::time_point m_openedAt;
    bool m_seen = false;
};
