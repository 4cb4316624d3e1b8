#pragma once

#include <csignal>

/// Lets a long piece of work stop early when the program is asked to quit by SIGTERM, SIGINT or
/// SIGHUP (the signals main holds and the window's handlers take). While it lives, such a
/// signal is noted instead of handled, whichever thread it reaches, and Arrived() tells. When
/// it ends, the program's own handling comes back and gets the signal that came: the window's
/// handler runs, and where the caller holds the signals (a change with -e) it stays held. An
/// ignored signal stays ignored. Where the quit guard takes the signals, one it took meanwhile
/// counts too. One watch at a time, on one thread.
class QuitSignalWatch
{
  public:
    QuitSignalWatch();
    ~QuitSignalWatch();
    QuitSignalWatch(const QuitSignalWatch&) = delete;
    QuitSignalWatch& operator=(const QuitSignalWatch&) = delete;

    /// Whether a quit signal has come, or waits held for this thread or the process.
    bool Arrived() const;

  private:
    static constexpr int kCount = 3;
    struct sigaction m_previous[kCount];
    bool m_replaced[kCount] = {};
    unsigned m_takenAtStart; // the quit guard's count (quit_signals.h)
};
