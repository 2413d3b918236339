// The committed DejaVu faces through FreeType: metrics per em from the outlines, glyphs at any pixel size,
// files that are no font refused; and the UTF-8 reading the glyph drawing relies on.
#include "engine/draw/FontFace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/draw/Utf8.h"
#include "tests/support/TempDir.h"

using namespace engine;

TEST(FontFaceTest, DecodesUtf8AndReplacesBrokenSequences) {
  EXPECT_EQ(DecodeUtf8("Aж₽∞"), std::u32string(U"Aж₽∞"));
  EXPECT_EQ(DecodeUtf8("a\xC3"), std::u32string(U"a\uFFFD"));          // cut short
  EXPECT_EQ(DecodeUtf8("\xC0\x80"), std::u32string(U"\uFFFD\uFFFD"));  // overlong
  EXPECT_EQ(DecodeUtf8("\xED\xA0\x80x").back(), U'x');                 // surrogate, then text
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
  EXPECT_FLOAT_EQ(font->Ascent(1), 1901.f / 2048);
  EXPECT_FLOAT_EQ(font->Descent(10), 4830.f / 2048);
  EXPECT_GT(font->StyledAdvance(U'A', 10, true), font->Advance(U'A', 10));
  EXPECT_FLOAT_EQ(font->StyledAdvance(U'A', 10, false), font->Advance(U'A', 10));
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
