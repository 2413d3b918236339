// Tweens stepped by explicit deltas: eases, value types, sequence timing at many step sizes, loops, kills,
// links, unscaled time, and callbacks that change the tween world while it is being stepped.
#include "engine/time/Tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/io/Log.h"

using namespace engine;

namespace {

using Events = std::vector<std::string>;

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tweens::Reset();
    Log::SetEcho(false);
    Log::StartCapture();
  }
  void TearDown() override {
    Tweens::Reset();
    Log::StopCapture();
    Log::SetEcho(true);
  }

  static void Step(float dt, int times = 1) {
    for (int i = 0; i < times; ++i) Tweens::Update(dt, dt);
  }
  static Tween Move(float& v, float end, float duration) {
    return Tweens::To([&v] { return v; }, [&v](float n) { v = n; }, end, duration).SetEase(Ease::Linear);
  }
  std::function<void()> Note(std::string what) {
    return [this, what] { events.push_back(what); };
  }
  // Records "<name> start" and "<name> done".
  Tween Noted(Tween t, const std::string& name) {
    return t.OnStart(Note(name + " start")).OnComplete(Note(name + " done"));
  }
  // Every way of placing an item; the comments give where each one ends up.
  Sequence Layout() {
    return Tweens::Sequence()
        .Append(Noted(Move(x, 1, 1), "a"))             // 0.5 .. 1.5 after the prepend
        .Join(Noted(Move(y, 1, 0.5f), "b"))            // 0.5 .. 1
        .AppendCallback(Note("cb 1.5"))                // 1.5
        .AppendInterval(0.5f)                          // up to 2
        .Append(Noted(Move(x, 2, 1), "c"))             // 2 .. 3, from where a left x
        .Insert(0.25f, Noted(Move(z, 1, 0.25f), "d"))  // 0.75 .. 1
        .InsertCallback(2, Note("cb 2.5"))             // 2.5
        .PrependInterval(0.5f);
  }

  float x = 0, y = 0, z = 0;
  Events events;
};

// ---------------------------------------------------------------------------------------------------------
// Eases.

struct EasePoint {
  Ease ease;
  float t;
  float expected;
};

TEST(EaseTest, ValuesAtChosenPoints) {
  const EasePoint points[] = {
      {Ease::Linear, 0.5f, 0.5f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::Unset, 0.5f, 0.75f},  // the default is OutQuad
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InOutCubic, 0.75f, 0.9375f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InSine, 0.5f, 1 - std::sqrt(0.5f)},
      {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
      {Ease::InBack, 0.5f, 2.70158f / 8 - 1.70158f / 4},
      {Ease::OutElastic, 0.5f, 1.015625f},    // 2^-5 * sin(150 degrees) + 1
      {Ease::InOutBack, 0.25f, -0.0996818f},  // its own, larger overshoot constant (1.70158 * 1.525)
      {Ease::OutBounce, 0.2f, 0.3025f},       // one point on each of the four arcs
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::OutBounce, 0.8f, 0.94f},
      {Ease::OutBounce, 0.95f, 0.98453125f},
      {Ease::InBounce, 0.5f, 0.234375f},
  };
  for (const EasePoint& p : points) {
    EXPECT_NEAR(Evaluate(p.ease, p.t), p.expected, 1e-5f)
        << "ease " << static_cast<int>(p.ease) << " at " << p.t;
  }
}

