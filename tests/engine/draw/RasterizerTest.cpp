// The triangle routine: shared edges drawn once, the top-left rule on pixel centres, clip rects, the
// depth test, colour and texture interpolation, and input that must draw nothing (bad indices, NaN).
#include "engine/draw/Rasterizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace engine;

namespace {

constexpr Rgba8 kBack{0, 0, 0, 255};
constexpr Rgba8 kHalfWhite{255, 255, 255, 128};

struct Mesh {
  std::vector<DrawVertex> v;
  std::vector<uint32_t> i;
  void Quad(float x0, float y0, float x1, float y1, Rgba8 c = kHalfWhite) {
    auto b = static_cast<uint32_t>(v.size());
    v.push_back({{x0, y0}, c});
    v.push_back({{x1, y0}, c});
    v.push_back({{x1, y1}, c});
    v.push_back({{x0, y1}, c});
    i.insert(i.end(), {b, b + 1, b + 2, b + 2, b + 3, b});
  }
};

int CountNot(const RgbaImage& img, Rgba8 c) {
  int n = 0;
  for (auto p : img.pixels()) n += p != c;
  return n;
}

}  // namespace

// Half-transparent white over black: a pixel drawn once reads 128, drawn twice 192. A seam drawn twice
// or left open shows at once.
TEST(RasterizerTest, SharedEdgesAreDrawnExactlyOnce) {
  struct Case {
    const char* what;
    Mesh mesh;
    int area;  // pixels a watertight cover must fill
  };
  std::vector<Case> cases;
  {
    Mesh m;  // a 4×4 grid of quads on fractional coordinates
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x)
        m.Quad(3.3f + x * 5.25f, 2.7f + y * 4.5f, 3.3f + (x + 1) * 5.25f, 2.7f + (y + 1) * 4.5f);
    cases.push_back({"grid of quads", m, 0});
  }
  {
    Mesh m;  // a fan of thin triangles around a centre, as radial fills and rounded corners make
    const int n = 37;
    m.v.push_back({{16.4f, 15.6f}, kHalfWhite});
    for (int k = 0; k <= n; ++k) {
      double a = 2 * 3.14159265358979 * k / n;
      m.v.push_back(
          {{static_cast<float>(16.4 + 12 * std::cos(a)), static_cast<float>(15.6 + 12 * std::sin(a))},
           kHalfWhite});
    }
    for (uint32_t k = 0; k < n; ++k) m.i.insert(m.i.end(), {0, k + 1, k + 2});
    cases.push_back({"fan", m, 0});
  }
  for (const Case& c : cases) {
    RgbaImage img(32, 32, kBack);
    DrawTriangles(img, c.mesh.v, c.mesh.i);
    int once = 0;
    for (auto p : img.pixels()) {
      ASSERT_TRUE(p == kBack || p == (Rgba8{128, 128, 128, 255})) << c.what << ": a pixel drawn twice";
      once += p != kBack;
    }
    EXPECT_GT(once, 100) << c.what;
  }
  // The grid covers x 3.3..24.3 and y 2.7..20.7: centres 3.5..23.5 and 3.5..20.5, so 21 × 18 pixels.
  RgbaImage img(32, 32, kBack);
  DrawTriangles(img, cases[0].mesh.v, cases[0].mesh.i);
  EXPECT_EQ(CountNot(img, kBack), 21 * 18);
}

TEST(RasterizerTest, PixelCentresOnAnEdgeBelongToTheTopAndLeftEdgesOnly) {
  // Edges through the pixel centres: x from 0.5 to 4.5 takes columns 0..3, not 4; the same for rows.
  RgbaImage img(8, 8, kBack);
  Mesh m;
  m.Quad(0.5f, 0.5f, 4.5f, 4.5f, {255, 0, 0, 255});
  DrawTriangles(img, m.v, m.i);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(img.At(x, y) != kBack, x < 4 && y < 4) << x << "," << y;
  // Winding does not matter.
  RgbaImage reversed(8, 8, kBack);
  std::vector<uint32_t> back(m.i.rbegin(), m.i.rend());
  DrawTriangles(reversed, m.v, back);
  EXPECT_EQ(reversed.pixels(), img.pixels());
}

