// The single-worker job queue: posting order, one thread, a clean shutdown, and the same queue
// without a thread, run on the main thread at the start of a frame.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/MainThread.h"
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

namespace {

// Queues built while this lives have no thread, as in the browser page.
struct WithoutWorkerThreads : ::testing::Test {
    WithoutWorkerThreads() {
        eng::runMainThreadTasks();
        eng::setWorkerThreads(false);
    }
    ~WithoutWorkerThreads() override { eng::setWorkerThreads(true); }
};

// Each frame runs the oldest job of each queue, so that a burst of decodes is spread over the
// frames after it; a result arrives in the frame of its job. Jobs waiting make a frame due and
// a post wakes a main loop that sleeps.
TEST_F(WithoutWorkerThreads, EachFrameRunsTheOldestJobOfEachQueueAndItsResultArrivesThen) {
    WorkerQueue queue;
    WorkerQueue other;
    ASSERT_FALSE(queue.hasThread());
    int wakeUps = 0;
    eng::setMainThreadWakeUp([&] { ++wakeUps; });
    std::vector<std::string> seen;
    const auto self = std::this_thread::get_id();
    for (int i = 0; i < 3; ++i) {
        queue.post([&seen, i, self] {
            seen.push_back("job " + std::to_string(i) +
                           (std::this_thread::get_id() == self ? "" : " elsewhere"));
            eng::postToMainThread([&seen, i] { seen.push_back("result " + std::to_string(i)); });
        });
    }
    other.post([&seen] { seen.push_back("other"); });
    EXPECT_TRUE(seen.empty()) << "a post runs nothing by itself";
    EXPECT_EQ(wakeUps, 4);
    EXPECT_TRUE(eng::inlineWorkerJobsWaiting());
    eng::runMainThreadTasks();
    EXPECT_EQ(seen, (std::vector<std::string>{"job 0", "other", "result 0"}));
    eng::runMainThreadTasks();
    eng::runMainThreadTasks();
    EXPECT_EQ(seen, (std::vector<std::string>{"job 0", "other", "result 0", "job 1", "result 1",
                                              "job 2", "result 2"}));
    EXPECT_FALSE(eng::inlineWorkerJobsWaiting());
    eng::setMainThreadWakeUp(nullptr);

    // A job posted by a job waits for the next frame, so that none can keep a frame going.
    seen.clear();
    queue.post([&] {
        queue.post([&] { seen.push_back("second"); });
        seen.push_back("first");
    });
    eng::runMainThreadTasks();
    EXPECT_EQ(seen, std::vector<std::string>{"first"});
    eng::runMainThreadTasks();
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
}

TEST_F(WithoutWorkerThreads, AWaitForTheirResultsRunsTheJobsInsteadOfWaitingInVain) {
    WorkerQueue queue;
    queue.post([] { eng::postToMainThread([] {}); });
    // A generous limit: with nothing to run the jobs, this would sit it out and fail.
    EXPECT_TRUE(eng::waitForMainThreadTasks(1, std::chrono::seconds(30)));
    EXPECT_EQ(eng::runMainThreadTasks(), 1);
}

TEST_F(WithoutWorkerThreads, DiscardedAndEndedQueuesRunNothingMore) {
    int ran = 0;
    auto kept = std::make_unique<WorkerQueue>();
    {
        WorkerQueue ended;
        ended.post([&] { ++ran; });
    }
    kept->post([&] { ++ran; });
    kept->discardPending();
    kept->post([&] { ran += 10; });
    eng::runMainThreadTasks();
    EXPECT_EQ(ran, 10);

    // A job that ends the queue of the next one: that one is skipped, not run after its end.
    auto doomed = std::make_unique<WorkerQueue>();
    kept->post([&] { doomed.reset(); });
    doomed->post([&] { ran += 100; });
    eng::runMainThreadTasks();
    EXPECT_EQ(ran, 10);
}

}  // namespace