// The families' three shapes are tied by mirror identities, so one wrong constant or sign shows up here.
TEST(EaseTest, FamiliesAreMirrorImagesAndEveryEaseIsPinnedAtItsEnds) {
  struct Family {
    Ease in, out, inOut;
    bool inOutHalvesIn;  // Back and Elastic use their own constants for InOut
  };
  const Family families[] = {
      {Ease::InSine, Ease::OutSine, Ease::InOutSine, true},
      {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, true},
      {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, true},
      {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart, true},
      {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, true},
      {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo, true},
      {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc, true},
      {Ease::InBack, Ease::OutBack, Ease::InOutBack, false},
      {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, false},
      {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce, true},
  };
  for (const Family& f : families) {
    for (Ease e : {f.in, f.out, f.inOut}) {
      EXPECT_EQ(Evaluate(e, 0), 0.f) << static_cast<int>(e);
      EXPECT_EQ(Evaluate(e, 1), 1.f) << static_cast<int>(e);
    }
    for (float t : {0.1f, 0.3f, 0.45f, 0.7f, 0.9f}) {
      EXPECT_NEAR(Evaluate(f.in, t), 1 - Evaluate(f.out, 1 - t), 2e-5f) << static_cast<int>(f.in) << " " << t;
      EXPECT_NEAR(Evaluate(f.inOut, t), 1 - Evaluate(f.inOut, 1 - t), 2e-5f) << static_cast<int>(f.inOut);
      if (f.inOutHalvesIn && t < 0.5f) {
        EXPECT_NEAR(Evaluate(f.inOut, t), Evaluate(f.in, 2 * t) / 2, 2e-5f) << static_cast<int>(f.inOut);
      }
    }
  }
}

TEST(EaseTest, BackAndElasticOvershoot) {
  float outBackMax = 0, inBackMin = 0, outElasticMax = 0;
  for (int i = 1; i < 100; ++i) {
    const float t = i / 100.f;
    outBackMax = std::max(outBackMax, Evaluate(Ease::OutBack, t));
    inBackMin = std::min(inBackMin, Evaluate(Ease::InBack, t));
    outElasticMax = std::max(outElasticMax, Evaluate(Ease::OutElastic, t));
  }
  EXPECT_NEAR(outBackMax, 1.1f, 0.005f);  // the 1.70158 constant gives a 10% overshoot
  EXPECT_NEAR(inBackMin, -0.1f, 0.005f);
  EXPECT_GT(outElasticMax, 1.3f);
}

// ---------------------------------------------------------------------------------------------------------
// Value tweens.

TEST_F(TweenTest, StartValueIsReadWhenTheTweenStartsAfterItsDelay) {
  Tween t = Move(x, 10, 1).SetDelay(0.5f).OnStart([&] {
    events.push_back("start");
    x += 2;  // OnStart comes just before the start values are read, so it may prepare the target
  });
  x = 4;  // changed after creation
  Step(0.25f);
  EXPECT_EQ(x, 4);  // still in the delay: untouched
  EXPECT_TRUE(events.empty());
  x = 6;       // changed during the delay: this is where it starts from
  Step(0.5f);  // 0.25 s of delay, then 0.25 s of tween
  EXPECT_FLOAT_EQ(x, 8.5f);
  EXPECT_EQ(events, Events{"start"});
  EXPECT_FLOAT_EQ(t.Elapsed(), 0.25f);
  EXPECT_FLOAT_EQ(t.ElapsedPercentage(), 0.25f);
  Step(2);
  EXPECT_EQ(x, 10);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, ValueTypesLerpPerComponentUnclampedAndIntsRoundHalfToEven) {
  int n = 0;
  Vector3 v;
  Color c = Color::Black();
  double d = 1;
  float f = 3.3f;
  Tweens::To([&] { return n; }, [&](int value) { n = value; }, 5, 1).SetEase(Ease::Linear);
  Tweens::To([&] { return v; }, [&](Vector3 value) { v = value; }, Vector3{2, -4, 8}, 1)
      .SetEase(Ease::Linear);
  Tweens::To([&] { return c; }, [&](Color value) { c = value; }, Color::White(), 1).SetEase(Ease::OutBack);
  Tweens::To([&] { return d; }, [&](double value) { d = value; }, 3.0, 1).SetEase(Ease::InQuad);
  Tweens::To([&] { return f; }, [&](float value) { f = value; }, 0.7f, 1);  // 3.3 + (0.7 - 3.3) * 1 != 0.7
  Step(0.5f);
  EXPECT_FLOAT_EQ(f, 3.3f - 2.6f * 0.75f);  // no ease set: OutQuad
  EXPECT_EQ(n, 2);                          // 2.5 rounds to the even neighbour
  EXPECT_EQ(v, (Vector3{1, -2, 4}));
  EXPECT_DOUBLE_EQ(d, 1.5);
  Step(0.25f);
  EXPECT_EQ(n, 4);        // 3.75
  EXPECT_GT(c.r, 1.05f);  // OutBack at 0.75 is past the end: the colour overshoots white
  EXPECT_EQ(c.r, c.g);
  EXPECT_EQ(c.a, 1);
  Step(0.25f);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(c, Color::White());  // lands exactly on the end
  EXPECT_EQ(f, 0.7f);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, FromGoesFromTheGivenValueToTheCurrentOne) {
  x = 2;
  Tweens::From([&] { return x; }, [&](float v) { x = v; }, 10.f, 1).SetEase(Ease::Linear);
  EXPECT_EQ(x, 2);  // nothing before the first update
  Step(0.25f);
  EXPECT_FLOAT_EQ(x, 8);
  Step(1);
  EXPECT_EQ(x, 2);
}

