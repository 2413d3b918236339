// The kit's debug aids: the locked queue between threads, the console entry's cut of long messages, and
// the main-thread dispatcher fed from worker threads.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/core/SceneManager.h"
#include "services/ConcurrentQueue.h"
#include "services/Log.h"
#include "services/MainThreadDispatcher.h"
#include "tests/support/World.h"

namespace {

using KelvorinSDK::ConcurrentQueue;
using KelvorinSDK::MainThreadDispatcher;

class DebugAidsTest : public mvtest::WorldTest {};

TEST_F(DebugAidsTest, TheQueueKeepsEachWritersOrderAcrossThreadsAndAnswersEmptyWithADefault) {
  ConcurrentQueue<std::pair<int, int>> queue;
  std::pair<int, int> item{7, 7};
  EXPECT_FALSE(queue.TryDequeue(item));
  EXPECT_EQ(item, (std::pair<int, int>{0, 0}));

  constexpr int kWriters = 4, kEach = 2000;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back([&queue, w] {
      for (int i = 0; i < kEach; ++i) queue.Enqueue({w, i});
    });
  // Read while they write: every writer's items come out in the order it wrote them.
  std::vector<int> next(kWriters, 0);
  int read = 0;
  while (read < kWriters * kEach) {
    if (!queue.TryDequeue(item)) continue;
    ASSERT_EQ(item.second, next[static_cast<size_t>(item.first)]) << "writer " << item.first;
    ++next[static_cast<size_t>(item.first)];
    ++read;
  }
  for (auto& t : writers) t.join();
  EXPECT_FALSE(queue.TryDequeue(item));
}

TEST_F(DebugAidsTest, LongMessagesAreCutBetweenCharacters) {
  const std::string cyrillic = "\xD0\x96";  // one character of two bytes
  struct Case {
    const char* what;
    std::string message;
    std::string shown;
  };
  const std::string a16382(16382, 'a');
  const std::vector<Case> cases = {
      {"short", "hello", "hello"},
      {"one short of the limit", a16382, a16382},
      {"at the limit", a16382 + "b", a16382},
      {"20000 characters", std::string(20000, 'x'), std::string(16382, 'x')},
      // The 16382nd character is two bytes long: it is kept whole, the 16383rd and after go.
      {"a multi-byte character at the cut", std::string(16381, 'x') + cyrillic + std::string(3618, 'y'),
       std::string(16381, 'x') + cyrillic},
      {"multi-byte characters throughout",
       [&] {
         std::string s;
         for (int i = 0; i < 20000; ++i) s += cyrillic;
         return s;
       }(),
       [&] {
         std::string s;
         for (int i = 0; i < 16382; ++i) s += cyrillic;
         return s;
       }()},
  };
  for (const auto& c : cases) {
    KelvorinSDK::Log entry;
    entry.message = c.message;
    EXPECT_EQ(entry.GetTruncatedMessage(), c.shown) << c.what;
  }
}

TEST_F(DebugAidsTest, QueuedActionsRunInOrderOnTheMainThreadAndMayQueueMore) {
  MainThreadDispatcher* dispatcher = MainThreadDispatcher::Instance();
  ASSERT_NE(dispatcher, nullptr);
  EXPECT_EQ(dispatcher->gameObject()->name(), "MainThreadDispatcher");
  EXPECT_EQ(MainThreadDispatcher::Instance(), dispatcher);

  std::vector<std::string> ran;
  // Two workers each queue their own numbered actions; an action queues a follow-up while the dispatcher
  // runs its queue (it would deadlock if the lock were held while running).
  std::vector<std::thread> workers;
  for (int w = 0; w < 2; ++w)
    workers.emplace_back([&ran, w] {
      for (int i = 0; i < 50; ++i)
        MainThreadDispatcher::Enqueue([&ran, w, i] {
          EXPECT_TRUE(engine::MainThread::IsMainThread());
          ran.push_back(std::to_string(w) + ":" + std::to_string(i));
        });
    });
  for (auto& t : workers) t.join();
  MainThreadDispatcher::Enqueue([&ran] {
    MainThreadDispatcher::Enqueue([&ran] { ran.push_back("follow-up"); });
    ran.push_back("queuer");
  });
  EXPECT_EQ(MainThreadDispatcher::Pending(), 101u);
  Step();
  ASSERT_EQ(ran.size(), 101u);
  EXPECT_EQ(ran.back(), "queuer");
  std::vector<int> next(2, 0);
  for (size_t i = 0; i + 1 < ran.size(); ++i) {
    const int w = ran[i][0] - '0';
    EXPECT_EQ(ran[i], std::to_string(w) + ":" + std::to_string(next[static_cast<size_t>(w)]++));
  }
  // What an action queued waits for the next frame.
  Step();
  EXPECT_EQ(ran.back(), "follow-up");
  EXPECT_EQ(ran.size(), 102u);
}

engine::Routine Count(std::vector<int>& seen) {
  for (int i = 1; i <= 3; ++i) {
    seen.push_back(i);
    co_await engine::NextFrame{};
  }
}

TEST_F(DebugAidsTest, AQueuedRoutineRunsOnTheDispatcherWhichOutlivesSceneLoads) {
  WriteAsset("Scenes/Other.json", R"({"objects": [{"name": "Marker", "components": []}]})");
  ASSERT_NE(MainThreadDispatcher::Instance(), nullptr);
  std::vector<int> seen;
  MainThreadDispatcher::Enqueue(Count(seen));
  engine::SceneManager::LoadScene("Scenes/Other");
  Step();
  EXPECT_EQ(seen, std::vector<int>{1});
  Frames(3);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  EXPECT_NE(engine::FindObjectOfType<MainThreadDispatcher>(), nullptr);
}

TEST_F(DebugAidsTest, OffTheMainThreadNoDispatcherIsMadeAndWorkWaitsForOne) {
  MainThreadDispatcher* fromWorker = reinterpret_cast<MainThreadDispatcher*>(1);
  bool ran = false;
  std::thread worker([&] {
    fromWorker = MainThreadDispatcher::Instance();
    MainThreadDispatcher::Enqueue([&ran] { ran = true; });
  });
  worker.join();
  EXPECT_EQ(fromWorker, nullptr);
  EXPECT_EQ(LogCount(engine::LogLevel::Error, "MainThreadDispatcher: Instance() called off the main thread"),
            1);
  Frames(2);
  EXPECT_EQ(engine::FindObjectOfType<MainThreadDispatcher>(), nullptr);
  EXPECT_FALSE(ran);
  // The main thread makes it; the waiting action runs in its first frame.
  ASSERT_NE(MainThreadDispatcher::Instance(), nullptr);
  Step();
  EXPECT_TRUE(ran);
  // Destroyed, it is made afresh on the next call.
  engine::DestroyImmediate(MainThreadDispatcher::Instance()->gameObject());
  EXPECT_EQ(engine::FindObjectOfType<MainThreadDispatcher>(), nullptr);
  EXPECT_NE(MainThreadDispatcher::Instance(), nullptr);
}

}  // namespace
