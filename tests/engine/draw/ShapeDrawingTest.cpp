// UI pictures through the renderer: sliced frames keep their borders, radial fills sweep exact quadrants,
// sizes and amounts that make no picture add nothing; the pictures are compared with committed goldens,
// and PNG files read back what was written.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/draw/PngFile.h"
#include "engine/draw/ShapeMesh.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

constexpr Rgba8 kBack{20, 24, 32, 255};

// A 16×16 frame texture: a 4-pixel dark border around a light middle.
RgbaImage FrameTexture() {
  RgbaImage t(16, 16, {90, 60, 30, 255});
  for (int y = 4; y < 12; ++y)
    for (int x = 4; x < 12; ++x) t.At(x, y) = {240, 220, 160, 255};
  return t;
}

PixelMapping Overlay(const RgbaImage& img) { return {1, 0, 0, -1, 0, static_cast<float>(img.height())}; }

}  // namespace

TEST(ShapeDrawingTest, SlicedFramesKeepTheirBordersAtAnySize) {
  RgbaImage tex = FrameTexture();
  RgbaImage img(96, 64, kBack);
  DrawState st;
  st.texture = &tex;
  const Vector4 border{8, 8, 8, 8}, uvBorder{0.25f, 0.25f, 0.25f, 0.25f};
  ShapeMesh wide, small, hollow;
  wide.AddSliced({4, 4, 60, 40}, {0, 0, 1, 1}, border, uvBorder, Color::White());
  small.AddSliced({70, 40, 10, 10}, {0, 0, 1, 1}, border, uvBorder, Color::White());  // borders shrink to 5
  hollow.AddSliced({70, 4, 20, 30}, {0, 0, 1, 1}, border, uvBorder, {0.5f, 1, 0.5f, 1}, false);
  for (auto* m : {&wide, &small, &hollow}) DrawShapeMesh(img, *m, Overlay(img), st);
  EXPECT_EQ(wide.vertices.size(), 9u * 4);
  EXPECT_EQ(hollow.vertices.size(), 8u * 4);
  // The border stays 8 pixels wide (4 texels at 2 pixels each): dark 2 pixels in, light in the middle.
  EXPECT_EQ(img.At(6, 30), (Rgba8{90, 60, 30, 255}));
  EXPECT_EQ(img.At(34, 30), (Rgba8{240, 220, 160, 255}));
  EXPECT_EQ(img.At(80, 45), kBack);  // the hollow frame's middle shows the background
  EXPECT_EQ(img.At(80, 30) == kBack, false);
  EXPECT_TRUE(mvtest::MatchesGolden(img, "draw-sliced"));

  ShapeMesh none;
  none.AddSliced({0, 0, 0, 10}, {0, 0, 1, 1}, border, uvBorder, Color::White());
  none.AddSliced({0, 0, std::nanf(""), 10}, {0, 0, 1, 1}, border, uvBorder, Color::White());
  none.AddQuad({0, 0, 10, -1}, {0, 0, 1, 1}, Color::White());
  EXPECT_TRUE(none.vertices.empty());
}

TEST(ShapeDrawingTest, RadialFillSweepsFromItsOrigin) {
  struct Case {
    float amount;
    int origin;
    bool clockwise;
    // Which quadrants of the 32×32 square are filled: right-top, left-top, left-bottom, right-bottom.
    bool rt, lt, lb, rb;
  };
  const std::vector<Case> cases = {
      {0.25f, 2, true, true, false, false, false},  // from the top, clockwise: the right-top quadrant
      {0.25f, 2, false, false, true, false, false},
      {0.5f, 0, true, false, true, true, false},  // from the bottom, clockwise: up the left side
      {0.75f, 1, true, false, true, true, true},
      {1.0f, 3, true, true, true, true, true},
      {0.0f, 2, true, false, false, false, false},
  };
  for (const Case& c : cases) {
    RgbaImage img(32, 32, kBack);
    ShapeMesh m;
    m.AddRadial360({0, 0, 32, 32}, {0, 0, 1, 1}, Color::White(), c.amount, c.origin, c.clockwise);
    DrawShapeMesh(img, m, Overlay(img), {});
    auto filled = [&](int x0, int y0) {  // every pixel of the quadrant whose top-left is given
      int n = 0;
      for (int y = y0; y < y0 + 16; ++y)
        for (int x = x0; x < x0 + 16; ++x) n += img.At(x, y) != kBack;
      return n;
    };
    auto expectQuadrant = [&](bool want, int x0, int y0, const char* which) {
      EXPECT_EQ(filled(x0, y0), want ? 256 : 0) << which << " amount " << c.amount << " origin " << c.origin;
    };
    expectQuadrant(c.rt, 16, 0, "right-top");
    expectQuadrant(c.lt, 0, 0, "left-top");
    expectQuadrant(c.lb, 0, 16, "left-bottom");
    expectQuadrant(c.rb, 16, 16, "right-bottom");
  }
  // A quarter on a wide rect still fills exactly its quadrant, shown through a texture for the golden.
  RgbaImage tex = FrameTexture();
  RgbaImage img(64, 40, kBack);
  ShapeMesh m;
  m.AddRadial360({4, 4, 56, 32}, {0, 0, 1, 1}, {1, 0.8f, 0.3f, 1}, 0.25f, 2, true);
  m.AddRadial360({4, 4, 56, 32}, {0, 0, 1, 1}, {0.3f, 0.5f, 1, 0.35f}, 1.0f, 2, true);
  DrawState st;
  st.texture = &tex;
  DrawShapeMesh(img, m, Overlay(img), st);
  EXPECT_TRUE(mvtest::MatchesGolden(img, "draw-radial-quarter"));
  ShapeMesh nan;
  nan.AddRadial360({0, 0, 10, 10}, {0, 0, 1, 1}, Color::White(), std::nanf(""), 0, true);
  EXPECT_TRUE(nan.vertices.empty());
}

TEST(PngFileTest, WritesAndReadsBackEveryChannel) {
  mvtest::TempDir dir;
  RgbaImage img(7, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x)
      img.At(x, y) = {static_cast<uint8_t>(x * 36), static_cast<uint8_t>(y * 100), 7,
                      static_cast<uint8_t>(x * y * 10)};
  std::string error;
  ASSERT_TRUE(PngFile::Write(dir / "a.png", img, &error)) << error;
  RgbaImage back = PngFile::Read(dir / "a.png", &error);
  EXPECT_EQ(back.width(), 7);
  EXPECT_EQ(back.pixels(), img.pixels());

  EXPECT_FALSE(PngFile::Write(dir / "no/such/folder/a.png", img, &error));
  EXPECT_FALSE(PngFile::Write(dir / "empty.png", RgbaImage(), &error));
  std::ofstream(dir / "junk.png") << "definitely not a PNG";
  EXPECT_TRUE(PngFile::Read(dir / "junk.png", &error).empty());
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(PngFile::Read(dir / "missing.png").empty());
}
