// Text layout on a fixed face (every glyph half an em wide, bold a little wider; ascent 0.8, descent 0.2)
// so expected places stay readable; and the committed DejaVu faces through FreeType.
#include "engine/draw/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/draw/FontFace.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

class FixedFace : public FontMetrics {
 public:
  float Advance(char32_t, bool bold) const override { return bold ? 0.6f : 0.5f; }
  float Ascent() const override { return 0.8f; }
  float Descent() const override { return 0.2f; }
};

std::string LineText(const TextLayoutResult& r, float baseline) {
  std::u32string s;
  for (const auto& g : r.glyphs)
    if (std::abs(g.position.y - baseline) < 1e-3f) s += g.ch.code;
  std::string out;
  for (char32_t c : s) out += static_cast<char>(c);
  return out;
}

TextSettings Box(float w, float h, float size = 10) {
  TextSettings s;
  s.fontSize = size;
  s.extents = {w, h};
  return s;
}

}  // namespace

TEST(TextLayoutTest, WrapsAtSpacesAndBreaksWordsThatCannotFit) {
  FixedFace face;
  struct Case {
    const char* text;
    float width;
    std::vector<std::string> lines;
  };
  // Size 10: 5 units per glyph.
  const std::vector<Case> cases = {
      {"one two three", 40, {"one two", "three"}},  // "one two" is 35 wide, "one two " + "t" would be 45
      {"one two three", 1000, {"one two three"}},
      {"abcdefghij", 20, {"abcd", "efgh", "ij"}},  // no space: broken where it overflows
      {"a\nb\n\nc", 1000, {"a", "b", "", "c"}},
      {"lead    trail", 20, {"lead", "trai", "l"}},  // the run of spaces goes with the break
  };
  for (const Case& c : cases) {
    TextLayoutResult r = TextLayout::Layout(c.text, Box(c.width, 1000), face);
    ASSERT_EQ(r.lineWidths.size(), c.lines.size()) << c.text;
    for (size_t k = 0; k < c.lines.size(); ++k) {
      EXPECT_EQ(LineText(r, 8 + 10.f * k), c.lines[k]) << c.text << " line " << k;
      EXPECT_FLOAT_EQ(r.lineWidths[k], 5.f * c.lines[k].size()) << c.text << " line " << k;
    }
    EXPECT_FLOAT_EQ(r.size.y, 10.f * c.lines.size()) << c.text;
  }
  // Without wrapping the line runs on past the box.
  TextSettings s = Box(20, 100);
  s.wrap = false;
  EXPECT_EQ(TextLayout::Layout("one two three", s, face).lineWidths.size(), 1u);
}

TEST(TextLayoutTest, AlignsLinesInTheBox) {
  FixedFace face;
  struct Case {
    TextAnchor anchor;
    float x, baseline;  // of the first glyph of "ab" (10 wide, 10 high) in a 100 × 50 box
  };
  const std::vector<Case> cases = {{TextAnchor::UpperLeft, 0, 8},      {TextAnchor::UpperCenter, 45, 8},
                                   {TextAnchor::UpperRight, 90, 8},    {TextAnchor::MiddleLeft, 0, 28},
                                   {TextAnchor::MiddleCenter, 45, 28}, {TextAnchor::LowerRight, 90, 48}};
  for (const Case& c : cases) {
    TextSettings s = Box(100, 50);
    s.alignment = c.anchor;
    TextLayoutResult r = TextLayout::Layout("ab", s, face);
    ASSERT_EQ(r.glyphs.size(), 2u);
    EXPECT_FLOAT_EQ(r.glyphs[0].position.x, c.x) << static_cast<int>(c.anchor);
    EXPECT_FLOAT_EQ(r.glyphs[0].position.y, c.baseline) << static_cast<int>(c.anchor);
  }
}

TEST(TextLayoutTest, RichTagsStyleTheirSpanAndOtherTagsStayText) {
  TextSettings s = Box(1000, 1000);
  s.color = {1, 1, 1, 0.5f};
  auto chars = TextLayout::Parse("a<b>b</b><size=20>c</size><color=#FF0000>d</color>e", s, 10);
  ASSERT_EQ(chars.size(), 5u);
  EXPECT_FALSE(chars[0].bold);
  EXPECT_TRUE(chars[1].bold);
  EXPECT_FLOAT_EQ(chars[2].size, 20);
  EXPECT_FLOAT_EQ(chars[3].size, 10);
  EXPECT_EQ(chars[3].color, (Color{1, 0, 0, 0.5f}));  // the label's own alpha still applies
  EXPECT_EQ(chars[4].color, s.color);
  struct Case {
    const char* text;
    const char* shown;
  };
  const std::vector<Case> literal = {{"<i>x</i>", "<i>x</i>"},
                                     {"</b>x", "</b>x"},
                                     {"<size=abc>x", "<size=abc>x"},
                                     {"<color=#XYZ>x", "<color=#XYZ>x"},
                                     {"a < b > c", "a < b > c"},
                                     {"<size=12>x", "x"},
                                     {"<color=#00FF0080>ok</color>", "ok"}};
  for (const Case& c : literal) EXPECT_EQ(TextLayout::StripTags(c.text), c.shown) << c.text;
  s.richText = false;
  EXPECT_EQ(TextLayout::Parse("<b>x</b>", s, 10).size(), 8u);
  // A larger span makes its line taller: the baseline drops to the larger ascent.
  FixedFace face;
  TextLayoutResult r = TextLayout::Layout("a<size=20>B</size>", Box(1000, 1000), face);
  EXPECT_FLOAT_EQ(r.glyphs[0].position.y, 16);
  EXPECT_FLOAT_EQ(r.size.y, 20);
  EXPECT_FLOAT_EQ(r.size.x, 15);
}