// ---------------------------------------------------------------------------------------------------------
// Sequences.

TEST_F(TweenTest, LeftoverOfAStepGoesToTheNextItemWhichStartsFromWhereTheFirstEnded) {
  for (float dt : {1.5f, 0.5f, 0.25f}) {
    Tweens::Reset();
    x = 0;
    events.clear();
    Tweens::Sequence().Append(Noted(Move(x, 1, 1), "a")).Append(Noted(Move(x, 3, 1), "b"));
    Step(dt, static_cast<int>(1.5f / dt));
    EXPECT_FLOAT_EQ(x, 2) << dt;  // b read 1 when it started and is half way to 3
    EXPECT_EQ(events, (Events{"a start", "a done", "b start"})) << dt;
  }
}

// One layout stepped at many sizes: the events come in time order and exactly once, whatever the step.
TEST_F(TweenTest, SequenceEventsComeInTimeOrderAtAnyStepSize) {
  const Events expected{"seq start", "a start", "b start", "d start", "b done", "d done",
                        "a done",    "cb 1.5",  "c start", "cb 2.5",  "c done", "seq done"};
  for (float dt : {0.125f, 0.25f, 0.5f, 0.75f, 1.5f, 100.f}) {
    Tweens::Reset();
    x = y = z = 0;
    events.clear();
    Sequence seq = Layout();
    seq.OnStart(Note("seq start")).OnComplete(Note("seq done"));
    EXPECT_FLOAT_EQ(seq.Duration(), 3) << dt;
    Step(dt, static_cast<int>(std::ceil(3 / dt)));
    EXPECT_EQ(events, expected) << "step " << dt;
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 1);
    EXPECT_EQ(z, 1);
    EXPECT_FALSE(seq.IsActive());
    Step(dt);
    EXPECT_EQ(events.size(), expected.size());
  }
}

TEST_F(TweenTest, SequenceItemsPlayWhereTheyWerePlaced) {
  struct Sample {
    float until;
    float x, y, z;
  };
  const Sample samples[] = {
      {0.5f, 0, 0, 0}, {0.75f, 0.25f, 0.5f, 0}, {1.25f, 0.75f, 1, 1}, {2.f, 1, 1, 1}, {2.25f, 1.25f, 1, 1},
  };
  Layout();
  float now = 0;
  for (const Sample& s : samples) {
    Step(s.until - now);
    now = s.until;
    EXPECT_FLOAT_EQ(x, s.x) << now;
    EXPECT_FLOAT_EQ(y, s.y) << now;
    EXPECT_FLOAT_EQ(z, s.z) << now;
  }
}

