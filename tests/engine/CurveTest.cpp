// Curves, gradients and the particle value types at chosen points, and their file forms.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/render/AnimationCurve.h"
#include "engine/render/Gradient.h"
#include "engine/render/MinMaxCurve.h"

using namespace engine;

namespace {

// As a tangent, infinity marks a step: the segment holds its left key's value instead of being
// interpolated.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Takes the curve by value, so one shared curve can appear in several cases with different wrap
// modes and stay unchanged itself.
AnimationCurve Wrapped(AnimationCurve c, WrapMode pre, WrapMode post) {
  c.preWrapMode = pre;
  c.postWrapMode = post;
  return c;
}

// Reads `json` into a fresh T through the field visitor, as a scene or asset file would.
template <class T> T Read(const std::string& json) {
  JsonDocument doc;
  // A parse failure is recorded but does not stop the helper, because the fatal ASSERT form cannot
  // be used in a function that returns a value.
  EXPECT_TRUE(Json::Parse(json, doc));
  T out;
  FieldVisitor v(FieldVisitor::Mode::Read, doc, doc.GetAllocator(), nullptr);
  out.Fields(v);
  return out;
}

// Goes through text and not just the document, so the writer and parser are covered too, including
// values such as Infinity. The parameter is not const because the same Fields method serves
// reading and writing.
template <class T> T RoundTrip(T& value) {
  JsonDocument doc;
  FieldVisitor w(FieldVisitor::Mode::Write, doc, doc.GetAllocator(), nullptr);
  value.Fields(w);
  return Read<T>(Json::Write(doc));
}

struct CurveCase {
  const char* what;
  AnimationCurve curve;
  float time;
  float expected;
};

}  // namespace

TEST(AnimationCurveTest, EvaluatesAtChosenPoints) {
  const AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
  // Both ends are flat, so the curve is 3s² - 2s³. At s = 0.25 that is 0.1875 - 0.03125 = 0.15625.
  const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  // (0, 0) leaving with slope 2 into a flat (1, 1): h10 and h01 at s = 0.5 give 0.125 * 2 + 0.5.
  const AnimationCurve tangents({Keyframe(0, 0, 0, 2), Keyframe(1, 1, 0, 0)});
  // The left key's outgoing tangent is infinite, so 1 holds right up to time 1, where the value
  // jumps to 5.
  const AnimationCurve step({Keyframe(0, 1, 0, kInf), Keyframe(1, 5)});
  // Slope 2 at both ends of the segment from (1, 1) to (3, 5) makes it straight, so time 2 gives
  // 3. The segment is two units long, which catches tangents not scaled by its length.
  const AnimationCurve three({Keyframe(0, 0, 1, 1), Keyframe(1, 1, 2, 2), Keyframe(3, 5, 2, 2)});
  // The wrapped cases use the line that rises 2 per unit over times 0 to 2. Looping takes 3 to
  // time 1 and -0.5 to 1.5, giving 2 and 3. Ping-pong folds 3.5 back to 4 - 3.5 = 0.5 and mirrors
  // -0.5 to 0.5, giving 1 both times.
  const std::vector<CurveCase> cases = {
      {"no keys", AnimationCurve(), 3, 0},
      {"one key holds everywhere", AnimationCurve({Keyframe(2, 7)}), -5, 7},
      {"linear start", line, 0, 0},
      {"linear inside", line, 0.5f, 1},
      {"linear end", line, 2, 4},
      {"linear clamps before", line, -1, 0},
      {"linear clamps after", line, 3, 4},
      {"constant", AnimationCurve::Constant(0, 1, 7), 0.3f, 7},
      {"ease midpoint", ease, 0.5f, 0.5f},
      {"ease quarter", ease, 0.25f, 0.15625f},
      {"hermite tangents", tangents, 0.5f, 0.75f},
      {"infinite tangent holds the left key", step, 0.99f, 1},
      {"step reaches the right key", step, 1, 5},
      {"second segment of three keys", three, 2, 3},
      {"loop after", Wrapped(line, WrapMode::Clamp, WrapMode::Loop), 3, 2},
      {"loop before", Wrapped(line, WrapMode::Loop, WrapMode::Clamp), -0.5f, 3},
      {"ping-pong after, on the way back", Wrapped(line, WrapMode::Clamp, WrapMode::PingPong), 3.5f, 1},
      {"ping-pong before", Wrapped(line, WrapMode::PingPong, WrapMode::Clamp), -0.5f, 1},
      {"clamp-forever after", Wrapped(line, WrapMode::Clamp, WrapMode::ClampForever), 9, 4},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f) << c.what;
}

