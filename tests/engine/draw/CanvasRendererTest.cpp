// The canvas pass on a small simulated screen: images (plain, sliced from a generated sprite, radially
// filled, a missing sprite), wrapped texts in English and Russian in DejaVu Sans, a clipped scroll view,
// canvas-group alpha and sorting orders. Goldens for the pictures a person would check by eye.
#include "engine/draw/CanvasRenderer.h"

#include <gtest/gtest.h>

#include "engine/core/Resources.h"
#include "engine/draw/FontFace.h"
#include "engine/draw/FrameRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/ScreenTest.h"

using namespace engine;

namespace {

class CanvasRendererTest : public mvtest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Screen::SetResolution(240, 160);
    ASSERT_TRUE(FontFiles::InstallAsDefault());
    // The committed sprites, found through the source tree's assets.
    Resources::AddRoot(std::string(MV_SOURCE_ASSETS) + "/Resources");
    Step(frame);
  }
  Image* Box(const char* name, Rect r, Color c, Transform* parent = nullptr) {
    auto* img = Add<Image>(name, r, parent);
    img->SetColor(c);
    return img;
  }
  RgbaImage Frame() {
    Step(frame);
    return FrameRenderer::RenderScreen();
  }
  // Screen point (y up) to the picture's pixel.
  static Rgba8 At(const RgbaImage& img, int x, int y) { return img.At(x, img.height() - 1 - y); }
};

}  // namespace

TEST_F(CanvasRendererTest, ImagesDrawInHierarchyOrderWithSpritesSlicesAndFills) {
  Box("Back", {0, 0, 240, 160}, {0.12f, 0.14f, 0.2f, 1});
  Image* button = Box("Button", {10, 100, 120, 48}, {0.3f, 0.75f, 0.35f, 1});
  button->SetSprite(Resources::Load<NamedAsset>("Sprites/UI/Button"));
  button->SetType(Image::Type::Sliced);
  Image* coin = Box("Coin", {140, 100, 48, 48}, Color::White());
  coin->SetSprite(Resources::Load<NamedAsset>("Sprites/Money/Soft"));
  Image* quarter = Box("Quarter", {10, 10, 80, 80}, {1, 0.6f, 0.2f, 1});
  quarter->SetType(Image::Type::Filled);
  quarter->SetFillMethod(Image::FillMethod::Radial360);
  quarter->SetFillOrigin(static_cast<int>(Image::Origin360::Top));
  quarter->SetFillAmount(0.25f);
  // A sprite whose file is no picture draws as the tinted checker placeholder.
  WriteAsset("Resources/Sprites/Broken.png", "not a picture");
  Image* missing = Box("Missing", {110, 10, 40, 40}, {1, 0.3f, 0.3f, 1});
  missing->SetSprite(Resources::Load<NamedAsset>("Sprites/Broken"));
  ASSERT_NE(missing->sprite(), nullptr);
  RgbaImage img = Frame();
  EXPECT_EQ(LogCount("Sprites/Broken.png cannot be read"), 1);
  Rgba8 dark = At(img, 112, 12), light = At(img, 112 + 20, 12);
  EXPECT_NE(dark, light);
  EXPECT_GT(dark.r, 2 * dark.g);  // tinted by the image's colour
  // The quarter fills exactly the right-top quadrant of its square.
  EXPECT_EQ(At(img, 70, 70), (Rgba8{255, 153, 51, 255}));
  EXPECT_EQ(At(img, 30, 70), (Rgba8{31, 36, 51, 255}));
  EXPECT_EQ(At(img, 70, 30), (Rgba8{31, 36, 51, 255}));
  // The sliced button keeps its rounded ends at 120 × 48: its corner pixel shows the background.
  EXPECT_EQ(At(img, 10, 147), (Rgba8{31, 36, 51, 255}));
  EXPECT_NE(At(img, 70, 124), (Rgba8{31, 36, 51, 255}));
  // The coin sprite shows gold at its middle.
  Rgba8 gold = At(img, 164, 115);
  EXPECT_GT(gold.r, 180);
  EXPECT_LT(gold.b, 120);
  EXPECT_TRUE(mvtest::MatchesGolden(img, "canvas-images"));
}