TEST(RasterizerTest, ClipRectAndPictureBoundsLimitTheDraw) {
  RgbaImage img(16, 16, kBack);
  Mesh m;
  m.Quad(-40, -40, 60, 60, {0, 255, 0, 255});
  DrawState st;
  st.clip = {4, 5, 10, 7};
  DrawTriangles(img, m.v, m.i, st);
  EXPECT_EQ(CountNot(img, kBack), 6 * 2);
  EXPECT_NE(img.At(4, 5), kBack);
  EXPECT_EQ(img.At(10, 6), kBack);
  st.clip = {12, 12, 12, 20};  // empty
  RgbaImage untouched(16, 16, kBack);
  DrawTriangles(untouched, m.v, m.i, st);
  EXPECT_EQ(CountNot(untouched, kBack), 0);
}

TEST(RasterizerTest, NearerTrianglesWinWhateverTheOrder) {
  for (bool nearFirst : {true, false}) {
    RgbaImage img(10, 10, kBack);
    DepthBuffer depth(10, 10);
    Mesh nearQuad, farQuad;
    nearQuad.Quad(0, 0, 6, 6, {255, 0, 0, 255});
    farQuad.Quad(3, 3, 10, 10, {0, 0, 255, 255});
    for (auto& v : nearQuad.v) v.depth = 0.25f;
    for (auto& v : farQuad.v) v.depth = 0.75f;
    DrawState st;
    st.depth = &depth;
    if (nearFirst) DrawTriangles(img, nearQuad.v, nearQuad.i, st);
    DrawTriangles(img, farQuad.v, farQuad.i, st);
    if (!nearFirst) DrawTriangles(img, nearQuad.v, nearQuad.i, st);
    EXPECT_EQ(img.At(4, 4), (Rgba8{255, 0, 0, 255})) << nearFirst;
    EXPECT_EQ(img.At(8, 8), (Rgba8{0, 0, 255, 255})) << nearFirst;
  }
}

