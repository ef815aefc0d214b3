#include "SerialWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Jobs run one at a time, in the order posted, off the caller's thread; Wait() sees them all
// done and the destructor runs what is still queued.
TEST(SerialWorker, RunsJobsInOrderOffTheCallersThreadAndDrainsOnDestruction) {
  std::vector<int> order;
  std::atomic<int> concurrent{0}, maxConcurrent{0};
  std::thread::id caller = std::this_thread::get_id(), ran;
  {
    arl::SerialWorker worker;
    worker.Wait();    // nothing posted yet
    worker.Post({});  // an empty job is ignored
    for (int i = 0; i < 50; ++i)
      worker.Post([&, i] {
        const int now = ++concurrent;
        if (now > maxConcurrent) maxConcurrent = now;
        if (i % 10 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        order.push_back(i);
        ran = std::this_thread::get_id();
        --concurrent;
      });
    worker.Wait();
    ASSERT_EQ(order.size(), 50u);
    EXPECT_NE(ran, caller);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
    // Left queued at destruction: still run.
    for (int i = 50; i < 60; ++i)
      worker.Post([&, i] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        order.push_back(i);
      });
  }
  EXPECT_EQ(order.size(), 60u);
  EXPECT_EQ(order.back(), 59);
  EXPECT_EQ(maxConcurrent.load(), 1);
}

}  // namespace
