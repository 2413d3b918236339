#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/Style.h"
#include "data/UrlsDictionary.h"
#include "engine/core/Resources.h"
#include "engine/io/Application.h"
#include "engine/render/Animator.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "foundation/IAdsWrapper.h"
#include "foundation/Localizator.h"
#include "foundation/LocalizeText.h"
#include "tests/support/ScreenTest.h"
#include "ui/AdsButton.h"
#include "ui/ButtonStateDisabled.h"
#include "ui/InputFieldHandler.h"
#include "ui/OpenUrl.h"
#include "ui/SeparatedProgressBar.h"
#include "ui/SpritesToggler.h"
#include "ui/VerticalAutoSnapUiContoller.h"

namespace {

using engine::Color;
using engine::Rect;
using engine::Vector2;

// The advert door as the advert policy and the mediation leave it: whether rewarded videos are allowed
// (raised like the real door) and whether one is loaded.
class PolicyAds final : public Common::IAdsWrapper {
 public:
  void Init() override {}
  void SetInterstitialAllowed(bool, bool) override {}
  bool IsRewardedVideoAllowed() const override { return allowed; }
  void SetRewardedVideoAllowed(bool on) override {
    allowed = on;
    RaiseRewardedVideoAllowed(on);
  }
  bool IsInterstitialAllowed(bool) override { return false; }
  void ShowInterstitial(bool) override {}
  float InterstitialCooldown() override { return 0; }
  int InterstitialComboCount() override { return 0; }
  void ResetInterstitialAllowTime() override {}
  void ShowRewardedVideo(const std::string&, Action, Action) override {}
  bool IsRewardedVideoAvailable() override { return loaded; }
  int RewardedVideoImpressionTime() override { return 0; }
  int RewardedVideoStarveDuration() override { return 0; }
  bool allowed = true;
  bool loaded = false;
};

class CommonButtonsTest : public mvtest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    engine::Assets::SetRoot(MV_SOURCE_ASSETS);
    adsOwner = engine::GameObject::Create("Ads");
    Common::AdsWrapperLocator::Register(&ads, adsOwner);
  }
  void TearDown() override {
    Common::AdsWrapperLocator::Unregister(&ads);
    ScreenTest::TearDown();
  }

  // A template of the test's own, made on the root canvas: `body` is the object's JSON without its name.
  engine::GameObject* Make(const std::string& name, const std::string& body) {
    engine::Resources::AddMemory("Tests/" + name + ".json", R"({"gameObject": {"name": ")" + name +
                                                                R"(", "rect": true, )" + body + "}}");
    auto* made = engine::Instantiate(engine::Resources::Load<engine::GameObject>("Tests/" + name),
                                     canvas->transform());
    EXPECT_NE(made, nullptr) << name;
    return made;
  }
  static std::string Place(Rect r) {
    return R"("anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [)" +
           std::to_string(r.width) + ", " + std::to_string(r.height) + R"(], "anchoredPosition": [)" +
           std::to_string(r.x) + ", " + std::to_string(r.y) + "], ";
  }

  // An advert button as the dialogs carry it: its frame, the pledge's icon and title, an animator.
  UI::AdsButton* MakeAdsButton() {
    engine::GameObject* go = Make("AdsButton", Place({100, 100, 400, 150}) + R"(
      "components": [{"type": "Engine.UI.Image"}, {"type": "Engine.Animator"}, {"type": "Engine.UI.Button"},
                     {"type": "UI.AdsButton", "pledgeIcon": 11, "pledgeTitle": 12}],
      "children": [
        {"name": "Icon", "rect": true, "components": [{"type": "Engine.UI.Image", "id": 11, "raycastTarget": false}]},
        {"name": "Title", "rect": true, "components": [{"type": "Engine.UI.Text", "raycastTarget": false},
                                                        {"type": "Common.LocalizeText", "id": 12}]}])");
    return go ? go->GetComponent<UI::AdsButton>() : nullptr;
  }

  // A scroll view of `heights` (top to bottom) in a viewport one item tall.
  // A scroll view of `heights` (top to bottom) in a viewport one item tall; the content as tall as its items
  // unless told.
  UI::VerticalAutoSnapUiContoller* MakeSnapList(const std::vector<float>& heights, float y = 0,
                                                float contentHeight = -1) {
    auto* view = Add<engine::Image>("View", {100, 800, 600, 100});
    auto* scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
    auto* content = AddRect("Content", {0, 0, 600, 0}, view->transform());
    float total = 0;
    for (float h : heights) total += h;
    if (contentHeight >= 0) total = contentHeight;
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({0, 1});
    content->SetPivot({0, 1});
    content->SetSizeDelta({600, total});
    float top = 0;
    for (size_t i = 0; i < heights.size(); ++i) {
      auto* item = Add<engine::Image>("Item" + std::to_string(i),
                                      {0, total - top - heights[i], 600, heights[i]}, content);
      item->SetRaycastTarget(false);
      top += heights[i];
    }
    content->SetAnchoredPosition({0, y});
    scroll->SetContent(content);
    scroll->SetHorizontal(false);
    scroll->SetMovementType(engine::ScrollRect::MovementType::Unrestricted);
    return view->gameObject()->AddComponent<UI::VerticalAutoSnapUiContoller>();
  }
  // A finger that lifts while it still moves, as a fling ends: each move a frame, the last one with the lift.
  void Fling(Vector2 from, Vector2 to, int moves) {
    engine::Input::TouchDown(7, from);
    Step();
    for (int i = 1; i <= moves; ++i) {
      const Vector2 at = from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves));
      if (i < moves)
        engine::Input::TouchMove(7, at);
      else
        engine::Input::TouchUp(7, at);
      Step();
    }
  }
  static float ContentY(UI::VerticalAutoSnapUiContoller* snap) {
    return snap->GetComponent<engine::ScrollRect>()->content()->anchoredPosition().y;
  }

  PolicyAds ads;
  engine::GameObject* adsOwner = nullptr;
};

