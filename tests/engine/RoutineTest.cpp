// Routines over deterministic frames: waits by seconds, frames and conditions; nesting; stopping.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/Behaviour.h"
#include "engine/time/IntervalTimer.h"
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
  Routine Every(double seconds, bool realtime, int* ticks) {
    for (;;) {
      if (realtime)
        co_await WaitForSecondsRealtime{seconds};
      else
        co_await WaitForSeconds{seconds};
      ++*ticks;
    }
  }
  // A wait that does not follow a timed one straight away starts from now.
  Routine PauseBetween(int* ticks) {
    for (;;) {
      co_await WaitForSeconds{1};
      ++*ticks;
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

TEST_F(RoutineTest, TimedWaitsHandTheLeftoverOnToTheNextWait) {
  struct Case {
    const char* name;
    bool realtime;
    bool pause;  // a frame wait between the timed ones drops the leftover
    int ticks;   // after 40 frames of 0.3 s
  };
  for (const Case c : {Case{"scaled", false, false, 12}, Case{"real time", true, false, 12},
                       Case{"frame between", false, true, 8}}) {
    SCOPED_TRACE(c.name);
    int ticks = 0;
    RoutineHandle h =
        host->StartCoroutine(c.pause ? host->PauseBetween(&ticks) : host->Every(1, c.realtime, &ticks));
    for (int i = 0; i < 40; ++i) Step(0.3f);
    EXPECT_EQ(ticks, c.ticks);
    host->StopCoroutine(h);
  }
}

TEST_F(RoutineTest, AfterALongFrameATimedLoopCatchesUpOnePeriodAFrame) {
  int ticks = 0;
  host->StartCoroutine(host->Every(1, false, &ticks));
  Step(3.5f);
  EXPECT_EQ(ticks, 1);
  Step(0.01f);
  Step(0.01f);
  EXPECT_EQ(ticks, 3);
  Step(0.01f);
  EXPECT_EQ(ticks, 3);  // caught up: the next is due at 4 s
  for (int i = 0; i < 49; ++i) Step(0.01f);
  EXPECT_EQ(ticks, 4);
}

namespace {
// Logs its name into a shared frame log each time its wait ends.
class Logger : public Behaviour {
  MV_OBJECT(Logger, Behaviour, "Tests.RoutineLogger")
 public:
  std::vector<std::string>* log = nullptr;
  Routine Every(double seconds, bool realtime) {
    for (;;) {
      if (realtime)
        co_await WaitForSecondsRealtime{seconds};
      else
        co_await WaitForSeconds{seconds};
      log->push_back(gameObject()->name());
    }
  }
  Routine EachFrame() {
    for (;;) {
      co_await NextFrame{};
      log->push_back(gameObject()->name());
    }
  }
};
}  // namespace

// Routines waiting for a time sleep until it; what happens to them or to time meanwhile must come out as
// if they had been asked every frame: the same frames, in start order beside the awake ones.
TEST_F(RoutineTest, RoutinesAsleepUntilATimeWakeAsIfAskedEveryFrame) {
  struct Case {
    const char* name;
    std::function<void(Logger* scaled)> disturb;  // after frame 4, while "scaled" sleeps
    float fifthFrame;                             // the length of frame 5
    std::vector<std::string> frames;              // what each of frames 1..12 logged
    size_t running;                               // routines left at the end
  };
  // Every frame is 1/8 s: "s" wakes every 2nd frame, "r" every 3rd.
  const std::vector<std::string> undisturbed = {"f", "s f", "f r", "s f", "f", "s f r",
                                                "f", "s f", "f r", "s f", "f", "s f r"};
  const std::vector<std::string> withoutS = {"f", "s f", "f r", "s f", "f", "f r",
                                             "f", "f",   "f r", "f",   "f", "f r"};
  const Case cases[] = {
      {"undisturbed", [](Logger*) {}, 0.125f, undisturbed, 3},
      {"stopped while asleep", [](Logger* s) { s->StopAllCoroutines(); }, 0.125f, withoutS, 2},
      {"its object deactivated while asleep, then active again",
       [](Logger* s) {
         s->gameObject()->SetActive(false);
         s->gameObject()->SetActive(true);
       },
       0.125f, withoutS, 2},
      {"its object destroyed while asleep", [](Logger* s) { DestroyImmediate(s->gameObject()); }, 0.125f,
       withoutS, 2},
      // Both fall behind and catch up one wait a frame.
      {"the clock jumps 5 s",
       [](Logger*) {},
       5.f,
       {"f", "s f", "f r", "s f", "s f r", "s f r", "s f r", "s f r", "s f r", "s f r", "s f r", "s f r"},
       3},
      {"time runs at half speed",
       [](Logger*) { Time::SetTimeScale(0.5f); },
       0.125f,
       {"f", "s f", "f r", "s f", "f", "f r", "f", "s f", "f r", "f", "f", "s f r"},
       3},
      {"time stands still", [](Logger*) { Time::SetTimeScale(0); }, 0.125f, withoutS, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    auto make = [&](const char* name) {
      auto* l = GameObject::Create(name)->AddComponent<Logger>();
      l->log = &log;
      return l;
    };
    // Started sleeping, awake, sleeping: the frames they share show the start order.
    Logger* scaled = make("s");
    Logger* awake = make("f");
    Logger* real = make("r");
    scaled->StartCoroutine(scaled->Every(0.25, false));
    awake->StartCoroutine(awake->EachFrame());
    real->StartCoroutine(real->Every(0.375, true));
    Ref<GameObject> scaledObject(scaled->gameObject());
    std::vector<std::string> frames;
    for (int frame = 1; frame <= 12; ++frame) {
      if (frame == 5) c.disturb(scaled);
      log.clear();
      Step(frame == 5 ? c.fifthFrame : 0.125f);
      std::string line;
      for (const auto& name : log) line += (line.empty() ? "" : " ") + name;
      frames.push_back(line);
    }
    EXPECT_EQ(frames, c.frames);
    Time::SetTimeScale(1);
    // A stopped or destroyed sleeper is gone, not merely passed over.
    EXPECT_EQ(Routines::Count(), c.running);
    if (scaledObject) DestroyImmediate(scaledObject.get());
    DestroyImmediate(awake->gameObject());
    DestroyImmediate(real->gameObject());
    EXPECT_EQ(Routines::Count(), 0u);
  }
}

TEST(IntervalTimerTest, ReportsEveryElapsedPeriodAndKeepsTheRest) {
  engine::IntervalTimer timer(1);
  int64_t ticks = 0;
  for (int i = 0; i < 40; ++i) ticks += timer.Advance(0.3);
  EXPECT_EQ(ticks, 12);
  EXPECT_NEAR(timer.leftover(), 0, 1e-9);
  EXPECT_EQ(timer.Advance(3.75), 3);  // one long step: all its periods at once
  EXPECT_NEAR(timer.leftover(), 0.75, 1e-9);
  for (double bad : {-1.0, std::nan(""), std::numeric_limits<double>::infinity()})
    EXPECT_EQ(timer.Advance(bad), 0);
  EXPECT_NEAR(timer.leftover(), 0.75, 1e-9);
  timer.SetPeriod(0);  // refused: the period stays
  EXPECT_DOUBLE_EQ(timer.period(), 1);
  timer.SetPeriod(0.5);
  EXPECT_EQ(timer.Advance(0.25), 2);
  EXPECT_EQ(timer.Advance(1e300), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(timer.leftover(), 0);
}
