// The single-worker job queue: posting order, one thread, and a clean shutdown.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/base/WorkerQueue.h"

using eng::WorkerQueue;

namespace {

// What the jobs saw, written from the worker and read after it is done.
struct Record {
    std::mutex mutex;
    std::vector<int> ran;
    std::vector<std::thread::id> threads;
    void add(int index) {
        std::lock_guard<std::mutex> lock(mutex);
        ran.push_back(index);
        threads.push_back(std::this_thread::get_id());
    }
};

TEST(WorkerQueueTest, JobsRunInPostingOrderOnOneThreadOfTheirOwn) {
    Record record;
    std::atomic<int> exits{0};
    std::thread::id exitThread;
    std::promise<void> lastDone;
    {
        WorkerQueue queue([&] {
            exitThread = std::this_thread::get_id();
            ++exits;
        });
        // Posted from two threads in turn: the queue keeps the order of the posts.
        for (int i = 0; i < 200; ++i) {
            if (i % 2 == 0) {
                queue.post([&record, i] { record.add(i); });
            } else {
                std::thread([&queue, &record, i] {
                    queue.post([&record, i] { record.add(i); });
                }).join();
            }
        }
        queue.post([&] { lastDone.set_value(); });
        lastDone.get_future().wait();
        EXPECT_EQ(exits.load(), 0) << "the worker stays up between jobs";
    }
    ASSERT_EQ(record.ran.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(record.ran[i], i);
    for (const auto& id : record.threads) EXPECT_EQ(id, record.threads.front());
    EXPECT_NE(record.threads.front(), std::this_thread::get_id());
    EXPECT_EQ(exits.load(), 1);
    EXPECT_EQ(exitThread, record.threads.front()) << "the exit hook runs on the worker";
}

TEST(WorkerQueueTest, ShutdownFinishesTheRunningJobAndRunsNoneOutOfOrder) {
    Record record;
    std::atomic<int> exits{0};
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::optional<WorkerQueue> queue;
    queue.emplace([&] { ++exits; });
    queue->post([&, released] {
        started.set_value();
        released.wait();
        record.add(0);
    });
    for (int i = 1; i < 50; ++i) queue->post([&record, i] { record.add(i); });
    started.get_future().wait();

    // Destroyed while the first job is still running: the destructor waits for it.
    std::thread destroyer([&] { queue.reset(); });
    release.set_value();
    destroyer.join();

    ASSERT_FALSE(record.ran.empty()) << "the running job was cut short";
    // Jobs not started by then are dropped; whatever did run ran in order.
    for (size_t i = 0; i < record.ran.size(); ++i) EXPECT_EQ(record.ran[i], static_cast<int>(i));
    EXPECT_EQ(exits.load(), 1);
}

TEST(WorkerQueueTest, DiscardingDropsTheJobsNotStartedAndWaitsForTheRunningOne) {
    Record record;
    std::promise<void> started;
    std::atomic<bool> finished{false};
    WorkerQueue queue;
    queue.post([&] {
        started.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        record.add(0);
        finished = true;
    });
    for (int i = 1; i < 20; ++i) queue.post([&record, i] { record.add(i); });
    started.get_future().wait();

    queue.discardPending();
    EXPECT_TRUE(finished.load()) << "returned while a job was still running";

    // The worker stays up: a job posted afterwards runs, after nothing of the dropped ones.
    std::promise<void> laterDone;
    queue.post([&] {
        record.add(100);
        laterDone.set_value();
    });
    laterDone.get_future().wait();
    EXPECT_EQ(record.ran, (std::vector<int>{0, 100}));
}

TEST(WorkerQueueTest, AQueueThatNeverGotAJobStartsNoThread) {
    std::atomic<int> exits{0};
    {
        WorkerQueue queue([&] { ++exits; });
    }
    EXPECT_EQ(exits.load(), 0);
}

}  // namespace