TEST(TextLayoutTest, PreferredSizeAndBestFit) {
  FixedFace face;
  TextSettings s = Box(40, 1000);
  EXPECT_FLOAT_EQ(TextLayout::PreferredWidth("one two three", s, face), 65);
  EXPECT_FLOAT_EQ(TextLayout::PreferredHeight("one two three", s, face), 20);
  // Best fit: the largest whole size whose wrapped text fits 60 × 20.
  s = Box(60, 20);
  s.bestFit = true;
  s.minSize = 4;
  s.maxSize = 40;
  TextLayoutResult r = TextLayout::Layout("one two three", s, face);
  // 13 glyphs of half an em: at 10 the text wraps into two lines of 10 (fits); at 11 two lines are 22.
  EXPECT_FLOAT_EQ(r.fontSize, 10);
  EXPECT_LE(r.size.y, 20);
  // Nothing fits: the minimum is used. Min above max: the two are swapped rather than breaking the search.
  s.extents = {1, 1};
  EXPECT_FLOAT_EQ(TextLayout::Layout("one", s, face).fontSize, 4);
  s.minSize = 30;
  s.maxSize = 12;
  s.extents = {1000, 1000};
  EXPECT_FLOAT_EQ(TextLayout::Layout("one", s, face).fontSize, 30);
  // Sizes that are not numbers lay out nothing rather than failing.
  TextSettings bad = Box(std::nanf(""), -5, std::nanf(""));
  EXPECT_FLOAT_EQ(TextLayout::Layout("abc", bad, face).size.x, 0);
}

TEST(TextLayoutTest, DecodesUtf8AndReplacesBrokenSequences) {
  EXPECT_EQ(TextLayout::DecodeUtf8("Aж₽∞"), std::u32string(U"Aж₽∞"));
  EXPECT_EQ(TextLayout::DecodeUtf8("a\xC3"), std::u32string(U"a\uFFFD"));          // cut short
  EXPECT_EQ(TextLayout::DecodeUtf8("\xC0\x80"), std::u32string(U"\uFFFD\uFFFD"));  // overlong
  EXPECT_EQ(TextLayout::DecodeUtf8("\xED\xA0\x80x").back(), U'x');                 // surrogate, then text
}

TEST(FontFaceTest, TheCommittedFaceMeasuresWithoutHinting) {
  const FontPair* font = FontFiles::Default();
  ASSERT_NE(font, nullptr);
  const FontFace& regular = font->Face(false);
  EXPECT_EQ(regular.familyName(), "DejaVu Sans");
  for (char32_t c : std::u32string(U"AzЖж₽×∞"))
    EXPECT_TRUE(regular.HasGlyph(c)) << static_cast<int>(c);
  // DejaVu Sans: 'A' is 1401 of 2048 units wide, ascender 1901, descender 483.
  EXPECT_FLOAT_EQ(regular.Advance(U'A'), 1401.f / 2048);
  EXPECT_FLOAT_EQ(font->Ascent(), 1901.f / 2048);
  EXPECT_FLOAT_EQ(font->Descent(), 483.f / 2048);
  EXPECT_GT(font->Advance(U'A', true), font->Advance(U'A', false));
  // Drawing sizes do not change measurements: a rendered glyph grows with the size, the advance does not.
  GlyphBitmap small = regular.Render(U'A', 12), large = regular.Render(U'A', 48);
  EXPECT_GT(large.width, 3 * small.width);
  EXPECT_FLOAT_EQ(regular.Advance(U'A'), 1401.f / 2048);
  EXPECT_EQ(regular.Render(U' ', 12).coverage.size(), 0u);
}

TEST(FontFaceTest, AFileThatIsNoFontIsRefused) {
  mvtest::TempDir dir;
  std::string path = dir / "broken.ttf";
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fputs("not a font", f);
  std::fclose(f);
  std::string error;
  EXPECT_EQ(FontFace::Load(path, &error), nullptr);
  EXPECT_NE(error.find("broken.ttf"), std::string::npos);
  EXPECT_EQ(FontFace::Load(dir / "missing.ttf", &error), nullptr);
}
