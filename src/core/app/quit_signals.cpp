#include "core/app/quit_signals.h"

#include <csignal>
#include <pthread.h>

const int kQuitSignals[kQuitSignalCount] = {SIGTERM, SIGINT, SIGHUP};

namespace
{
sigset_t QuitSignalSet()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : kQuitSignals)
        sigaddset(&signals, signal);
    return signals;
}

// A child inherits the mask of the thread that forks it. GLib and GTK start programs of their
// own while the signals are held (dbus-launch for a missing session bus, and through it the bus
// and every service it starts): those must end on SIGTERM, and outlive us otherwise.
void UnblockInChild()
{
    const sigset_t signals = QuitSignalSet();
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
}
} // namespace

void HoldQuitSignals(bool hold)
{
    static const bool childrenUnblock = pthread_atfork(nullptr, nullptr, UnblockInChild) == 0;
    static_cast<void>(childrenUnblock);
    const sigset_t signals = QuitSignalSet();
    pthread_sigmask(hold ? SIG_BLOCK : SIG_UNBLOCK, &signals, nullptr);
}
