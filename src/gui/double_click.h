#pragma once

#include <chrono>
#include <cstdint>

/// When a click happened, in milliseconds: the X server's time of its input event where there
/// is one, otherwise the program's steady clock. The two clocks are never compared.
struct ClickTime
{
    std::uint32_t millis = 0;
    bool fromInputEvent = false;
};

/// GTK reports each click on the tray icon as one activation, so a double click arrives as two
/// of them within the system's double-click time. This recognises the second click of a double
/// click; a lone click, however it is followed later, never completes one.
class DoubleClickRecogniser
{
  public:
    /// A click at `at`. Returns true when it completes a double click: it follows the previous,
    /// unpaired click within `doubleClickMillis`. A click that completes a double click cannot
    /// start the next one, so a triple click is one double click and a lone click.
    bool IsSecondClick(ClickTime at, long doubleClickMillis)
    {
        // Unsigned difference: X server times wrap around after 49.7 days.
        const bool paired = m_hasUnpaired && at.fromInputEvent == m_unpaired.fromInputEvent &&
                            static_cast<std::uint32_t>(at.millis - m_unpaired.millis) <=
                                static_cast<std::uint32_t>(doubleClickMillis);
        m_hasUnpaired = !paired;
        m_unpaired = at;
        return paired;
    }

  private:
    ClickTime m_unpaired;
    bool m_hasUnpaired = false;
};

/// A StatusNotifierItem host calls Activate once for each click on the icon, so a double click
/// arrives as two activations. Each gesture shows or hides the window once, on its first
/// activation: one that follows the previous activation within the double-click time is part
/// of the same gesture (the second click of a double click, or a host calling in a loop).
/// D-Bus carries no time of the click, so the times are those of arrival.
class ActivationGesture
{
  public:
    using Clock = std::chrono::steady_clock;

    /// An activation at `at`. Returns true when it starts a new gesture.
    bool StartsGesture(Clock::time_point at, std::chrono::milliseconds doubleClick)
    {
        const bool starts = !m_seen || at - m_previous > doubleClick;
        m_seen = true;
        m_previous = at;
        return starts;
    }

  private:
    Clock::time_point m_previous;
    bool m_seen = false;
};
