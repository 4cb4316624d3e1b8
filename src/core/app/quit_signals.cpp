#include "core/app/quit_signals.h"

#include "core/toolkit_seam.h"

#include <atomic>
#include <csignal>
#include <ctime>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>
#include <utility>

const int kQuitSignals[kQuitSignalCount] = {SIGTERM, SIGINT, SIGHUP};

namespace
{
// From the signal to the forced end: the program's own ending has this long to finish (closing
// the windows, writing nothing more), which leaves a margin within the second.
constexpr long kGraceMillis = 800;

std::atomic<unsigned> g_taken{0};
std::mutex g_handlerMutex;
QuitSignalHandler g_handler = nullptr;
int g_unhanded = 0; // a signal that came while there was no handler

sigset_t QuitSignalSet()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : kQuitSignals)
        sigaddset(&signals, signal);
    return signals;
}

/// Ends the process as `signal` would have without any handler.
[[noreturn]] void EndBy(int signal)
{
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    pthread_kill(pthread_self(), signal);
    _exit(128 + signal); // not reached: the default action of every quit signal ends the process
}

// Under the lock, so that the program can take its handler away (at its end) and know that no
// call is under way any more.
void HandOver(int signal)
{
    const std::lock_guard<std::mutex> lock(g_handlerMutex);
    if (g_handler)
        g_handler(signal);
    else
        g_unhanded = signal;
}

void Guard(sigset_t signals)
{
    int first = 0;
    timespec deadline = {};
    for (;;)
    {
        int signal = 0;
        if (first == 0)
        {
            signal = sigwaitinfo(&signals, nullptr);
        }
        else
        {
            timespec now = {};
            clock_gettime(CLOCK_MONOTONIC, &now);
            long long left =
                (deadline.tv_sec - now.tv_sec) * 1000000000LL + (deadline.tv_nsec - now.tv_nsec);
            if (left <= 0)
                EndBy(first);
            const timespec wait = {static_cast<time_t>(left / 1000000000LL),
                                   static_cast<long>(left % 1000000000LL)};
            signal = sigtimedwait(&signals, nullptr, &wait);
        }
        if (signal <= 0)
            continue; // EINTR, or the deadline, which the next round acts on
        g_taken.fetch_add(1);
        if (first == 0)
        {
            first = signal;
            clock_gettime(CLOCK_MONOTONIC, &deadline);
            deadline.tv_sec += kGraceMillis / 1000;
            deadline.tv_nsec += (kGraceMillis % 1000) * 1000000L;
            if (deadline.tv_nsec >= 1000000000L)
            {
                deadline.tv_sec += 1;
                deadline.tv_nsec -= 1000000000L;
            }
        }
        HandOver(signal);
    }
}
} // namespace

void HoldQuitSignals(bool hold)
{
    const sigset_t signals = QuitSignalSet();
    pthread_sigmask(hold ? SIG_BLOCK : SIG_UNBLOCK, &signals, nullptr);
}

void StartQuitGuard()
{
    // An ignored signal is dropped by the kernel before anyone could wait for it.
    const sigset_t signals = QuitSignalSet();
    std::thread(Guard, signals).detach();
}

void HandQuitSignalsTo(QuitSignalHandler handler)
{
    const std::lock_guard<std::mutex> lock(g_handlerMutex);
    g_handler = handler;
    if (handler && g_unhanded != 0)
        handler(std::exchange(g_unhanded, 0));
}

unsigned QuitSignalsTaken()
{
    return g_taken.load();
}
