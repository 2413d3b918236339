// A text label of the UI, laid out with a font face (engine/ui/Font.h): size, alignment in its rectangle,
// wrapping or overflow, line spacing, best fit between a smallest and a largest size, and the rich tags
// <b>, <i>, <size=N> and <color=#RRGGBB[AA]> (shown as tags when rich text is off). The layout gives the
// lines and the measured sizes that layout groups and fitters read.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRebuilder.h"

namespace engine {

enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8
};

class Text : public Graphic, public ILayoutElement {
  MV_OBJECT(Text, Graphic, "Engine.UI.Text")
 public:
  enum class HorizontalWrap { Wrap = 0, Overflow = 1 };
  enum class VerticalWrap { Truncate = 0, Overflow = 1 };

  // A piece of a line in one style.
  struct Run {
    std::string text;
    float size = 0;
    bool bold = false, italic = false;
    Color color;
    float width = 0;
  };
  struct Line {
    std::vector<Run> runs;
    float width = 0;
    float ascent = 0, descent = 0;  // of the largest size on the line
    std::string Plain() const;
  };
  struct Layout {
    std::vector<Line> lines;
    float width = 0, height = 0;  // of the block of lines
    int fontSize = 0;             // the size used (best fit may change it)
  };

  const std::string& text() const { return text_; }
  void SetText(std::string text);
  std::string fontName() const { return fontName_; }
  void SetFontName(std::string name);
  std::shared_ptr<const IFont> font() const { return Fonts::Find(fontName_); }
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size);
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a);
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float s);
  bool supportRichText() const { return richText_; }
  void SetSupportRichText(bool on);
  HorizontalWrap horizontalOverflow() const { return horizontal_; }
  void SetHorizontalOverflow(HorizontalWrap w);
  VerticalWrap verticalOverflow() const { return vertical_; }
  void SetVerticalOverflow(VerticalWrap w);
  bool resizeTextForBestFit() const { return bestFit_; }
  void SetResizeTextForBestFit(bool on);
  int resizeTextMinSize() const { return minSize_; }
  void SetResizeTextMinSize(int s);
  int resizeTextMaxSize() const { return maxSize_; }
  void SetResizeTextMaxSize(int s);

  // Laid out in the current rectangle (wrapping at its width when wrapping, best fit in it when on).
  Layout CurrentLayout() const;
  // Laid out at `size` with lines broken at `wrapWidth` (infinity: only at line breaks).
  Layout LayOut(int size, float wrapWidth) const;
  // The size the text wants unwrapped, and its height wrapped at the rectangle's width.
  float preferredWidth() const override;
  float preferredHeight() const override;

  // "text", "font", "fontSize", "alignment", "lineSpacing", "richText", "horizontalOverflow",
  // "verticalOverflow", "resizeTextForBestFit", "resizeTextMinSize", "resizeTextMaxSize".
  void Fields(FieldVisitor& v) override;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  void Changed();

  std::string text_;
  std::string fontName_;
  int fontSize_ = 14;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  float lineSpacing_ = 1;
  bool richText_ = true;
  HorizontalWrap horizontal_ = HorizontalWrap::Wrap;
  VerticalWrap vertical_ = VerticalWrap::Truncate;
  bool bestFit_ = false;
  int minSize_ = 10;
  int maxSize_ = 40;
};

}  // namespace engine
