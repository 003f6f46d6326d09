#include "stopsignals.h"

#include <csignal>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

void callersHandler(int) {}

struct sigaction actionOf(int signal) {
    struct sigaction action = {};
    ::sigaction(signal, nullptr, &action);
    return action;
}

// A stop signal's action as the caller left it: the default, ignored (nohup's
// SIGHUP; SIGINT for a background job of a shell without job control), or a
// handler of its own with flags and a mask. An ignored signal stays ignored
// while the watcher lives; the others are the watcher's; afterwards each is
// exactly what was found.
TEST(StopSignalsTest, KeepsWhatTheCallerIgnoredAndPutsBackWhatItFound) {
    const struct {
        const char* name;
        void (*handler)(int);
        int flags;
    } found[] = {
        {"the default", SIG_DFL, 0},
        {"ignored", SIG_IGN, 0},
        {"a handler of the caller's", callersHandler, SA_NODEFER},
    };
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        const struct sigaction original = actionOf(signal);
        for (const auto& c : found) {
            SCOPED_TRACE(std::string(strsignal(signal)) + ", " + c.name);
            struct sigaction set = {};
            set.sa_handler = c.handler;
            set.sa_flags = c.flags;
            sigemptyset(&set.sa_mask);
            sigaddset(&set.sa_mask, SIGUSR1);
            ASSERT_EQ(0, ::sigaction(signal, &set, nullptr));
            const struct sigaction before = actionOf(signal);
            {
                StopSignals stop([](int) {});
                const struct sigaction during = actionOf(signal);
                if (c.handler == SIG_IGN) {
                    EXPECT_EQ(SIG_IGN, during.sa_handler);
                } else {
                    EXPECT_NE(c.handler, during.sa_handler);
                    EXPECT_NE(SIG_IGN, during.sa_handler);
                    EXPECT_NE(SIG_DFL, during.sa_handler);
                }
            }
            const struct sigaction after = actionOf(signal);
            EXPECT_EQ(before.sa_handler, after.sa_handler);
            EXPECT_EQ(before.sa_flags, after.sa_flags);
            EXPECT_EQ(1, sigismember(&after.sa_mask, SIGUSR1));
        }
        ::sigaction(signal, &original, nullptr);
    }
}

}  // namespace
