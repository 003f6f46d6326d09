/*
 * Tests for Executor's queue of tasks. post adds a task from any thread, start runs queued tasks
 * in order on the executor's own thread, and stop lets the tasks posted before it finish and then
 * returns. runPending instead runs the queue on the calling thread until it is empty. The tests
 * record results in plain vectors and read them only after stop, destruction or runPending has
 * returned.
 */
#include "executor.h"

#include <future>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Order = std::vector<int>;

// Appends n to the order; the vector is read only after the worker has been
// joined.
std::function<void()> append(Order& order, int n) {
    // The lambda keeps a reference, so the vector must outlive every task made from it.
    return [&order, n] { order.push_back(n); };
}

TEST(ExecutorTest, RunsTasksInPostedOrderOnItsOwnThread) {
    Order order;
    std::vector<std::thread::id> threads;
    auto record = [&threads] { threads.push_back(std::this_thread::get_id()); };
    Executor executor;
    executor.post(append(order, 1));
    executor.post(append(order, 2));
    // Posted before start, to show that tasks queued early run once the thread begins.
    executor.post(record);
    executor.start();
    for (int n = 3; n <= 50; ++n) {
        executor.post(append(order, n));
    }
    executor.post(record);
    // After stop returns, all 50 numbers and both thread ids are in place, so they can be read
    // without locking.
    executor.stop();

    Order expected;
    for (int n = 1; n <= 50; ++n) {
        expected.push_back(n);
    }
    EXPECT_EQ(expected, order);
    ASSERT_EQ(2u, threads.size());
    EXPECT_EQ(threads[0], threads[1]);
    // Both ids are equal and neither is the test's thread, so every task ran on the one thread
    // start began.
    EXPECT_NE(std::this_thread::get_id(), threads[0]);
}

TEST(ExecutorTest, StopRunsEarlierTasksAndLaterOnesAreDestroyedUnrun) {
    Order order;
    auto guard = std::make_shared<int>(0);
    bool lateRan = false;
    {
        Executor executor;
        executor.start();
        // A task that posts to its own executor must not lock against it.
        std::promise<void> posted;
        // The inner post happens while the executor is running this task, and stop must still run
        // the task it queued.
        executor.post([&] {
            executor.post(append(order, 2));
            order.push_back(1);
            posted.set_value();
        });
        // Waiting here makes stop come after the first task ran, so the expected order is 1 and
        // then 2.
        posted.get_future().wait();
        executor.stop();
        EXPECT_EQ((Order{1, 2}), order);

        executor.post([guard, &lateRan] { lateRan = true; });
        executor.stop();  // a second stop returns at once
        // Two owners: the test's guard and the copy inside the task posted after stop, which is
        // still queued and has not run.
        EXPECT_EQ(2, guard.use_count());
    }
    EXPECT_FALSE(lateRan);
    // Destroying the executor freed the queued task without running it, leaving the test's guard
    // as the only owner.
    EXPECT_EQ(1, guard.use_count()) << "the queued copy is destroyed with the executor";
}

TEST(ExecutorTest, StopWithoutStartAndDestructionWhileRunningReturn) {
    Order order;
    {
        Executor idle;
        idle.post(append(order, 1));
        // Tasks on an executor that was never started are not run by stop.
        idle.stop();
    }
    EXPECT_TRUE(order.empty()) << "nothing runs a never-started executor";

    {
        Executor running;
        running.start();
        running.post(append(order, 2));
        running.post(append(order, 3));
    }
    // Destroying a running executor ran the tasks posted before it, as stop does.
    EXPECT_EQ((Order{2, 3}), order) << "destruction stops the thread after the tasks posted before";
}

TEST(ExecutorTest, RunPendingDrainsTasksPostedWhileItRuns) {
    Order order;
    Executor queue;
    queue.runPending();  // empty: returns at once

    queue.post([&] {
        order.push_back(1);
        queue.post([&] {
            order.push_back(3);
            queue.post(append(order, 4));
        });
    });
    queue.post(append(order, 2));
    // Tasks posted while runPending runs are drained in the same call: 1 and 2 were queued, 1
    // queues 3, and 3 queues 4, giving 1, 2, 3, 4.
    queue.runPending();
    EXPECT_EQ((Order{1, 2, 3, 4}), order);

    // A post from another thread is queued for the next runPending on this one.
    std::thread poster([&] { queue.post(append(order, 5)); });
    poster.join();
    queue.runPending();
    EXPECT_EQ((Order{1, 2, 3, 4, 5}), order);
}

}  // namespace
