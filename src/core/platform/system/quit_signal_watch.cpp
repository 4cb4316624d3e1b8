#include "core/platform/system/quit_signal_watch.h"

#include "core/app/quit_signals.h"

#include <unistd.h>

namespace
{
// The quit signal that came while a watch lived; 0 = none.
volatile std::sig_atomic_t g_arrived = 0;

void Note(int signal)
{
    g_arrived = signal;
}
} // namespace

static_assert(kQuitSignalCount == 3, "one slot per quit signal");

QuitSignalWatch::QuitSignalWatch() : m_takenAtStart(QuitSignalsTaken())
{
    g_arrived = 0;
    struct sigaction note = {};
    note.sa_handler = Note;
    sigemptyset(&note.sa_mask);
    note.sa_flags = SA_RESTART; // the work's reads go on; it stops at its next question
    for (int i = 0; i < kCount; ++i)
    {
        if (sigaction(kQuitSignals[i], nullptr, &m_previous[i]) != 0 ||
            m_previous[i].sa_handler == SIG_IGN)
            continue;
        m_replaced[i] = sigaction(kQuitSignals[i], &note, nullptr) == 0;
    }
}

QuitSignalWatch::~QuitSignalWatch()
{
    for (int i = 0; i < kCount; ++i)
        if (m_replaced[i])
            sigaction(kQuitSignals[i], &m_previous[i], nullptr);
    // The program's own handling gets the signal the watch took in its place.
    if (g_arrived != 0)
        kill(getpid(), g_arrived);
    g_arrived = 0;
}

bool QuitSignalWatch::Arrived() const
{
    if (g_arrived != 0 || QuitSignalsTaken() != m_takenAtStart)
        return true;
    // Held signals are not handled at all: they wait, pending.
    sigset_t pending;
    if (sigpending(&pending) != 0)
        return false;
    for (int i = 0; i < kCount; ++i)
        if (m_replaced[i] && sigismember(&pending, kQuitSignals[i]) == 1)
            return true;
    return false;
}
