#include "core/app/quit_signals.h"

#include <csignal>
#include <pthread.h>

const int kQuitSignals[kQuitSignalCount] = {SIGTERM, SIGINT, SIGHUP};

void HoldQuitSignals(bool hold)
{
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : kQuitSignals)
        sigaddset(&signals, signal);
    pthread_sigmask(hold ? SIG_BLOCK : SIG_UNBLOCK, &signals, nullptr);
}