TEST_F(CommonButtonsTest, AnAdvertButtonOffersTheAdvertOnlyWhileThePolicyAllowsIt) {
  Data::Style* style = Data::Style::Instance();
  ASSERT_NE(style, nullptr);
  ASSERT_NE(style->IconFree(), nullptr);
  ASSERT_NE(style->IconAds(), style->IconFree());
  ads.allowed = false;
  UI::AdsButton* button = MakeAdsButton();
  button->Init();
  auto* icon = Find("Icon")->GetComponent<engine::Image>();
  auto* title = Find("Title")->GetComponent<engine::Text>();
  EXPECT_EQ(button->pledge(), Common::Pledge::Free);
  EXPECT_EQ(icon->sprite(), style->IconFree());
  EXPECT_EQ(Find("Title")->GetComponent<Common::LocalizeText>()->ID(), "Button_Free");
  EXPECT_EQ(title->text(), Common::Localizator::s("Button_Free"));
  EXPECT_NE(title->text(), Common::LocalizeText::EmptyText);
  // No video is loaded, and a free button does not wait for one, however often it is shown.
  for (int i = 0; i < 3; ++i) {
    button->gameObject()->SetActive(false);
    button->gameObject()->SetActive(true);
    Frames(3);
    EXPECT_FALSE(button->Suspended());
  }

  // Allowed again: the advert is offered and the button waits until a video is loaded.
  ads.SetRewardedVideoAllowed(true);
  EXPECT_EQ(icon->sprite(), style->IconAds());
  EXPECT_EQ(Find("Title")->GetComponent<Common::LocalizeText>()->ID(), "Button_Ads");
  EXPECT_TRUE(button->Suspended());
  Frames(10);
  EXPECT_TRUE(button->Suspended());
  ads.loaded = true;
  Step();
  EXPECT_FALSE(button->Suspended());
  // Shown again with a video loaded: not suspended at all.
  button->gameObject()->SetActive(false);
  button->gameObject()->SetActive(true);
  EXPECT_FALSE(button->Suspended());
  // Waiting, then refused by the policy: it stops waiting at once.
  ads.loaded = false;
  button->gameObject()->SetActive(false);
  button->gameObject()->SetActive(true);
  EXPECT_TRUE(button->Suspended());
  ads.SetRewardedVideoAllowed(false);
  EXPECT_FALSE(button->Suspended());
}