TEST_F(TweenTest, ItemDelayPlaysInsideItsSlot) {
  Sequence seq = Tweens::Sequence()
                     .Append(Move(x, 1, 1))
                     .Append(Move(y, 1, 1).SetDelay(0.5f))  // 1 .. 2.5, plays from 1.5
                     .Join(Move(z, 1, 0.5f));               // with y's slot, not its delayed start
  EXPECT_FLOAT_EQ(seq.Duration(), 2.5f);
  Step(1.25f);
  EXPECT_EQ(y, 0);
  EXPECT_FLOAT_EQ(z, 0.5f);
  Step(0.75f);
  EXPECT_FLOAT_EQ(y, 0.5f);
}

TEST_F(TweenTest, SequenceEaseBendsItsClock) {
  Tweens::Sequence().Append(Move(x, 1, 1)).Append(Move(y, 1, 1)).SetEase(Ease::InQuad);
  Step(1);
  EXPECT_FLOAT_EQ(x, 0.5f);  // 2 * InQuad(0.5) = 0.5 s into the items
  Step(0.5f);
  EXPECT_FLOAT_EQ(x, 1);
  EXPECT_FLOAT_EQ(y, 0.125f);  // 2 * InQuad(0.75) = 1.125 s
}

TEST_F(TweenTest, NestedSequencePlaysItsLoopsInsideItsParent) {
  Sequence inner = Tweens::Sequence().Append(Move(x, 1, 1)).AppendCallback(Note("inner"));
  inner.SetLoops(2);
  Sequence outer = Tweens::Sequence().Append(inner).Append(Move(y, 1, 0.5f));
  EXPECT_FLOAT_EQ(outer.Duration(), 2.5f);
  EXPECT_EQ(Tweens::ActiveCount(), 1);  // the items belong to it
  Step(1.5f);
  EXPECT_FLOAT_EQ(x, 0.5f);  // second loop of the inner sequence
  EXPECT_EQ(events, Events{"inner"});
  Step(0.75f);
  EXPECT_EQ(x, 1);
  EXPECT_FLOAT_EQ(y, 0.5f);
  EXPECT_EQ(events, (Events{"inner", "inner"}));
  outer.SetLoops(2);  // a running sequence may change its loop count
  Step(1.25f);        // into the second outer loop: the inner sequence runs twice more from its start
  EXPECT_FLOAT_EQ(x, 1);
  EXPECT_EQ(y, 0);  // back to its start value
  EXPECT_EQ(events.size(), 3u);
}

TEST_F(TweenTest, YoyoSequenceSetsValuesBackWithoutFiringItemCallbacks) {
  Sequence seq = Tweens::Sequence().Append(Move(x, 1, 1)).AppendCallback(Note("cb")).Append(Move(y, 1, 1));
  seq.SetLoops(3, LoopType::Yoyo).OnStepComplete(Note("step"));
  Step(3.5f);  // backwards, half way through the first item
  EXPECT_FLOAT_EQ(x, 0.5f);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(events, (Events{"cb", "step"}));
  Step(1.75f);  // forwards again, into the second item
  EXPECT_EQ(x, 1);
  EXPECT_FLOAT_EQ(y, 0.25f);
  EXPECT_EQ(events, (Events{"cb", "step", "step", "cb"}));
}

TEST_F(TweenTest, SequenceRefusesChangesOnceStartedAndTweensThatAlreadyRun) {
  Tween running = Move(y, 1, 1);
  Sequence seq = Tweens::Sequence().Append(Move(x, 1, 1));
  Step(0.25f);
  seq.Append(Move(z, 1, 1));
  Tweens::Sequence().Append(running);
  EXPECT_EQ(Log::CountCaptured(LogLevel::Warning, "Sequence.Append ignored"), 2);
  EXPECT_FLOAT_EQ(seq.Duration(), 1);
  float w = 0;
  Sequence once = Tweens::Sequence().Append(Move(w, 1, 1).SetLoops(-1));
  EXPECT_FLOAT_EQ(once.Duration(), 1);  // nothing inside a sequence may loop forever
  Step(0.25f);
  EXPECT_FLOAT_EQ(y, 0.5f);  // both refused tweens still play on their own
  EXPECT_FLOAT_EQ(z, 0.25f);
}

