#include "core/app/quit_signals.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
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
constexpr std::chrono::milliseconds kGrace{800};
// Except while its main thread is at work rather than waiting (a start-up on a loaded machine,
// where the toolkit alone takes longer): at least this much processor time in a grace period,
// which a thread waiting for a lock, a stopped server or a hung bus never uses. Still bounded.
constexpr long kWorkingTicks = 3; // in clock ticks, 10 ms each on Linux
constexpr std::chrono::seconds kWorkingLimit{5};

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

/// The processor time the process's main thread has used so far, in clock ticks; -1 if unknown.
long MainThreadTicks()
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/stat", static_cast<int>(getpid()));
    std::FILE* file = std::fopen(path, "re");
    if (!file)
        return -1;
    char text[1024] = "";
    const std::size_t length = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    text[length] = '\0';
    // After the name in parentheses (which may hold anything): the state, then fields 4 to 15;
    // utime and stime are fields 14 and 15.
    const char* at = std::strrchr(text, ')');
    unsigned long user = 0;
    unsigned long system = 0;
    if (!at || std::sscanf(at + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user,
                           &system) != 2)
        return -1;
    return static_cast<long>(user + system);
}

void Guard(sigset_t signals)
{
    using Clock = std::chrono::steady_clock;
    int first = 0;
    Clock::time_point deadline;
    Clock::time_point hardLimit;
    long ticksAtStart = -1;
    for (;;)
    {
        int signal = 0;
        if (first == 0)
        {
            signal = sigwaitinfo(&signals, nullptr);
        }
        else
        {
            const Clock::time_point now = Clock::now();
            if (now >= deadline)
            {
                const long ticks = MainThreadTicks();
                const bool working = ticksAtStart >= 0 && ticks - ticksAtStart >= kWorkingTicks;
                if (!working || now >= hardLimit)
                    EndBy(first);
                ticksAtStart = ticks;
                deadline = now + kGrace;
                continue;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - now).count();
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
            const Clock::time_point now = Clock::now();
            deadline = now + kGrace;
            hardLimit = now + kWorkingLimit;
            ticksAtStart = MainThreadTicks();
        }
        HandOver(signal);
    }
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
