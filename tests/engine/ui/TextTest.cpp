#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "tests/support/ScreenTest.h"

namespace {

using engine::Text;

// The fixed-metrics face: every character half an em wide, lines ascent 0.8 + descent 0.2 em high.
class TextTest : public mvtest::ScreenTest {
 protected:
  Text* MakeText(const std::string& s, float width, int size = 20) {
    auto* t = Add<Text>("Label", {0, 0, width, 100});
    t->SetFontSize(size);
    t->SetText(s);
    return t;
  }
};

TEST_F(TextTest, MeasuresWithTheFontAndWrapsAtWordsOrInsideLongWords) {
  struct Case {
    const char* text;
    float width;
    std::vector<std::string> lines;
  } cases[] = {
      {"Hello", 1000, {"Hello"}},
      {"Hello world", 100, {"Hello", "world"}},  // 11 characters are 110 units: the second word wraps
      {"one two three", 80, {"one two", "three"}},
      {"abcdefghijkl", 50, {"abcde", "fghij", "kl"}},
      {"a\nb", 1000, {"a", "b"}},
      {"", 100, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto* t = MakeText(c.text, c.width);
    auto layout = t->CurrentLayout();
    std::vector<std::string> lines;
    for (auto& l : layout.lines) lines.push_back(l.Plain());
    EXPECT_EQ(lines, c.lines);
    EXPECT_FLOAT_EQ(layout.height, 20.f * static_cast<float>(c.lines.size()));
    engine::DestroyImmediate(t->gameObject());
  }
  auto* t = MakeText("Hello world", 100);
  EXPECT_FLOAT_EQ(t->preferredWidth(), 110);
  EXPECT_FLOAT_EQ(t->preferredHeight(), 40);
}

TEST_F(TextTest, RichTagsStyleRunsAndUnknownTagsStayText) {
  auto* t = MakeText("a<b>b</b><size=40>cc</size><color=#ff0000>d</color><x>", 1000);
  auto line = t->CurrentLayout().lines.at(0);
  EXPECT_EQ(line.Plain(), "abccd<x>");
  // "a" 10, "b" 10 bold, "cc" at 40 is 40, "d" 10, "<x>" 30.
  EXPECT_FLOAT_EQ(line.width, 100);
  EXPECT_FLOAT_EQ(line.ascent, 32);
  ASSERT_EQ(line.runs.size(), 5u);
  EXPECT_TRUE(line.runs[1].bold);
  EXPECT_EQ(line.runs[3].color, engine::Color(1, 0, 0, 1));
  t->SetSupportRichText(false);
  EXPECT_EQ(t->CurrentLayout().lines.at(0).Plain(), "a<b>b</b><size=40>cc</size><color=#ff0000>d</color><x>");
}

TEST_F(TextTest, BestFitPicksTheLargestSizeThatFitsTheRect) {
  auto* t = MakeText("abcdefghij", 100);  // ten characters: 100 wide at size 20
  t->SetResizeTextForBestFit(true);
  t->SetResizeTextMinSize(4);
  t->SetResizeTextMaxSize(60);
  // Wrapped, two lines of five at size 40 are 80 high: they fit the 100 x 100 rectangle.
  EXPECT_EQ(t->CurrentLayout().fontSize, 40);
  t->SetHorizontalOverflow(Text::HorizontalWrap::Overflow);
  EXPECT_EQ(t->CurrentLayout().fontSize, 20);
  t->rectTransform()->SetSizeDelta({0, 0});  // nothing fits: the smallest size
  EXPECT_EQ(t->CurrentLayout().fontSize, 4);
}

}  // namespace