TEST(RasterizerTest, ColoursAndTexturesInterpolateAcrossTheTriangle) {
  // Red on the left edge, blue on the right: red falls and blue rises from column to column.
  RgbaImage img(64, 4, kBack);
  std::vector<DrawVertex> v = {{{0, 0}, {255, 0, 0, 255}},
                               {{64, 0}, {0, 0, 255, 255}},
                               {{64, 4}, {0, 0, 255, 255}},
                               {{0, 4}, {255, 0, 0, 255}}};
  std::vector<uint32_t> i = {0, 1, 2, 2, 3, 0};
  DrawTriangles(img, v, i);
  for (int x = 1; x < 64; ++x) {
    EXPECT_LT(img.At(x, 1).r, img.At(x - 1, 1).r);
    EXPECT_GT(img.At(x, 1).b, img.At(x - 1, 1).b);
  }
  EXPECT_NEAR(img.At(32, 1).r, 126, 2);

  // A 2×2 texture stretched over 8×8 pixels: the corners show their texel, tinted by the vertex colour.
  RgbaImage tex(2, 2);
  tex.At(0, 0) = {255, 0, 0, 255};
  tex.At(1, 0) = {0, 255, 0, 255};
  tex.At(0, 1) = {0, 0, 255, 255};
  tex.At(1, 1) = {255, 255, 255, 255};
  RgbaImage out(8, 8, kBack);
  Rgba8 tint{255, 255, 255, 255};
  std::vector<DrawVertex> q = {
      {{0, 0}, tint, {0, 0}}, {{8, 0}, tint, {1, 0}}, {{8, 8}, tint, {1, 1}}, {{0, 8}, tint, {0, 1}}};
  DrawState st;
  st.texture = &tex;
  DrawTriangles(out, q, i, st);
  EXPECT_EQ(out.At(0, 0), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(out.At(7, 0), (Rgba8{0, 255, 0, 255}));
  EXPECT_EQ(out.At(0, 7), (Rgba8{0, 0, 255, 255}));
  EXPECT_EQ(out.At(7, 7), (Rgba8{255, 255, 255, 255}));
  EXPECT_GT(out.At(3, 0).r, out.At(4, 0).r);  // bilinear between red and green
  EXPECT_LT(out.At(3, 0).g, out.At(4, 0).g);
  // The vertex colour multiplies the texel.
  for (auto& vert : q) vert.color = {128, 128, 128, 255};
  DrawTriangles(out, q, i, st);
  EXPECT_EQ(out.At(7, 7), (Rgba8{128, 128, 128, 255}));
}

TEST(RasterizerTest, ARepeatedTextureTilesWhereAClampedOneSmearsItsEdge) {
  // Red over its left half, blue over its right, spread over u 0..2 across 16 pixels.
  RgbaImage tex(4, 1);
  tex.At(0, 0) = tex.At(1, 0) = {255, 0, 0, 255};
  tex.At(2, 0) = tex.At(3, 0) = {0, 0, 255, 255};
  Rgba8 white{255, 255, 255, 255};
  std::vector<DrawVertex> q = {
      {{0, 0}, white, {0, 0}}, {{16, 0}, white, {2, 0}}, {{16, 2}, white, {2, 1}}, {{0, 2}, white, {0, 1}}};
  std::vector<uint32_t> i = {0, 1, 2, 2, 3, 0};
  for (bool repeat : {false, true}) {
    RgbaImage out(16, 2, kBack);
    DrawState st;
    st.texture = &tex;
    st.repeat = repeat;
    DrawTriangles(out, q, i, st);
    EXPECT_EQ(out.At(1, 0), (Rgba8{255, 0, 0, 255})) << repeat;
    EXPECT_EQ(out.At(6, 0), (Rgba8{0, 0, 255, 255})) << repeat;
    // The second tile starts red again; clamped, the right edge's blue runs on.
    EXPECT_EQ(out.At(9, 0), repeat ? (Rgba8{255, 0, 0, 255}) : (Rgba8{0, 0, 255, 255})) << repeat;
    EXPECT_EQ(out.At(14, 0), (Rgba8{0, 0, 255, 255})) << repeat;
  }
}

TEST(RasterizerTest, BrokenInputDrawsNothing) {
  RgbaImage img(8, 8, kBack);
  const float nan = std::nanf("");
  std::vector<DrawVertex> v = {{{0, 0}}, {{8, 0}}, {{8, 8}}, {{nan, nan}}, {{1e30f, 1e30f}}};
  std::vector<uint32_t> badIndex = {0, 1, 9};
  std::vector<uint32_t> degenerate = {0, 0, 1, 0, 1, 1};
  std::vector<uint32_t> partial = {0, 1};  // not a whole triangle
  DrawTriangles(img, v, badIndex);
  DrawTriangles(img, v, degenerate);
  DrawTriangles(img, v, partial);
  EXPECT_EQ(CountNot(img, kBack), 0);
  // NaN and huge positions are pulled to finite values: whatever they cover, nothing runs outside.
  DrawTriangles(img, v, std::vector<uint32_t>{0, 3, 4});
  RgbaImage empty;
  DrawTriangles(empty, v, std::vector<uint32_t>{0, 1, 2});
  EXPECT_TRUE(empty.empty());
}

TEST(RasterizerTest, BlendingIsStraightAlphaOver) {
  RgbaImage img(1, 1, {0, 0, 255, 255});
  img.Blend(0, 0, {255, 0, 0, 64});
  EXPECT_EQ(img.At(0, 0), (Rgba8{64, 0, 191, 255}));
  RgbaImage clear(1, 1, {0, 0, 0, 0});
  clear.Blend(0, 0, {10, 20, 30, 40});
  EXPECT_EQ(clear.At(0, 0), (Rgba8{10, 20, 30, 40}));  // over nothing the colour stays itself
  img.Blend(5, 5, {255, 255, 255, 255});               // outside: ignored
  EXPECT_EQ(RgbaImage(-3, 4).width(), 0);
  EXPECT_EQ(RgbaImage(RgbaImage::kMaxSide + 1, 4).height(), 0);
}