// ---------------------------------------------------------------------------------------------------------
// Loops.

struct LoopCase {
  LoopType type;
  int loops;
  float step;
  int steps;
  float x;
  int stepCompletes;
  bool complete;
};

TEST_F(TweenTest, LoopsRestartYoyoAndIncrementAcrossAnyNumberOfLoopsPerStep) {
  const LoopCase cases[] = {
      {LoopType::Restart, 3, 0.5f, 3, 0.5f, 1, false},
      {LoopType::Restart, 3, 2.5f, 1, 0.5f, 2, false},
      {LoopType::Restart, 3, 0.5f, 2, 1.f, 1, false},  // landing on a loop end shows the end
      {LoopType::Restart, 3, 10.f, 1, 1.f, 3, true},
      {LoopType::Yoyo, 2, 1.5f, 1, 0.5f, 1, false},
      {LoopType::Yoyo, 2, 0.25f, 7, 0.25f, 1, false},
      {LoopType::Yoyo, 3, 2.25f, 1, 0.25f, 2, false},
      {LoopType::Yoyo, 2, 10.f, 1, 0.f, 2, true},
      {LoopType::Incremental, 3, 1.5f, 1, 1.5f, 1, false},
      {LoopType::Incremental, 3, 0.75f, 3, 2.25f, 2, false},
      {LoopType::Incremental, 3, 10.f, 1, 3.f, 3, true},
  };
  for (const LoopCase& c : cases) {
    Tweens::Reset();
    x = 0;
    int stepCompletes = 0, completes = 0;
    Move(x, 1, 1).SetLoops(c.loops, c.type).OnStepComplete([&] { ++stepCompletes; }).OnComplete([&] {
      ++completes;
    });
    Step(c.step, c.steps);
    const std::string where = "type " + std::to_string(static_cast<int>(c.type)) + " step " +
                              std::to_string(c.step) + " x" + std::to_string(c.steps);
    EXPECT_FLOAT_EQ(x, c.x) << where;
    EXPECT_EQ(stepCompletes, c.stepCompletes) << where;
    EXPECT_EQ(completes, c.complete ? 1 : 0) << where;
    EXPECT_EQ(Tweens::ActiveCount(), c.complete ? 0 : 1) << where;
  }
}

TEST_F(TweenTest, InfiniteLoopsRunUntilKilledAndCompleteFinishesTheCurrentLoop) {
  int stepCompletes = 0;
  Tween t = Move(x, 1, 1).SetLoops(-1).OnStepComplete([&] { ++stepCompletes; }).OnKill(Note("kill"));
  t.OnComplete(Note("complete"));
  EXPECT_EQ(t.Duration(), std::numeric_limits<float>::infinity());
  Step(10.25f);
  EXPECT_EQ(stepCompletes, 10);
  EXPECT_FLOAT_EQ(x, 0.25f);
  EXPECT_EQ(t.CompletedLoops(), 10);
  EXPECT_FLOAT_EQ(t.ElapsedPercentage(), 0.25f);
  t.Kill();
  EXPECT_EQ(events, Events{"kill"});
  EXPECT_FALSE(t.IsActive());
  Step(0.5f);
  EXPECT_FLOAT_EQ(x, 0.25f);

  events.clear();
  Tween yoyo = Move(y, 1, 1).SetLoops(-1, LoopType::Yoyo).OnComplete(Note("complete"));
  Step(1.5f);
  yoyo.Complete();  // ends the backward loop it is in
  EXPECT_EQ(y, 0);
  EXPECT_EQ(events, Events{"complete"});
  EXPECT_FALSE(yoyo.IsActive());
}

