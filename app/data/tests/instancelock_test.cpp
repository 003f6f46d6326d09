#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "databasetestsupport.h"
#include "instancelock.h"

using dbtest::TempDir;

namespace {

// A child process that takes the folder's lock, says so through the pipe
// and then waits to be killed.
pid_t holdInChild(const std::string& directory) {
    int ready[2];
    EXPECT_EQ(0, pipe(ready));
    const pid_t child = fork();
    if (child == 0) {
        InstanceLock lock(directory);
        const char held = lock.isHeld() ? 'y' : 'n';
        (void)!write(ready[1], &held, 1);
        pause();
        _exit(0);
    }
    close(ready[1]);
    char held = 0;
    EXPECT_EQ(1, read(ready[0], &held, 1));
    close(ready[0]);
    EXPECT_EQ('y', held);
    return child;
}

TEST(InstanceLockTest, OneHolderPerFolderUntilItEnds) {
    TempDir dir;
    TempDir other;
    {
        InstanceLock first(dir.path());
        ASSERT_TRUE(first.isHeld());
        EXPECT_TRUE(InstanceLock::isHeldHere(dir.path()));
        EXPECT_TRUE(InstanceLock::isHeldHere(dir.path() + "/."));
        EXPECT_FALSE(InstanceLock::isHeldHere(other.path()));

        // A second start in the same process is refused like one in another.
        InstanceLock second(dir.path());
        EXPECT_FALSE(second.isHeld());
        EXPECT_TRUE(second.isBusy());
        EXPECT_TRUE(InstanceLock::isHeldHere(dir.path()));

        InstanceLock elsewhere(other.path());
        EXPECT_TRUE(elsewhere.isHeld());
    }
    EXPECT_FALSE(InstanceLock::isHeldHere(dir.path()));

    // Held by another process; free again once it is killed, without any
    // clean-up of its own.
    const pid_t child = holdInChild(dir.path());
    {
        InstanceLock refused(dir.path());
        EXPECT_FALSE(refused.isHeld());
        EXPECT_TRUE(refused.isBusy());
        EXPECT_FALSE(InstanceLock::isHeldHere(dir.path()));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    InstanceLock after(dir.path());
    EXPECT_TRUE(after.isHeld());
}

TEST(InstanceLockTest, NoLockFileCanBeMadeIsNeitherHeldNorBusy) {
    InstanceLock lock("/proc/no-such-folder");
    EXPECT_FALSE(lock.isHeld());
    EXPECT_FALSE(lock.isBusy());
}

}  // namespace
