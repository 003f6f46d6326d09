/*
 * Tests qel::mutex by probing it with try_lock from a fresh thread, so each answer is another
 * thread's view of whether the mutex is held. The tests check that both try_lock and lock keep
 * another thread out, that std::lock_guard releases the mutex when an exception leaves its scope,
 * and that four threads incrementing under the lock lose no update. Under glibc, a fixture
 * corrupts the native mutex kind so the pthread calls fail, then checks the require_failed text
 * the mutex throws. TearDown restores the kind afterwards.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "mutex.h"
#include "require.h"

namespace {

// Reports whether another thread could take m, and releases it again on success so the caller's
// state is unchanged. join() before returning makes the lambda's write to acquired visible here
// and keeps the captured references alive while the thread runs.
bool tryLockFromOtherThread(qel::mutex& m) {
    bool acquired = true;
    std::thread([&] {
        acquired = m.try_lock();
        if (acquired) {
            m.unlock();
        }
    }).join();
    return acquired;
}

TEST(MutexTest, TryLockSeesAHolderOnAnotherThread) {
    qel::mutex m;
    // ASSERT, so the unlock calls below only run on a mutex this thread really holds.
    ASSERT_TRUE(m.try_lock());
    EXPECT_FALSE(tryLockFromOtherThread(m));
    m.unlock();
    EXPECT_TRUE(tryLockFromOtherThread(m));

    // Repeats the probe after the blocking lock to show that it holds the same lock that try_lock
    // takes.
    m.lock();
    EXPECT_FALSE(tryLockFromOtherThread(m));
    m.unlock();
}

TEST(MutexTest, ScopedGuardReleasesOnException) {
    qel::mutex m;
    try {
        // The guard's destructor runs during stack unwinding, so after the catch another thread
        // must find the mutex free.
        std::lock_guard<qel::mutex> guard(m);
        throw std::runtime_error("leaving");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(tryLockFromOtherThread(m));
}

// counter is a plain long, so 4 threads times 20000 increments reach 80000 only if no two
// read-modify-write steps overlap; a lost update would show as a smaller total.
TEST(MutexTest, SerialisesThreads) {
    qel::mutex m;
    long counter = 0;
    std::thread threads[4];
    for (std::thread& t : threads) {
        t = std::thread([&] {
            for (int i = 0; i < 20000; ++i) {
                std::lock_guard<qel::mutex> guard(m);
                ++counter;
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(counter, 80000);
}

#ifdef __GLIBC__
// glibc answers EINVAL (22) for a mutex whose kind it does not know, which
// is the one way to make a real lock call fail here.
class BrokenMutexTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saves the real kind so TearDown can put it back before the mutex is destroyed.
        savedKind_ = m_.native_handle()->__data.__kind;
        m_.native_handle()->__data.__kind = 8;
    }
    void TearDown() override { m_.native_handle()->__data.__kind = savedKind_; }

    qel::mutex m_;
    int savedKind_ = 0;
};

TEST_F(BrokenMutexTest, LockFailureNamesResultAndCondition) {
    try {
        m_.lock();
        FAIL() << "no exception";
    } catch (const qel::require_failed& e) {
        EXPECT_EQ(e.message(), "pthread_mutex_lock returned 22");
        const std::string where = e.conditionText();
        // rfind(prefix, 0) == 0 tests that the text starts with prefix; the line number after '#'
        // is left open so edits to mutex.cpp don't break the test.
        EXPECT_EQ(where.rfind("cond: (!res) in lock, file: ", 0), 0u) << where;
        EXPECT_NE(where.find("mutex.cpp:#"), std::string::npos) << where;
        // what() joins the fixed lead, the quoted message and the condition text with a comma and
        // space.
        EXPECT_EQ(std::string(e.what()),
                  "Required condition not met. Msg: \"pthread_mutex_lock returned 22\", " + where);
    }
}

TEST_F(BrokenMutexTest, TryLockFailureNamesResultAndCondition) {
    try {
        m_.try_lock();
        FAIL() << "no exception";
    } catch (const qel::require_failed& e) {
        EXPECT_EQ(e.message(), "pthread_mutex_trylock returned 22");
        // The trylock condition lets EBUSY through, since a busy mutex is an ordinary false
        // result; only other codes such as EINVAL throw.
        EXPECT_EQ(e.conditionText().rfind("cond: (!res || (res==EBUSY)) in try_lock, file: ", 0), 0u)
            << e.conditionText();
    }
}
#endif

}  // namespace
