// The log from several threads at once: start-up reads files on a worker while
// the window opens, and both may have something to say.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

namespace tessarin {
namespace {

TEST(LogTest, EveryThreadsMessagesAreKeptAndCountedOnce) {
    Log::Clear();
    Log::SetEcho(false);
    constexpr int kThreads = 4, kMessages = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kMessages; ++i) {
                Log::Error("thread " + std::to_string(t) + " message " + std::to_string(i));
                Log::Warning("said by every thread");
            }
        });
    for (auto& thread : threads) thread.join();
    Log::SetEcho(true);
    EXPECT_EQ(Log::Errors().size(), static_cast<std::size_t>(kThreads * kMessages));
    EXPECT_EQ(Log::Count(LogLevel::Error, "thread 3 message 499"), 1u);
    EXPECT_EQ(Log::Count(LogLevel::Warning, "said by every thread"),
              static_cast<std::uint64_t>(kThreads * kMessages));
    Log::Clear();
}

}  // namespace
}  // namespace tessarin
