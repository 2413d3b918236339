// The hints that point the player at something: the pointing hand's appearance and gestures, the speech
// bubble's pivot, and the hold hint's tap count on a real hold button pressed through pointer events.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Animation.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransformUtility.h"
#include "foundation/HoldableButton.h"
#include "foundation/HoldableButtonHint.h"
#include "foundation/MessageModal.h"
#include "foundation/ModalInput.h"
#include "foundation/PointerHint.h"
#include "foundation/ProgressBubble.h"
#include "tests/support/ScreenTest.h"

namespace {

using Common::UI::HoldableButton;
using Common::UI::HoldableButtonHint;
using Common::UI::PointerHint;
using Common::UI::ProgressBubble;
using UI::Modals::MessageModal;

// Base for the hint tests, including the hold hint fixture further down. It supplies a world with
// the source assets and a modal input object, plus a builder for pointing hands whose gesture
// clips the test chooses by name.
class HintWidgetsTest : public mvtest::ScreenTest {
 protected:
  // The source tree's Resources folder is added as a further root, so the widgets can load the
  // game's own assets, and the modal input exists before a test makes its first widget.
  void SetUp() override {
    ScreenTest::SetUp();
    engine::Resources::AddRoot(std::string(MV_SOURCE_ASSETS) + "/Resources");
    engine::GameObject::Create("ModalInput")->AddComponent<Common::UI::ModalInput>();
  }
  // The clip has a name and a length of one second but no curves: the tests look at which clip
  // plays and not at what it moves.
  static engine::AnimationClip* Clip(const std::string& name) {
    auto* c = engine::DataAsset::Create<engine::AnimationClip>();
    c->SetName(name);
    c->SetLength(1);
    return c;
  }
  // A pointer with its own canvas and these gesture clips, made inactive so the clips are in place before
  // it wakes, as a template's are.
  PointerHint* MakePointer(const std::vector<std::string>& clips, bool activate = true) {
    engine::RectTransform* rt = AddRect("Pointer", {500, 900, 80, 80});
    engine::GameObject* go = rt->gameObject();
    go->SetActive(false);
    go->AddComponent<engine::Canvas>();
    auto* animation = go->AddComponent<engine::Animation>();
    // With automatic play off, a clip found playing was started by the hint and not by the
    // animation component itself.
    animation->SetPlayAutomatically(false);
    for (const auto& name : clips) animation->AddClip(Clip(name), name);
    auto* pointer = go->AddComponent<PointerHint>();
    if (activate) go->SetActive(true);
    return pointer;
  }
  // Reads x alone, taking the hints to scale evenly on their axes.
  static float ScaleOf(const engine::Component* c) { return c->transform()->localScale().x; }
};

TEST_F(HintWidgetsTest, APointerDisposedWhileShowingSnapsToFullSizeThenShrinksAway) {
  PointerHint* pointer = MakePointer({"HandTap", "HandPress"});
  Step();  // its set-up starts the show
  // Six frames are 0.1 s, which lands in the middle of the show.
  Frames(6);
  ASSERT_TRUE(pointer->IsAppearing());
  EXPECT_LT(ScaleOf(pointer), 1.f);
  // The reference turns false once the object is destroyed, which the raw pointer cannot tell. The
  // pointer is therefore read only while this reference still holds.
  engine::Ref<engine::GameObject> go(pointer->gameObject());
  pointer->Dispose();
  // The hide starts from the finished show: full size, at the angle the show was turning to.
  EXPECT_FLOAT_EQ(ScaleOf(pointer), 1.f);
  EXPECT_NEAR(pointer->transform()->localEulerAngles().z, 0.f, 1e-3);
  // Seven frames are about 0.12 s, less than half of the 0.25 s hide, so the hand is smaller but
  // still there.
  Frames(7);
  ASSERT_TRUE(go);
  EXPECT_LT(ScaleOf(pointer), 1.f);
  EXPECT_GT(ScaleOf(pointer), 0.f);
  Frames(9);  // 16 frames of 1/60 s: past 0.25 s
  EXPECT_FALSE(go);
}

TEST_F(HintWidgetsTest, APointerPlacedAsItIsMadePopsInFromAboveThePlacedAngle) {
  PointerHint* pointer = MakePointer({"Tap"});
  // The last argument is the resting angle. The show starts 15 degrees above it, so 100 begins at
  // 115 and turns down to 100.
  pointer->Place(engine::Vector2{-175, -100}, engine::Vector2{1, 1}, 100.f);
  auto* rt = pointer->rectTransform();
  EXPECT_EQ(rt->anchorMin(), (engine::Vector2{1, 1}));
  EXPECT_EQ(rt->anchorMax(), (engine::Vector2{1, 1}));
  EXPECT_EQ(rt->anchoredPosition(), (engine::Vector2{-175, -100}));
  EXPECT_NEAR(pointer->transform()->localEulerAngles().z, 115.f, 1e-2);
  // Checked before a frame has run: placing must reset the scale itself, or the hand would flash
  // at full size.
  EXPECT_FLOAT_EQ(ScaleOf(pointer), 0.f);
  Step();  // its set-up shows it again, from the placed angle
  EXPECT_NEAR(pointer->transform()->localEulerAngles().z, 115.f, 1e-2);
  // 31 frames are a little over half a second, enough for the show to finish.
  Frames(31);
  EXPECT_FALSE(pointer->IsAppearing());
  EXPECT_NEAR(pointer->transform()->localEulerAngles().z, 100.f, 1e-2);
  EXPECT_FLOAT_EQ(ScaleOf(pointer), 1.f);
}

TEST_F(HintWidgetsTest, AnInactiveHintThatIsDisposedIsDestroyedAtOnce) {
  // The hint is left inactive, so no hide could play on it. Disposing must then destroy the object
  // directly, and one step is enough to see it gone.
  PointerHint* pointer = MakePointer({"Tap"}, false);
  engine::Ref<engine::GameObject> go(pointer->gameObject());
  pointer->Dispose();
  EXPECT_FALSE(pointer->IsAppearing());
  Step();
  EXPECT_FALSE(go);
}

TEST_F(HintWidgetsTest, GestureClipsAreToldApartByNameInAnyLetterCase) {
  // The second row lists the press clip first, so the order of the clips must not decide which is
  // which. In the third, Wave holds neither word: it leaves the tap name empty and is warned about
  // once.
  struct Case {
    std::vector<std::string> clips;
    std::string tap, press;
    int warnings;
  } cases[] = {
      {{"Hand_TAP", "Hand_PRESS"}, "Hand_TAP", "Hand_PRESS", 0},
      {{"pressAndHold", "TapOnce"}, "TapOnce", "pressAndHold", 0},
      {{"Wave", "Press"}, "", "Press", 1},
  };
  for (const Case& c : cases) {
    // Clearing the captured log makes the warning count belong to this row alone.
    engine::Log::ClearCaptured();
    PointerHint* pointer = MakePointer(c.clips);
    EXPECT_EQ(pointer->tapAnimationName(), c.tap);
    EXPECT_EQ(pointer->pressAnimationName(), c.press);
    EXPECT_EQ(LogCount(engine::LogLevel::Warning, "Unknown hint gesture animation Wave"), c.warnings);
    engine::DestroyImmediate(pointer->gameObject());
  }
}

TEST_F(HintWidgetsTest, AGesturePlaysItsClipAndComesBackWhenThePointerIsEnabledAgain) {
  PointerHint* pointer = MakePointer({"HandTap", "HandPress"});
  auto* animation = pointer->GetComponent<engine::Animation>();
  pointer->ShowPress();
  EXPECT_TRUE(animation->IsPlaying("HandPress"));
  pointer->gameObject()->SetActive(false);
  // Stopped by hand while inactive, so that the clip found playing afterwards must have been
  // started again by the enabling.
  animation->Stop();
  pointer->gameObject()->SetActive(true);
  EXPECT_TRUE(animation->IsPlaying("HandPress"));
  EXPECT_EQ(pointer->lastAnimation(), "HandPress");
}

TEST_F(HintWidgetsTest, APointerDrawsAboveItsRootCanvas) {
  // The root's order is set before the pointer is made, and no frame runs before the check, so the
  // hand must take it while waking: 7 + 1 = 8.
  canvas->SetSortingOrder(7);
  PointerHint* pointer = MakePointer({"Tap"});
  auto* own = pointer->GetComponent<engine::Canvas>();
  EXPECT_TRUE(own->overrideSorting());
  EXPECT_EQ(own->sortingOrder(), 8);
}

TEST_F(HintWidgetsTest, ABubblesPivotFollowsItsPlaceOnTheScreenPulledToTheMiddle) {
  engine::Screen::SetResolution(1080, 1920);
  // The screen's width is squeezed into 0.075 to 0.925. At x = 270 the share is 270 / 1080 = 0.25,
  // and 0.075 + 0.25 * 0.85 = 0.2875.
  struct Case {
    float x, pivot;
  } cases[] = {{0, 0.075f}, {540, 0.5f}, {1080, 0.925f}, {270, 0.2875f}};
  for (const Case& c : cases) {
    engine::RectTransform* rt = AddRect("Bubble", {0, 1000, 300, 120});
    engine::RectTransform* tail = AddRect("Tail", {0, 0, 20, 20}, rt);
    // Held inactive while the tail is handed over, so the bubble has its parts when it wakes.
    rt->gameObject()->SetActive(false);
    auto* bubble = rt->gameObject()->AddComponent<ProgressBubble>();
    bubble->SetParts(nullptr, nullptr, tail);
    rt->gameObject()->SetActive(true);
    rt->SetAnchoredPosition({c.x, 1000});
    Step();
    // The tail's two anchors take the same value as the pivot, which keeps the tail at the
    // bubble's pivot point while the body shifts.
    EXPECT_NEAR(rt->pivot().x, c.pivot, 1e-5) << c.x;
    EXPECT_NEAR(tail->anchorMin().x, c.pivot, 1e-5) << c.x;
    EXPECT_NEAR(tail->anchorMax().x, c.pivot, 1e-5) << c.x;
    engine::DestroyImmediate(rt->gameObject());
  }
  // No screen to follow: a finite pivot in the middle.
  EXPECT_FLOAT_EQ(ProgressBubble::PivotFor(0, 0), 0.5f);
  EXPECT_FLOAT_EQ(ProgressBubble::PivotFor(300, 0), 0.5f);
  // The quotient is far beyond the largest float, so an unguarded division would give infinity.
  EXPECT_TRUE(std::isfinite(ProgressBubble::PivotFor(1e30f, 1e-30f)));
}

TEST_F(HintWidgetsTest, ABubblesProgressStaysInRangeAndFinishesNearlyFull) {
  engine::RectTransform* rt = AddRect("Bubble", {0, 1000, 300, 120});
  auto* bar = AddRect("Bar", {0, 0, 300, 20}, rt)->gameObject()->AddComponent<engine::Slider>();
  rt->gameObject()->SetActive(false);
  auto* bubble = rt->gameObject()->AddComponent<ProgressBubble>();
  bubble->SetParts(nullptr, bar, nullptr);
  // A value is put in the bar before the bubble wakes, so the zero read below shows that waking
  // empties it.
  bar->SetValue(0.4f);
  rt->gameObject()->SetActive(true);
  EXPECT_FLOAT_EQ(bubble->Progress(), 0.f);  // starts empty
  bubble->AddProgress(0.7f);
  // The sum would be 1.4 but is held at 1.
  bubble->AddProgress(0.7f);
  EXPECT_FLOAT_EQ(bubble->Progress(), 1.f);
  EXPECT_TRUE(bubble->IsFinished());
  // Being finished needs more than a value that looks full: 0.9997 is still short of it.
  bubble->SetProgress(0.9997f);
  EXPECT_FALSE(bubble->IsFinished());
  bubble->SetProgress(-3);
  EXPECT_FLOAT_EQ(bubble->Progress(), 0.f);
}

// Puts a hold button and its hint on one object and presses the button directly, so a test decides
// how many taps fall into a frame.
class HoldHintTest : public HintWidgetsTest {
 protected:
  void SetUp() override {
    HintWidgetsTest::SetUp();
    auto* img = Add<engine::Image>("Buy", {400, 500, 280, 160});
    button = img->gameObject()->AddComponent<HoldableButton>();
    hint = img->gameObject()->AddComponent<HoldableButtonHint>();
    Step();  // the hint starts listening
  }
  // One press and release of the button, within the frame.
  void TapOnce() {
    // The events go straight to the button and skip the hit test, so many taps fit into one frame
    // with no decay between them.
    engine::PointerEventData e;
    e.position = CenterOf(button->gameObject());
    button->OnPointerDown(e);
    button->OnPointerUp(e);
  }
  // Counts the messages whose title has this key, skipping empty entries and messages without a
  // title.
  static int Toasts(const std::string& key) {
    int n = 0;
    for (auto& m : MessageModal::messages())
      if (m && m->messageTitle() && m->messageTitle()->ID() == key) ++n;
    return n;
  }
  HoldableButton* button = nullptr;
  HoldableButtonHint* hint = nullptr;
};

TEST_F(HoldHintTest, ElevenQuickTapsShowTheHoldToastOnceAndStartTheCountAgain) {
  for (int i = 0; i < 10; ++i) TapOnce();
  EXPECT_EQ(Toasts("Message_Hold_Title"), 0);
  EXPECT_NEAR(hint->tapsCount(), 10.f, 0.05f);  // one frame of decay since the first
  // The eleventh tap crosses the limit: it shows the toast and clears the count in the same call.
  TapOnce();
  EXPECT_EQ(Toasts("Message_Hold_Title"), 1);
  EXPECT_FLOAT_EQ(hint->tapsCount(), 0.f);
  // The ratio belongs to the class and not to one hint. It starts at 1, and one toast brings it
  // down to about 0.618.
  EXPECT_NEAR(HoldableButtonHint::RelaxRatio(), 0.618034f, 1e-6);
  Frames(6);
  EXPECT_EQ(Toasts("Message_Hold_Title"), 1);
}

TEST_F(HoldHintTest, OneTapASecondNeverShowsTheToast) {
  // Forty taps are far more than the eleven that show the toast in a burst, so the count must fade
  // between them. The default decay takes two a second, more than the one tap added.
  for (int i = 0; i < 40; ++i) {
    TapOnce();
    Frames(60);
  }
  EXPECT_EQ(Toasts("Message_Hold_Title"), 0);
  EXPECT_LE(hint->tapsCount(), 1.f);
}

TEST_F(HoldHintTest, ButtonsTurningDisabledOrNormalAreNotTaps) {
  for (int i = 0; i < 30; ++i) {
    button->SetInteractable(false);  // money ran out
    button->SetInteractable(true);   // income came in
  }
  EXPECT_FLOAT_EQ(hint->tapsCount(), 0.f);
  EXPECT_EQ(Toasts("Message_Hold_Title"), 0);
  // A real tap at the end shows that the hint was listening, so the zero above was not for lack of
  // a listener.
  TapOnce();
  EXPECT_NEAR(hint->tapsCount(), 1.f, 0.05f);
}

TEST_F(HoldHintTest, TheCountDecaysToZeroAndStopsHoweverOftenTheHintShowed) {
  // Twelve bursts show the toast again and again, and the ratio ends at its floor instead of
  // shrinking on towards zero.
  for (int shown = 0; shown < 12; ++shown)
    for (int i = 0; i < 11; ++i) TapOnce();
  EXPECT_FLOAT_EQ(HoldableButtonHint::RelaxRatio(), HoldableButtonHint::relaxRatioFloor);
  Frames(2);  // the decay of the last count ends
  // The decay must be at rest first, so that the one seen next was started by the five new taps.
  ASSERT_FALSE(hint->IsRelaxing());
  for (int i = 0; i < 5; ++i) TapOnce();
  ASSERT_TRUE(hint->IsRelaxing());
  ASSERT_TRUE(StepUntil([&] { return !hint->IsRelaxing(); }, 120));
  EXPECT_GE(hint->tapsCount(), 0.f);
  EXPECT_LE(hint->tapsCount(), 0.5f);
  // A long frame takes more than the count: it stops at zero instead of swinging past it.
  for (int i = 0; i < 5; ++i) TapOnce();
  // Half a second removes five taps at once here, where the default rate would take only one: a
  // lower ratio makes the decay faster.
  Step(0.5f);
  EXPECT_FLOAT_EQ(hint->tapsCount(), 0.f);
  EXPECT_FALSE(hint->IsRelaxing());
  // The default decay: ten taps in five seconds.
  HoldableButtonHint::SetRelaxRatio(1);
  Step();
  for (int i = 0; i < 10; ++i) TapOnce();
  Frames(60);
  // Ten taps less one second at two a second leave eight.
  EXPECT_NEAR(hint->tapsCount(), 8.f, 0.05f);
}

TEST_F(HoldHintTest, AZeroScaledObjectIsNeverHitAndItsHitTestStaysFinite) {
  engine::GameObject* go = button->gameObject();
  const engine::Vector2 centre = CenterOf(go);
  // The button is hit at normal scale first, so the misses below are due to the zero scale.
  ASSERT_FALSE(Hits(centre).empty());
  EXPECT_EQ(Hits(centre).front(), go);
  go->transform()->SetLocalScale({0, 0, 0});
  // Nowhere, the point it shrank to included.
  for (engine::Vector2 p : {centre, engine::Vector2{400, 500}, engine::Vector2{10, 10}})
    for (engine::GameObject* hit : Hits(p)) EXPECT_NE(hit, go);
  engine::Vector2 local;
  auto* rt = dynamic_cast<engine::RectTransform*>(go->transform());
  // A zero scale cannot be inverted. The conversion may refuse, but if it reports success the
  // point must be finite.
  if (engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, centre, nullptr, local)) {
    EXPECT_TRUE(std::isfinite(local.x) && std::isfinite(local.y));
  }
}

}  // namespace