TEST(AnimationCurveTest, FactoriesWithEqualTimesMakeOneKey) {
  // Two keys at one time would break the rule that times are unique and leave a slope divided by
  // zero. The first value is kept, so the curve is 2 everywhere.
  EXPECT_EQ(AnimationCurve::Linear(1, 2, 1, 5).length(), 1);
  EXPECT_EQ(AnimationCurve::EaseInOut(1, 2, 1, 5).length(), 1);
  EXPECT_EQ(AnimationCurve::Linear(1, 2, 1, 5).Evaluate(0), 2);
}

TEST(AnimationCurveTest, KeysStaySortedAndTimesStayUnique) {
  AnimationCurve c;
  // AddKey returns the index where the key landed after sorting, or -1 when its time is taken, in
  // which case the existing key stays.
  EXPECT_EQ(c.AddKey(Keyframe(2, 20)), 0);
  EXPECT_EQ(c.AddKey(Keyframe(0, 0)), 0);
  EXPECT_EQ(c.AddKey(Keyframe(1, 10)), 1);
  EXPECT_EQ(c.AddKey(Keyframe(1, 99)), -1);
  EXPECT_EQ(c.length(), 3);
  // Times 0, 1, 2 become 1, 2, 3, so the moved key's index changes from 0 to 2. Indices held from
  // before a move may therefore name another key.
  EXPECT_EQ(c.MoveKey(0, Keyframe(3, 30)), 2);  // the first key moves to the end
  EXPECT_EQ(c.MoveKey(0, Keyframe(2, 0)), -1);  // onto another key's time
  EXPECT_EQ(c[0].time, 1);
  EXPECT_EQ(c[2].value, 30);
  // Removes the key at time 2. The next call names an index past the end and is ignored.
  c.RemoveKey(1);
  c.RemoveKey(7);
  EXPECT_EQ(c.length(), 2);
  EXPECT_NEAR(c.Evaluate(2), 20, 1e-5f);  // flat keys (1, 10) and (3, 30) meet halfway at the middle
}

TEST(AnimationCurveTest, FileFormSortsKeysAndKeepsInfiniteTangents) {
  // The keys are listed backwards on purpose, since evaluation relies on sorted times. The
  // infinite tangent must survive reading for the value at 0.5 to stay 1.
  auto c = Read<AnimationCurve>(
      R"({"keys": [{"time": 1, "value": 5}, {"time": 0, "value": 1, "outTangent": Infinity}],
          "postWrapMode": 2})");
  ASSERT_EQ(c.length(), 2);
  EXPECT_EQ(c[0].time, 0);
  EXPECT_EQ(c.postWrapMode, WrapMode::Loop);
  EXPECT_EQ(c.Evaluate(0.5f), 1);
  EXPECT_EQ(RoundTrip(c), c);
}

TEST(GradientTest, EvaluatesColourAndAlphaKeysSeparately) {
  // Three colour keys and two alpha keys with different times. At 0.25 the colour is halfway from
  // red to green, but alpha is a quarter of the way from 1 to 0, giving 0.75. Times outside 0 to 1
  // hold the end keys.
  Gradient g({{Color(1, 0, 0), 0}, {Color(0, 1, 0), 0.5f}, {Color(0, 0, 1), 1}}, {{1, 0}, {0, 1}});
  struct Case {
    float time;
    Color expected;
  };
  const std::vector<Case> cases = {
      {0, {1, 0, 0, 1}},
      {0.25f, {0.5f, 0.5f, 0, 0.75f}},
      {0.75f, {0, 0.5f, 0.5f, 0.25f}},
      {1, {0, 0, 1, 0}},
      {-3, {1, 0, 0, 1}},
      {4, {0, 0, 1, 0}},
  };
  for (const auto& c : cases) {
    Color got = g.Evaluate(c.time);
    EXPECT_NEAR(got.r, c.expected.r, 1e-6f) << c.time;
    EXPECT_NEAR(got.g, c.expected.g, 1e-6f) << c.time;
    EXPECT_NEAR(got.b, c.expected.b, 1e-6f) << c.time;
    EXPECT_NEAR(got.a, c.expected.a, 1e-6f) << c.time;
  }
  // Fixed mode does not blend. At 0.25 the next colour key is green at 0.5, while the next alpha
  // key is the one at 1, with alpha 0.
  g.mode = GradientMode::Fixed;
  EXPECT_EQ(g.Evaluate(0.25f), Color(0, 1, 0, 0));  // the next keys' values
  EXPECT_EQ(g.Evaluate(0.5f), Color(0, 1, 0, 0));   // a key's own time gives that key
}

