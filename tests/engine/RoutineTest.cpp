// Routines over deterministic frames: waits by seconds, frames and conditions; nesting; stopping.
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/time/Time.h"
#include "tests/support/World.h"

using namespace engine;

namespace {
class Host : public Behaviour {
  MV_OBJECT(Host, Behaviour, "Tests.RoutineHost")
 public:
  std::vector<std::string> log;
  bool flag = false;

  Routine Seconds() {
    log.push_back("begin@" + std::to_string(Time::frameCount()));
    co_await WaitForSeconds{1.0};
    log.push_back("1s@" + std::to_string(Time::frameCount()));
    co_await NextFrame{};
    log.push_back("next@" + std::to_string(Time::frameCount()));
    co_await WaitUntil{[this] { return flag; }};
    log.push_back("flag@" + std::to_string(Time::frameCount()));
  }
  Routine Child(int n) {
    for (int i = 0; i < n; ++i) co_await NextFrame{};
    log.push_back("child done@" + std::to_string(Time::frameCount()));
  }
  Routine Parent() {
    co_await Child(2);
    log.push_back("parent after@" + std::to_string(Time::frameCount()));
    co_await Child(0);  // ends at once: the parent goes straight on
    log.push_back("parent end@" + std::to_string(Time::frameCount()));
  }
  Routine Forever() {
    for (;;) {
      log.push_back("tick");
      co_await NextFrame{};
    }
  }
  Routine EndOfFrame() {
    co_await WaitForEndOfFrame{};
    log.push_back("eof@" + std::to_string(Time::frameCount()));
  }
};

class RoutineTest : public mvtest::WorldTest {
 protected:
  Host* host = nullptr;
  void SetUp() override {
    WorldTest::SetUp();
    host = GameObject::Create("host")->AddComponent<Host>();
  }
};
}  // namespace

TEST_F(RoutineTest, WaitsResumeInTheRightFrames) {
  host->StartCoroutine(host->Seconds());
  EXPECT_EQ(host->log, (std::vector<std::string>{"begin@0"}));  // runs at once up to its first wait
  Frames(9, 0.1f);                                              // 0.9 s
  EXPECT_EQ(host->log.size(), 1u);
  Frames(1, 0.1f);  // 1.0 s, frame 10
  Frames(1, 0.1f);
  Frames(3, 0.1f);
  EXPECT_EQ(host->log, (std::vector<std::string>{"begin@0", "1s@10", "next@11"}));
  host->flag = true;
  Step(0.1f);
  EXPECT_EQ(host->log.back(), "flag@15");
  EXPECT_EQ(Routines::Count(), 0u);
}

TEST_F(RoutineTest, NestedRoutineResumesItsCallerWhenItEnds) {
  host->StartCoroutine(host->Parent());
  Frames(3);
  EXPECT_EQ(host->log,
            (std::vector<std::string>{"child done@2", "parent after@2", "child done@2", "parent end@2"}));
}

TEST_F(RoutineTest, RoutinesStopWithTheirObjectAndOnRequest) {
  RoutineHandle h = host->StartCoroutine(host->Forever());
  Frames(2);
  EXPECT_EQ(host->log.size(), 3u);
  host->gameObject()->SetActive(false);  // deactivation stops routines
  host->gameObject()->SetActive(true);
  Frames(3);
  EXPECT_EQ(host->log.size(), 3u);
  EXPECT_FALSE(Routines::IsRunning(h));

  h = host->StartCoroutine(host->Forever());
  host->StopCoroutine(h);
  Frames(2);
  EXPECT_EQ(host->log.size(), 4u);

  host->StartCoroutine(host->Forever());
  Destroy(host->gameObject());
  Frames(3);
  EXPECT_EQ(Routines::Count(), 0u);
}

TEST_F(RoutineTest, EndOfFrameResumesInTheSameFrame) {
  Step();
  host->StartCoroutine(host->EndOfFrame());
  Step();
  EXPECT_EQ(host->log, (std::vector<std::string>{"eof@2"}));
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefusedWithALogLine) {
  host->gameObject()->SetActive(false);
  EXPECT_FALSE(host->StartCoroutine(host->Forever()));
  EXPECT_EQ(LogCount(LogLevel::Error, "inactive"), 1);
}
