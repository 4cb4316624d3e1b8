#pragma once

#include <array>
#include <chrono>

/// Lets through what a tray host asks for on a person's behalf (open the menu, show or hide the
/// window, a line of the menu) one at a time and no faster than a person asks: any peer on the
/// session bus can call the item's methods, thousands of times without waiting, and each menu
/// opened runs a loop of its own in which the next call would open the next one. A request of a
/// kind whose previous one still runs (its menu open, its event not yet handled), or that comes
/// sooner than kMinimumGap after it, is dropped: it costs nothing lasting.
class TrayRequestGate
{
  public:
    using Clock = std::chrono::steady_clock;
    enum class Kind
    {
        Menu,
        Activate,
        MenuLine,
    };
    // Far below how fast a person clicks twice, and far above how fast a script calls.
    static constexpr std::chrono::milliseconds kMinimumGap{150};

    /// Whether a request of `kind` at `now` goes ahead; then it counts as running until Finish.
    bool Admit(Kind kind, Clock::time_point now);
    /// The request of `kind` let through last has been handled (its menu closed).
    void Finish(Kind kind);

  private:
    struct State
    {
        bool running = false;
        bool admittedBefore = false;
        Clock::time_point lastAdmitted;
    };
    std::array<State, 3> m_states;
};