// ---------------------------------------------------------------------------------------------------------
// Ending tweens.

TEST_F(TweenTest, KillWithOrWithoutCompletingASequence) {
  struct Case {
    bool complete;
    float x;
    Events events;
  };
  const Case cases[] = {
      {false, 0.5f, {"a kill", "kill"}},
      {true, 2.f, {"a done", "cb", "b start", "b done", "seq done", "a kill", "kill"}},
  };
  for (const Case& c : cases) {
    Tweens::Reset();
    x = 0;
    events.clear();
    Sequence seq = Tweens::Sequence()
                       .Append(Noted(Move(x, 1, 1), "a").OnKill(Note("a kill")))
                       .AppendCallback(Note("cb"))
                       .Append(Noted(Move(x, 2, 1), "b"));
    seq.OnComplete(Note("seq done")).OnKill(Note("kill")).SetAutoKill(false);  // Kill kills regardless
    Step(0.5f);
    events.clear();
    seq.Kill(c.complete);
    EXPECT_FLOAT_EQ(x, c.x) << c.complete;
    EXPECT_EQ(events, c.events) << c.complete;
    EXPECT_FALSE(seq.IsActive());
    Step(1);
    EXPECT_FLOAT_EQ(x, c.x);  // nothing more happens
  }
}

TEST_F(TweenTest, KillById) {
  float untagged = 0;
  Move(untagged, 1, 1);
  Move(x, 1, 1).SetId("a");
  Move(y, 1, 1).SetId("a");
  Tween b = Move(z, 1, 1).SetId("b");
  Step(0.5f);
  EXPECT_EQ(Tweens::Kill("missing"), 0);
  EXPECT_EQ(Tweens::Kill(""), 0);
  EXPECT_EQ(Tweens::Kill("a", true), 2);
  EXPECT_EQ(x, 1);  // completed: final values
  EXPECT_EQ(y, 1);
  EXPECT_FALSE(Tweens::IsTweening("a"));
  EXPECT_TRUE(Tweens::IsTweening("b"));
  EXPECT_FALSE(Tweens::IsTweening(""));
  EXPECT_EQ(Tweens::ActiveCount(), 2);
  EXPECT_EQ(Tweens::Kill("b"), 1);
  EXPECT_FLOAT_EQ(z, 0.5f);  // killed where it was
  EXPECT_FALSE(b.IsActive());
  EXPECT_EQ(Tweens::ActiveCount(), 1);
  EXPECT_EQ(Tweens::KillAll(), 1);
  EXPECT_FLOAT_EQ(untagged, 0.5f);
}

TEST_F(TweenTest, DeadLinkKillsQuietlyWithoutTouchingTheTarget) {
  bool alive = true;
  int sets = 0;
  Tweens::To([&] { return x; },
             [&](float v) {
               x = v;
               ++sets;
             },
             1.f, 1)
      .SetEase(Ease::Linear)
      .SetLink([&] { return alive; })
      .OnComplete(Note("complete"))
      .OnKill(Note("kill"));
  Step(0.5f);
  const int setsBefore = sets;
  alive = false;
  Step(0.25f);
  EXPECT_EQ(sets, setsBefore);
  EXPECT_FLOAT_EQ(x, 0.5f);
  EXPECT_EQ(events, Events{"kill"});
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, DeadLinkInsideASequenceDropsOnlyThatItem) {
  bool alive = false;
  Sequence seq = Tweens::Sequence()
                     .Append(Move(x, 1, 1).SetLink([&] { return alive; }).OnKill(Note("a kill")))
                     .Append(Move(y, 1, 1))
                     .OnComplete(Note("seq done"));
  Step(1.5f);
  EXPECT_EQ(x, 0);
  EXPECT_FLOAT_EQ(y, 0.5f);
  Step(1);
  EXPECT_EQ(events, (Events{"a kill", "seq done"}));
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, HandlesOfEndedTweensAreInert) {
  Tween ended = Move(x, 1, 1);
  Step(1);
  for (Tween t : {ended, Tween{}}) {
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_FALSE(t.IsComplete());
    EXPECT_EQ(t.Elapsed(), 0);
    EXPECT_EQ(t.Duration(), 0);
    t.SetLoops(3).OnComplete(Note("never")).Restart();
    t.Goto(0.5f);
    t.Complete();
  }
  Step(1);
  EXPECT_EQ(x, 1);
  EXPECT_TRUE(events.empty());
}