TEST_F(CanvasRendererTest, WrappedTextInEnglishAndRussian) {
  Box("Back", {0, 0, 240, 160}, {0.1f, 0.1f, 0.14f, 1});
  Text* en = Add<Text>("English", {8, 84, 224, 70});
  en->SetFontSize(16);
  en->SetText("Build the <b>tower</b> one step at a time: <color=#FFD040>×2</color> income!");
  Text* ru = Add<Text>("Russian", {8, 6, 224, 70});
  ru->SetFontSize(16);
  ru->SetAlignment(TextAnchor::MiddleCenter);
  ru->SetText("Стройте <b>башню</b> шаг за шагом: <size=22>∞</size> 100 ₽");
  RgbaImage img = Frame();
  EXPECT_GE(en->CurrentLayout().lines.size(), 2u);
  EXPECT_GE(ru->CurrentLayout().lines.size(), 2u);
  auto ink = [&](int x0, int y0, int x1, int y1) {  // screen rows, y up
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += At(img, x, y) != Rgba8{26, 26, 36, 255};
    return n;
  };
  EXPECT_GT(ink(8, 84, 232, 154), 400);
  EXPECT_GT(ink(8, 6, 232, 76), 400);
  EXPECT_EQ(ink(0, 156, 240, 160), 0);
  EXPECT_EQ(ink(234, 0, 240, 160), 0);
  EXPECT_TRUE(mvtest::MatchesGolden(img, "canvas-text-en-ru"));
}

TEST_F(CanvasRendererTest, ScrollViewClipsGroupsFadeAndSortingOrdersStack) {
  Box("Back", {0, 0, 240, 160}, {0, 0, 0, 1});
  auto* viewport = AddRect("Viewport", {20, 20, 100, 100});
  viewport->gameObject()->AddComponent<RectMask2D>();
  auto* content = AddRect("Content", {0, -60, 100, 220}, viewport);
  for (int i = 0; i < 5; ++i)
    Box(("Row" + std::to_string(i)).c_str(), {5, 5.f + i * 44, 90, 40},
        {0.2f + 0.15f * i, 0.5f, 1 - 0.15f * i, 1}, content);
  // A half-transparent group over the right.
  auto* faded = AddRect("Faded", {140, 20, 80, 100});
  faded->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  Box("White", {0, 0, 80, 100}, Color::White(), faded);
  // A second root canvas drawn above the first by its order, though it was made before... and after.
  auto* topRoot = GameObject::Create("Top");
  auto* top = topRoot->AddComponent<Canvas>();
  top->SetSortingOrder(10);
  Box("Red", {130, 60, 30, 30}, {1, 0, 0, 1}, topRoot->transform());
  RgbaImage img = Frame();
  // Rows outside the viewport are cut at its edges.
  EXPECT_EQ(At(img, 60, 125), (Rgba8{0, 0, 0, 255}));
  EXPECT_EQ(At(img, 60, 15), (Rgba8{0, 0, 0, 255}));
  EXPECT_NE(At(img, 60, 118), (Rgba8{0, 0, 0, 255}));
  EXPECT_EQ(At(img, 180, 40), (Rgba8{128, 128, 128, 255}));  // white at half over black
  EXPECT_EQ(At(img, 145, 75), (Rgba8{255, 0, 0, 255}));      // the higher order wins over the group
  EXPECT_TRUE(mvtest::MatchesGolden(img, "canvas-scroll-clip"));
  // Scrolled by 50 the next rows come into view, still cut at the viewport.
  content->SetAnchoredPosition({0, -110});
  RgbaImage scrolled = Frame();
  EXPECT_NE(scrolled.pixels(), img.pixels());
  EXPECT_EQ(At(scrolled, 60, 125), (Rgba8{0, 0, 0, 255}));
}
