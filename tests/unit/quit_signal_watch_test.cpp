#include "core/app/quit_signals.h"
#include "core/platform/system/quit_signal_watch.h"

#include <csignal>
#include <gtest/gtest.h>
#include <pthread.h>

namespace
{
volatile std::sig_atomic_t g_delivered = 0;

void CountDelivery(int)
{
    g_delivered = g_delivered + 1;
}

// Takes a signal left pending for this thread, so that it does not end the test.
bool TakePending(int signal)
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    const timespec now{0, 0};
    return sigtimedwait(&set, nullptr, &now) == signal;
}

// Every signal the program ends on is one a decode stops for, whether the caller held it
// already (a change with -e) or the window's handler takes it afterwards; an ignored one
// changes nothing.
TEST(QuitSignalWatch, SeesEachQuitSignalAndLeavesItAsTheCallerHadIt)
{
    for (int signal : kQuitSignals)
    {
        SCOPED_TRACE(signal);
        // Held by the caller: it stays pending after the watch.
        sigset_t held, previous;
        sigemptyset(&held);
        sigaddset(&held, signal);
        ASSERT_EQ(0, pthread_sigmask(SIG_BLOCK, &held, &previous));
        {
            const QuitSignalWatch watch;
            EXPECT_FALSE(watch.Arrived());
            raise(signal);
            EXPECT_TRUE(watch.Arrived());
        }
        EXPECT_TRUE(TakePending(signal));
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);

        // Handled by the caller: it is noted during the watch and handled at its end.
        struct sigaction count = {}, before = {};
        count.sa_handler = CountDelivery;
        ASSERT_EQ(0, sigaction(signal, &count, &before));
        g_delivered = 0;
        {
            const QuitSignalWatch watch;
            raise(signal);
            EXPECT_EQ(0, g_delivered);
            EXPECT_TRUE(watch.Arrived());
        }
        EXPECT_EQ(1, g_delivered);

        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        ASSERT_EQ(0, sigaction(signal, &ignore, nullptr));
        {
            const QuitSignalWatch watch;
            raise(signal);
            EXPECT_FALSE(watch.Arrived());
        }
        sigaction(signal, &before, nullptr);
    }
}
} // namespace
