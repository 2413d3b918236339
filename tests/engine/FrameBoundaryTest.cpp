// Where the frame loop calls game code that nothing above it can catch (delayed calls, the main-thread
// queue, the first-scene hooks), any exception is logged naming the place and the rest still runs; and
// objects, events and tasks touched from another thread are reported.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Signal.h"
#include "engine/time/Task.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

class Caller : public Behaviour {
  MV_OBJECT(Caller, Behaviour, "Tests.FrameBoundaryCaller")
};

// The first-scene hooks are registered once per process, as at boot; each test world fills them.
std::vector<std::function<void()>>& BeforeHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}
std::vector<std::function<void()>>& AfterHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}

struct Thrown {};  // not derived from std::exception

enum class Kind { Standard, Other };

void Throw(Kind kind) {
  if (kind == Kind::Standard) throw std::runtime_error("boom");
  throw Thrown{};
}

struct Boundary {
  const char* name;
  // Schedules `first` and then `second` at this boundary, and runs the frames that reach them.
  using Frames = std::function<void(int)>;
  std::function<void(std::function<void()> first, std::function<void()> second, const Frames& frames)> run;
  const char* logged;  // what the error line starts with
};

class FrameBoundaryTest : public mvtest::WorldTest,
                          public ::testing::WithParamInterface<std::tuple<int, Kind>> {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    RegisterType<Caller>();
    static const bool hooked = [] {
      // Each hook slot is a separate callback, so the one after a throwing one shows it still ran.
      for (int i = 0; i < 2; ++i) {
        SceneManager::RunBeforeFirstSceneLoad([i] {
          if (static_cast<size_t>(i) < BeforeHooks().size()) BeforeHooks()[i]();
        });
        SceneManager::RunAfterFirstSceneLoad([i] {
          if (static_cast<size_t>(i) < AfterHooks().size()) AfterHooks()[i]();
        });
      }
      return true;
    }();
    (void)hooked;
    BeforeHooks().clear();
    AfterHooks().clear();
    WriteAsset("Scenes/First.json", R"({"objects": []})");
    SceneManager::SetBuildList({"Scenes/First"});
  }
  void TearDown() override {
    BeforeHooks().clear();
    AfterHooks().clear();
    WorldTest::TearDown();
  }
};

const std::vector<Boundary>& Boundaries() {
  static const std::vector<Boundary> list = {
      {"delayed call",
       [](std::function<void()> first, std::function<void()> second, const Boundary::Frames& frames) {
         auto* caller = GameObject::Create("caller")->AddComponent<Caller>();
         caller->Invoke("first", 0.1, std::move(first));
         caller->Invoke("second", 0.1, std::move(second));
         frames(12);
       },
       "Delayed call 'first' failed: "},
      {"main-thread queue",
       [](std::function<void()> first, std::function<void()> second, const Boundary::Frames& frames) {
         // Posted from a worker, as network and file results are.
         std::thread([&] {
           MainThread::Post(std::move(first));
           MainThread::Post(std::move(second));
         }).join();
         frames(1);
       },
       "Main-thread action failed: "},
      {"before the first scene",
       [](std::function<void()> first, std::function<void()> second, const Boundary::Frames& frames) {
         BeforeHooks() = {std::move(first), std::move(second)};
         SceneManager::LoadScene(0);
         frames(1);
       },
       "A run-before-first-scene callback failed: "},
      {"after the first scene",
       [](std::function<void()> first, std::function<void()> second, const Boundary::Frames& frames) {
         AfterHooks() = {std::move(first), std::move(second)};
         SceneManager::LoadScene(0);
         frames(1);
       },
       "A run-after-first-scene callback failed: "},
  };
  return list;
}

}  // namespace

TEST_P(FrameBoundaryTest, AnExceptionOfAnyTypeIsLoggedAndTheNextCallStillRuns) {
  const auto [index, kind] = GetParam();
  const Boundary& boundary = Boundaries()[static_cast<size_t>(index)];
  SCOPED_TRACE(boundary.name);
  bool secondRan = false;
  boundary.run([kind = kind] { Throw(kind); }, [&] { secondRan = true; }, [this](int n) { Frames(n); });
  EXPECT_TRUE(secondRan);
  const std::string expected =
      std::string(boundary.logged) +
      (kind == Kind::Standard ? "boom" : "an exception that is not a std::exception");
  EXPECT_EQ(LogCount(LogLevel::Error, expected), 1);
  // The frame loop goes on afterwards.
  Frames(2);
  EXPECT_EQ(LogCount(LogLevel::Error, boundary.logged), 1);
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<int, Kind>>& info) {
  static const char* const names[] = {"DelayedCall", "MainThreadQueue", "BeforeFirstScene",
                                      "AfterFirstScene"};
  return std::string(names[std::get<0>(info.param)]) +
         (std::get<1>(info.param) == Kind::Standard ? "StdException" : "OtherType");
}

INSTANTIATE_TEST_SUITE_P(EveryBoundary, FrameBoundaryTest,
                         ::testing::Combine(::testing::Range(0, 4),
                                            ::testing::Values(Kind::Standard, Kind::Other)),
                         CaseName);

class MainThreadCheckTest : public mvtest::WorldTest {
 protected:
  void TearDown() override {
    MainThread::SetAbortOffMainThread(false);
    WorldTest::TearDown();
  }
};

struct OffThreadCase {
  const char* logged;
  std::function<void()> act;
};

std::vector<OffThreadCase> OffThreadCases() {
  return {
      {"Making an engine object off the main thread", [] { GameObject::Create("made elsewhere"); }},
      {"Raising an event off the main thread",
       [] {
         Signal<int> signal;
         signal.Invoke(1);
       }},
      {"Completing a task off the main thread",
       [] {
         TaskCompletionSource<int> tcs;
         tcs.SetResult(3);
       }},
  };
}

TEST_F(MainThreadCheckTest, ObjectsEventsAndTasksTouchedFromAnotherThreadAreReported) {
  for (const OffThreadCase& c : OffThreadCases()) {
    SCOPED_TRACE(c.logged);
    engine::Log::ClearCaptured();
    c.act();  // on the main thread: nothing to report
    EXPECT_EQ(LogCount(c.logged), 0);
    std::thread(c.act).join();
    EXPECT_GE(LogCount(LogLevel::Error, c.logged), 1);  // an object with its transform is two
  }
}

TEST_F(MainThreadCheckTest, WhereAbortingIsOnAnOffThreadCallStopsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        engine::Log::SetEcho(true);
        MainThread::SetAbortOffMainThread(true);
        std::thread([] {
          Signal<> signal;
          signal.Invoke();
        }).join();
      },
      "Raising an event off the main thread");
}
