// The hand-over to the main thread: a waiter is woken by the posts themselves.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "engine/base/MainThread.h"

namespace {

using namespace std::chrono_literals;

TEST(MainThreadTest, AWaiterWakesWhenAsManyTasksAsItAskedForAreWaiting) {
    eng::runMainThreadTasks();
    std::promise<void> firstSeen;
    std::promise<void> goOn;
    std::thread worker([&] {
        eng::postToMainThread([] {});
        firstSeen.get_future().wait();
        eng::postToMainThread([] {});
        eng::postToMainThread([] {});
        goOn.set_value();
    });
    // One is enough for the first wait; the second needs all three, posted after it began.
    ASSERT_TRUE(eng::waitForMainThreadTasks(1, 60s));
    EXPECT_EQ(eng::pendingMainThreadTasks(), 1);
    std::future<bool> three =
        std::async(std::launch::async, [] { return eng::waitForMainThreadTasks(3, 60s); });
    firstSeen.set_value();
    EXPECT_TRUE(three.get());
    goOn.get_future().wait();
    worker.join();
    EXPECT_EQ(eng::runMainThreadTasks(), 3);
}

TEST(MainThreadTest, AWaitForTasksThatNeverComeEndsAtItsLimit) {
    eng::runMainThreadTasks();
    EXPECT_FALSE(eng::waitForMainThreadTasks(1, 1ms));
    eng::postToMainThread([] {});
    EXPECT_FALSE(eng::waitForMainThreadTasks(2, 1ms)) << "one task is not two";
    EXPECT_TRUE(eng::waitForMainThreadTasks(1, 0ms)) << "a task already waiting needs no wait";
    eng::runMainThreadTasks();
}

}  // namespace