TEST(GradientTest, WithoutKeysIsOpaqueWhiteAndFileFormSorts) {
  EXPECT_EQ(Gradient().Evaluate(0.3f), Color::White());
  // Colours may be hex text or arrays, and the keys are sorted on reading. The single alpha key
  // holds 0.5 for the whole range.
  auto g = Read<Gradient>(
      R"({"colorKeys": [{"color": "#0000FF", "time": 1}, {"color": [1, 0, 0], "time": 0}],
          "alphaKeys": [{"alpha": 0.5, "time": 0}]})");
  EXPECT_EQ(g.colorKeys().front().color, Color(1, 0, 0));
  EXPECT_EQ(g.Evaluate(0.5f), Color(0.5f, 0, 0.5f, 0.5f));
  EXPECT_EQ(RoundTrip(g), g);
}

TEST(MinMaxCurveTest, ModesPickBetweenTheirValues) {
  // The first argument is the time and the second picks between the minimum and maximum. A single
  // constant ignores both; for 2 and 6 a pick of 0.25 gives 2 + 4 * 0.25 = 3.
  EXPECT_EQ(MinMaxCurve(3.f).Evaluate(0.7f, 0.1f), 3);
  EXPECT_EQ(MinMaxCurve(2, 6).Evaluate(0, 0.25f), 3);
  EXPECT_EQ(MinMaxCurve(2, 6).Evaluate(0), 6);  // no pick: the max
  // The leading number multiplies what the curve gives: 10 * 0.3 = 3.
  EXPECT_NEAR(MinMaxCurve(10, AnimationCurve::Linear(0, 0, 1, 1)).Evaluate(0.3f), 3, 1e-5f);
  MinMaxCurve two(2, AnimationCurve::Constant(0, 1, 1), AnimationCurve::Constant(0, 1, 3));
  EXPECT_EQ(two.Evaluate(0.5f, 0.5f), 4);  // (1 + 3) / 2, times 2
  EXPECT_EQ(MinMaxGradient(Color(0, 0, 0), Color(1, 1, 1)).Evaluate(0, 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
}

TEST(MinMaxCurveTest, FileFormTakesShortNamesAndInfersTheMode) {
  EXPECT_EQ(Read<MinMaxCurve>(R"({"constant": 4})").Evaluate(0), 4);
  // No mode is given in the file, so it follows from which fields are present: a minimum and a
  // maximum mean two constants, and a lone curve or gradient selects that mode.
  auto twoConstants = Read<MinMaxCurve>(R"({"constantMin": 1, "constantMax": 3})");
  EXPECT_EQ(twoConstants.mode, ParticleSystemCurveMode::TwoConstants);
  EXPECT_EQ(twoConstants.Evaluate(0, 0.5f), 2);
  // A single key makes the curve 2 at any time, and the multiplier raises it to 6.
  auto curve = Read<MinMaxCurve>(R"({"curve": {"keys": [{"time": 0, "value": 2}]}, "curveMultiplier": 3})");
  EXPECT_EQ(curve.mode, ParticleSystemCurveMode::Curve);
  EXPECT_EQ(curve.Evaluate(0.5f), 6);
  auto gradient = Read<MinMaxGradient>(R"({"gradient": {"colorKeys": [{"color": "#FF0000", "time": 0}]}})");
  EXPECT_EQ(gradient.mode, ParticleSystemGradientMode::Gradient);
  EXPECT_EQ(gradient.Evaluate(0.5f), Color(1, 0, 0, 1));
  // The inferred mode has to come back from the written form as well, along with the minimum, or a
  // saved value would evaluate differently after loading.
  auto written = RoundTrip(twoConstants);
  EXPECT_EQ(written.mode, ParticleSystemCurveMode::TwoConstants);
  EXPECT_EQ(written.constantMin, 1);
}