// ---------------------------------------------------------------------------------------------------------
// Time sources and control.

TEST_F(TweenTest, UnscaledTweensAndDelayedCallsFollowTheUnscaledDelta) {
  Move(x, 1, 1);
  Move(y, 1, 1).SetUpdate(true);
  Tweens::DelayedCall(0.75f, Note("scaled call"));
  Tweens::DelayedCall(0.75f, Note("unscaled call"), true);
  Tweens::Update(0, 0.5f);  // a paused game: only unscaled time passes
  EXPECT_EQ(x, 0);
  EXPECT_FLOAT_EQ(y, 0.5f);
  Tweens::Update(0.25f, 0.25f);
  EXPECT_FLOAT_EQ(x, 0.25f);
  EXPECT_FLOAT_EQ(y, 0.75f);
  EXPECT_EQ(events, Events{"unscaled call"});
  Tweens::Update(0.5f, 0);
  EXPECT_EQ(events, (Events{"unscaled call", "scaled call"}));
}

TEST_F(TweenTest, DelayedCallFiresOnceWhenItsTimeIsReachedUnlessKilled) {
  int calls = 0;
  Tween call = Tweens::DelayedCall(0.3f, [&] { ++calls; });
  Tween killed = Tweens::DelayedCall(0.3f, Note("killed call"));
  Step(0.25f);
  EXPECT_EQ(calls, 0);
  killed.Kill();
  Step(0.25f);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(call.IsActive());
  Step(1, 3);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(events.empty());
}

TEST_F(TweenTest, RestartGotoPauseAndPlay) {
  Tween t = Move(x, 1, 1).SetAutoKill(false).OnStart(Note("start")).OnComplete(Note("done"));
  Step(2);
  EXPECT_TRUE(t.IsActive());
  EXPECT_TRUE(t.IsComplete());
  EXPECT_FALSE(t.IsPlaying());
  t.Restart();
  EXPECT_EQ(x, 0);
  x = 0.25f;  // start values are kept, not read again
  Step(0.5f);
  EXPECT_FLOAT_EQ(x, 0.5f);
  EXPECT_EQ(events, (Events{"start", "done", "start"}));
  t.Goto(0.75f);  // silent, and paused
  EXPECT_FLOAT_EQ(x, 0.75f);
  Step(0.5f);
  EXPECT_FLOAT_EQ(x, 0.75f);
  t.Play();
  Step(0.125f);
  EXPECT_FLOAT_EQ(x, 0.875f);
  t.Pause();
  Step(1);
  EXPECT_FLOAT_EQ(t.Elapsed(), 0.875f);
  t.Play();
  Step(1);
  EXPECT_EQ(events, (Events{"start", "done", "start", "done"}));
}

TEST_F(TweenTest, GotoInASequenceSkipsEarlierCallbacksAndArmsLaterOnes) {
  Sequence seq = Tweens::Sequence()
                     .Append(Move(x, 1, 1))
                     .AppendCallback(Note("cb 1"))
                     .Append(Move(x, 3, 1))
                     .AppendCallback(Note("cb 2"));
  seq.Goto(1.5f, true);
  EXPECT_FLOAT_EQ(x, 2);  // the second item reads the first one's end
  EXPECT_TRUE(events.empty());
  Step(1);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(events, Events{"cb 2"});
}