TEST_F(CommonButtonsTest, AnExtendedButtonTellsWhenItIsEnabled) {
  auto* go = AddRect("Button", {0, 0, 100, 100})->gameObject();
  auto* button = go->AddComponent<UI::ExtendedButton>();
  std::vector<bool> heard;
  button->OnEnabled.AddListener([&](bool on) { heard.push_back(on); });
  button->SetEnabled(false);
  go->SetActive(true);
  button->SetEnabled(true);
  go->SetActive(false);
  EXPECT_EQ(heard, (std::vector<bool>{false, true, false}));
  EXPECT_FALSE(button->IsEnabled());
  // Without an animator there is nothing to suspend.
  button->SetSuspended(true);
  EXPECT_FALSE(button->Suspended());
}

// A disabled button recolours its side, its face and the texts and images under it, and gets its own
// colours back when it is enabled again; one without a face is recoloured all the same.
TEST_F(CommonButtonsTest, TheDisabledStateRecoloursTheButton) {
  const Color side{1, 0, 0, 1}, face{0, 0, 1, 1}, text{1, 1, 1, 1}, icon{0, 1, 0, 1};
  const Color grey{.5f, .5f, .5f, 1}, darkGrey{.3f, .3f, .3f, 1}, textGrey{.7f, .7f, .7f, 1};
  auto json = [](Color c) {
    return "[" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + "]";
  };
  for (bool withFace : {true, false}) {
    SCOPED_TRACE(withFace ? "with a face" : "without a face");
    const std::string face_ = withFace ? R"({"name": "Face", "rect": true, "components": [
        {"type": "Engine.UI.Image", "raycastTarget": false, "color": )" +
                                             json(face) + "}]}, "
                                       : "";
    engine::GameObject* go =
        Make(withFace ? "Faced" : "Faceless", Place({0, 0, 300, 120}) + R"(
      "components": [{"type": "Engine.UI.Image", "color": )" +
                                                  json(side) + R"(},
        {"type": "Engine.Animator", "states": ["Normal", "Highlighted", "Pressed", "Disabled"]},
        {"type": "UI.ButtonStateDisabled", "disabled": {"colorFace": )" +
                                                  json(darkGrey) + R"(, "colorSide": )" + json(grey) +
                                                  R"(, "colorText": )" + json(textGrey) +
                                                  R"(, "colorImage": [9, 9, 9, 0.4]}},
        {"type": "Engine.UI.Button", "transition": 3}],
      "children": [)" + face_ + R"(
        {"name": "Label", "rect": true, "components": [{"type": "Engine.UI.Text", "raycastTarget": false, "color": )" +
                                                  json(text) + R"(}]},
        {"name": "Icon", "rect": true, "components": [{"type": "Engine.UI.Image", "raycastTarget": false, "color": )" +
                                                  json(icon) + "}]}]");
    ASSERT_NE(go, nullptr);
    auto* frame = go->GetComponent<engine::Image>();
    auto* button = go->GetComponent<engine::Button>();
    auto* looks = go->GetComponent<UI::ButtonStateDisabled>();
    engine::Transform* faceT = go->transform()->Find("Face");
    auto* faceImage = faceT ? faceT->gameObject()->GetComponent<engine::Image>() : nullptr;
    auto* label = go->transform()->Find("Label")->gameObject()->GetComponent<engine::Text>();
    auto* iconImage = go->transform()->Find("Icon")->gameObject()->GetComponent<engine::Image>();
    Step();

    button->SetInteractable(false);
    Step();
    EXPECT_EQ(frame->color(), grey);
    if (faceImage) {
      EXPECT_EQ(faceImage->color(), darkGrey);
    }
    EXPECT_EQ(label->color(), textGrey);
    EXPECT_EQ(iconImage->color(), (Color{0, 1, 0, .4f}));  // its own colour, the disabled alpha

    // A graphic that went while disabled: the others are still brought back.
    engine::DestroyImmediate(label->gameObject());
    button->SetInteractable(true);
    Step();
    EXPECT_EQ(frame->color(), side);
    if (faceImage) {
      EXPECT_EQ(faceImage->color(), face);
    }
    EXPECT_EQ(iconImage->color(), icon);
    EXPECT_EQ(looks->enabledInfo().colorText, text);
    go->SetActive(false);
  }
}

TEST_F(CommonButtonsTest, ASpriteToggleAndAConfirmButtonFollowTheirControls) {
  engine::GameObject* toggleGo = Make("Toggle", Place({0, 0, 200, 100}) + R"(
    "components": [{"type": "Engine.UI.Image", "id": 2}, {"type": "Engine.UI.Toggle", "isOn": false},
                   {"type": "UI.SpritesToggler", "image": 2, "isOnSprite": "Sprites/UI/Ads",
                    "isOffSprite": "Sprites/UI/Free"}])");
  ASSERT_NE(toggleGo, nullptr);
  auto* toggleImage = toggleGo->GetComponent<engine::Image>();
  engine::NamedAsset* on = Data::Style::Instance()->IconAds();
  engine::NamedAsset* off = Data::Style::Instance()->IconFree();
  ASSERT_NE(on, off);
  EXPECT_EQ(toggleImage->sprite(), off);
  ASSERT_TRUE(Tap(toggleGo));
  EXPECT_EQ(toggleImage->sprite(), on);
  ASSERT_TRUE(Tap(toggleGo));
  EXPECT_EQ(toggleImage->sprite(), off);

  engine::GameObject* form = Make("Form", Place({0, 300, 800, 500}) + R"(
    "children": [
      {"name": "Confirm", "rect": true, "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 100],
       "components": [{"type": "Engine.UI.Image"}, {"type": "Engine.UI.Button", "id": 21}]},
      {"name": "Field", "rect": true, "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [600, 100],
       "anchoredPosition": [0, 300],
       "components": [{"type": "Engine.UI.Image"}, {"type": "Engine.UI.InputField"},
                      {"type": "UI.InputFieldHandler", "confirmButton": 21}]}])");
  ASSERT_NE(form, nullptr);
  auto* confirm = Find("Confirm")->GetComponent<engine::Button>();
  auto* field = Find("Field")->GetComponent<engine::InputField>();
  EXPECT_FALSE(confirm->interactable());  // an empty field at the start
  ASSERT_TRUE(Tap(Find("Field")));
  engine::Input::TypeText("ok");
  Step();
  EXPECT_TRUE(confirm->interactable());
  for (int i = 0; i < 2; ++i) {
    engine::Input::Key(engine::KeyCode::Backspace, true);
    Step();
    engine::Input::Key(engine::KeyCode::Backspace, false);
    Step();
  }
  EXPECT_EQ(field->text(), "");
  EXPECT_FALSE(confirm->interactable());
}

// Segments between the serifs with gaps of the serif width; serifs in any order or out of range are
// sorted and clamped first, and a bar without sliders is left alone.
TEST_F(CommonButtonsTest, ASeparatedBarSplitsAtItsSerifs) {
  struct Case {
    std::vector<float> serifs;
    std::vector<std::pair<float, float>> spans;
  };
  const std::vector<Case> cases = {
      {{0.25f, 0.5f}, {{0, .25f}, {.25f, .5f}, {.5f, 1}}},
      {{0.5f, 1.7f, -0.2f, 0.25f, NAN}, {{0, 0}, {0, .25f}, {.25f, .5f}, {.5f, 1}, {1, 1}}},
      {{}, {{0, 1}}},
  };
  engine::GameObject* bar = Make("Bar", Place({0, 0, 800, 40}) + R"(
    "components": [{"type": "Engine.UI.Image"},
                   {"type": "UI.SeparatedProgressBar", "slidersPlace": 10, "valueText": 30, "serifWidth": 4}],
    "children": [
      {"name": "Sliders", "id": 10, "rect": true, "anchorMin": [0, 0], "anchorMax": [1, 1], "children": [
        {"name": "Segment", "rect": true, "anchorMin": [0, 0], "anchorMax": [1, 1],
         "components": [{"type": "Engine.UI.Image"}, {"type": "Engine.UI.Slider"}]}]},
      {"name": "Value", "rect": true, "components": [{"type": "Engine.UI.Text", "id": 30}]}])");
  ASSERT_NE(bar, nullptr);
  auto* progress = bar->GetComponent<UI::SeparatedProgressBar>();
  engine::Transform* place = bar->transform()->Find("Sliders");
  auto* valueText = bar->transform()->Find("Value")->gameObject()->GetComponent<engine::Text>();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.serifs));
    progress->Init(c.serifs);
    std::vector<engine::Slider*> shown;
    for (engine::Slider* s : place->GetComponentsInChildren<engine::Slider>(false)) shown.push_back(s);
    ASSERT_EQ(shown.size(), c.spans.size());
    for (size_t i = 0; i < shown.size(); ++i) {
      auto* rt = dynamic_cast<engine::RectTransform*>(shown[i]->transform());
      EXPECT_FLOAT_EQ(shown[i]->minValue(), c.spans[i].first);
      EXPECT_FLOAT_EQ(shown[i]->maxValue(), c.spans[i].second);
      EXPECT_EQ(rt->anchorMin(), (Vector2{c.spans[i].first, 0}));
      EXPECT_EQ(rt->anchorMax(), (Vector2{c.spans[i].second, 1}));
      EXPECT_FLOAT_EQ(rt->offsetMin().x, i == 0 ? 0.f : 2.f);
      EXPECT_FLOAT_EQ(rt->offsetMax().x, i + 1 == shown.size() ? 0.f : -2.f);
    }
  }
  // Gaps of the serif width between neighbours, in screen units.
  progress->Init({0.25f, 0.5f});
  std::vector<engine::Slider*> three = place->GetComponentsInChildren<engine::Slider>(false);
  ASSERT_EQ(three.size(), 3u);
  for (size_t i = 0; i + 1 < three.size(); ++i) {
    const Rect a = dynamic_cast<engine::RectTransform*>(three[i]->transform())->rect();
    const Rect b = dynamic_cast<engine::RectTransform*>(three[i + 1]->transform())->rect();
    const float gap =
        (three[i + 1]->transform()->position().x + b.x) - (three[i]->transform()->position().x + a.xMax());
    EXPECT_FLOAT_EQ(gap, 4.f);
  }
  progress->SetValue(0.3f);
  EXPECT_FLOAT_EQ(three[0]->normalizedValue(), 1);
  EXPECT_NEAR(three[1]->normalizedValue(), 0.2f, 1e-5f);
  EXPECT_FLOAT_EQ(three[2]->normalizedValue(), 0);
  EXPECT_EQ(valueText->text(), "30.0%");

  // No sliders to split: nothing changes and nothing breaks.
  engine::GameObject* empty = Make("EmptyBar", Place({0, 200, 800, 40}) + R"(
    "components": [{"type": "UI.SeparatedProgressBar", "slidersPlace": 10}],
    "children": [{"name": "NoSliders", "id": 10, "rect": true}])");
  ASSERT_NE(empty, nullptr);
  auto* bare = empty->GetComponent<UI::SeparatedProgressBar>();
  engine::Transform* emptyPlace = empty->transform()->Find("NoSliders");
  bare->Init({0.5f});
  bare->SetValue(0.7f);
  EXPECT_EQ(emptyPlace->childCount(), 0);
  EXPECT_EQ(LogCount("no slider under EmptyBar"), 1);
}

TEST_F(CommonButtonsTest, TheSnapStepCountsEachHeightOnce) {
  struct Case {
    std::vector<float> heights;
    float step;
  };
  const std::vector<Case> cases = {
      {{100, 100, 100}, 100},
      {{100, 100.3f, 99.8f, 100}, 100},  // a rounding apart: one height
      {{99.4f, 99.6f}, 99.4f},           // either side of a half, still one height
      {{100, 50, 100, 50}, 150},
      {{}, 0},
      {{0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.heights));
    UI::VerticalAutoSnapUiContoller* snap = MakeSnapList(c.heights);
    EXPECT_FLOAT_EQ(snap->GetHeightStep(), c.step);
    snap->gameObject()->SetActive(false);
  }
  using Comparer = UI::VerticalAutoSnapUiContoller::FloatApproxComparer;
  EXPECT_TRUE(Comparer::Instance.Equals(10.f, 10.5f));
  EXPECT_FALSE(Comparer::Instance.Equals(10.f, 10.6f));
  EXPECT_EQ(Comparer::Instance.Hash(10.4f), 10u);
}

// A fling glides to the whole item nearest to where it would coast, exactly, and never past the last one.
TEST_F(CommonButtonsTest, ASnapStopsAtAWholeItem) {
  UI::VerticalAutoSnapUiContoller* snap = MakeSnapList(std::vector<float>(10, 100.f), 120);
  const float duration = 0.1f / 0.135f;
  ASSERT_TRUE(snap->Snap(1000));
  const float expected = 100 * std::nearbyint((120 + duration * 0.381966f * 1000) / 100);
  EXPECT_FLOAT_EQ(snap->Target(), expected);
  EXPECT_FLOAT_EQ(expected, 400);
  ASSERT_TRUE(StepUntil([&] { return !snap->IsSnapping(); }, 600));
  EXPECT_EQ(ContentY(snap), 400);

  // Slow drifts round to the nearest item, halves to the even one.
  snap->GetComponent<engine::ScrollRect>()->content()->SetAnchoredPosition({0, 250});
  ASSERT_TRUE(snap->Snap(0));
  EXPECT_FLOAT_EQ(snap->Target(), 200);

  // A fast upward fling by a finger: at most the last whole item, and the scroll view coasts no further.
  snap->GetComponent<engine::ScrollRect>()->content()->SetAnchoredPosition({0, 300});
  Step();
  const Vector2 from = CenterOf(snap->gameObject());
  Fling(from, from + Vector2{0, 400}, 4);
  EXPECT_TRUE(snap->IsSnapping());
  EXPECT_FLOAT_EQ(snap->Target(), 900);
  ASSERT_TRUE(StepUntil([&] { return !snap->IsSnapping(); }, 600));
  Frames(30);
  EXPECT_EQ(ContentY(snap), 900);
  // A touch stops a glide where it is.
  ASSERT_TRUE(snap->Snap(-3000));
  Step();
  Press(from);
  EXPECT_FALSE(snap->IsSnapping());
  const float held = ContentY(snap);
  Frames(10);
  EXPECT_EQ(ContentY(snap), held);
  Release();
}

// Views that cannot be measured or cannot glide stay where they are, as numbers.
TEST_F(CommonButtonsTest, ASnapThatCannotBeMeasuredLeavesTheViewAlone) {
  struct Case {
    const char* what;
    std::vector<float> heights;
    float deceleration;
    float velocity;
    float contentHeight = -1;
  };
  const std::vector<Case> cases = {
      {"no children", {}, 0.135f, 500},
      {"zero heights", {0, 0, 0}, 0.135f, 500},
      {"no deceleration", {100, 100, 100}, 0, 500},
      {"content shorter than a step", {100, 50}, 0.135f, 500, 120},
      {"a velocity that is no number", {100, 100, 100}, 0.135f, NAN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UI::VerticalAutoSnapUiContoller* snap = MakeSnapList(c.heights, 30, c.contentHeight);
    snap->GetComponent<engine::ScrollRect>()->SetDecelerationRate(c.deceleration);
    EXPECT_FALSE(snap->Snap(c.velocity));
    Frames(20);
    EXPECT_EQ(ContentY(snap), 30);
    snap->gameObject()->SetActive(false);
  }
}

// With the game's time stopped the smoothed frame time runs down to nothing: a fling's speed over it is no
// number to glide with.
TEST_F(CommonButtonsTest, AFlingWithoutFrameTimeLeavesTheViewAlone) {
  UI::VerticalAutoSnapUiContoller* snap = MakeSnapList(std::vector<float>(10, 100.f), 0);
  snap->GetComponent<engine::ScrollRect>()->SetInertia(false);
  engine::Time::SetTimeScale(0);
  Frames(600);
  ASSERT_LT(engine::Time::smoothDeltaTime(), 1e-40f);
  const Vector2 from = CenterOf(snap->gameObject());
  Fling(from, from + Vector2{0, 130}, 4);
  const float released = ContentY(snap);
  EXPECT_TRUE(std::isfinite(released));
  EXPECT_FALSE(snap->IsSnapping());
  Frames(10);
  EXPECT_EQ(ContentY(snap), released);
  engine::Time::SetTimeScale(1);
}

// Links open from the links table by name, and only web and mail links do.
TEST_F(CommonButtonsTest, ALinkButtonOpensOnlyANamedWebLink) {
  struct Case {
    std::string name;
    std::string url;  // put in the table under the name; empty: not in it
    bool opened;
  };
  const std::vector<Case> cases = {
      {"Site", "https://example.org/mirthvale", true},
      {"Mail", "mailto:help@example.org", true},
      {"Script", "javascript:alert(1)", false},
      {"File", "file:///etc/passwd", false},
      {"Missing", "", false},
  };
  std::string rows;
  for (const Case& c : cases)
    if (!c.url.empty())
      rows += std::string(rows.empty() ? "" : ", ") + R"({"Name": ")" + c.name + R"(", "URL": ")" + c.url +
              R"("})";
  engine::Resources::AddMemory(
      "Common/UrlsDictionary.json",
      R"({"type": "Common.UrlsDictionary", "fetchBehaviour": 0, "urls": [)" + rows + "]}");
  Common::UrlsDictionary* links = Common::UrlsDictionary::Instance();
  ASSERT_NE(links, nullptr);
  ASSERT_EQ(links->Count(), 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* image = Add<engine::Image>("Link" + c.name, {0, 0, 300, 100});
    image->gameObject()->AddComponent<engine::Button>();
    auto* link = image->gameObject()->AddComponent<UI::OpenUrl>();
    link->SetNameOfRemoteUrl(c.name);
    const size_t before = engine::Application::openedUrls().size();
    ASSERT_TRUE(Tap(image->gameObject()));
    const bool opened = engine::Application::openedUrls().size() == before + 1;
    EXPECT_EQ(opened, c.opened);
    if (opened) {
      EXPECT_EQ(engine::Application::openedUrls().back(), c.url);
    }
    image->gameObject()->SetActive(false);
  }
  EXPECT_EQ(LogCount(engine::LogLevel::Error, "TargetUrl is null in: LinkMissing"), 1);
  EXPECT_EQ(LogCount("Refused to open a link that is not http, https or mailto"), 2);
}

}  // namespace