// ---------------------------------------------------------------------------------------------------------
// Callbacks that change the tween world during Update.

TEST_F(TweenTest, CallbackKillingItsOwnSequenceStopsItAtOnce) {
  Sequence seq = Tweens::Sequence();
  seq.Append(Noted(Move(x, 1, 1), "a"))
      .AppendCallback([seq] { seq.Kill(); })
      .Append(Noted(Move(x, 5, 1), "b"))
      .OnComplete(Note("seq done"))
      .OnKill(Note("kill"));
  Step(100);
  EXPECT_EQ(events, (Events{"a start", "a done", "kill"}));
  EXPECT_EQ(x, 1);
  EXPECT_FALSE(seq.IsActive());
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, TweensMadeOrKilledByCallbacksTakeEffectSafely) {
  Tween later;
  Move(x, 1, 1).OnComplete([&] {
    Move(y, 1, 1);
    later.Kill();  // due after this one in the same update: it must not advance any more
  });
  later = Move(z, 1, 1);
  Step(0.5f);
  Step(0.75f);      // the first completes a quarter second in
  EXPECT_EQ(y, 0);  // made during this update: first advances on the next
  EXPECT_FLOAT_EQ(z, 0.5f);
  Step(0.5f);
  EXPECT_FLOAT_EQ(y, 0.5f);
  EXPECT_FLOAT_EQ(z, 0.5f);
}

TEST_F(TweenTest, ResetFromACallbackDropsEverythingAndEndsTheUpdate) {
  float w = 0;
  Move(x, 1, 1)
      .OnComplete([&] {
        Tweens::Reset();
        Move(z, 1, 1);
        Move(w, 1, 1);
      })
      .OnKill(Note("kill"));
  Move(y, 1, 1);
  Step(1.5f);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 0);  // dropped before its turn
  EXPECT_EQ(z, 0);  // made during this update
  EXPECT_EQ(w, 0);
  EXPECT_TRUE(events.empty());  // dropped without callbacks
  EXPECT_EQ(Tweens::ActiveCount(), 2);
  Step(0.5f);
  EXPECT_FLOAT_EQ(z, 0.5f);
  EXPECT_FLOAT_EQ(w, 0.5f);
}

TEST_F(TweenTest, ControlFromAnOwnCallbackActsOnceTheStepIsDone) {
  Tween jumper = Move(y, 1, 1).SetLoops(3);
  jumper.OnStepComplete([jumper] { jumper.Goto(0.25f, true); });
  Step(1.5f);
  EXPECT_FLOAT_EQ(y, 0.25f);  // exactly where it was sent: the rest of the step was used up before
  EXPECT_EQ(jumper.CompletedLoops(), 0);

  int stepCompletes = 0;
  Tween t = Move(x, 1, 1).SetLoops(3).OnComplete(Note("done"));
  t.OnStepComplete([&, t] {
    if (++stepCompletes == 1) t.Complete();
  });
  Step(1.25f);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(stepCompletes, 3);  // every loop still ends once, in order
  EXPECT_EQ(events, Events{"done"});
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndKillsOnlyItsTween) {
  Tween bad = Move(x, 1, 1).OnUpdate([] { throw std::runtime_error("boom"); }).OnKill(Note("bad kill"));
  Tween good = Move(y, 1, 1);
  EXPECT_NO_THROW(Step(0.5f));
  EXPECT_EQ(Log::CountCaptured(LogLevel::Error, "boom"), 1);
  EXPECT_FALSE(bad.IsActive());
  EXPECT_EQ(events, Events{"bad kill"});
  Step(0.25f);
  EXPECT_FLOAT_EQ(x, 0.5f);
  EXPECT_FLOAT_EQ(y, 0.75f);
  EXPECT_TRUE(good.IsActive());
}

}  // namespace
