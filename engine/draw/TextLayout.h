// Lays out a label: rich tags (<b>, <size=N>, <color=#RRGGBB[AA]> and their closing forms), explicit line
// breaks, word wrapping inside a width, horizontal and vertical alignment, the preferred size and a
// best-fit size between a minimum and a maximum. Measurements come from a font's unhinted metrics per em,
// so a layout does not depend on how (or whether) the glyphs are drawn.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// What the layout asks of a font, in ems (multiply by the size for UI units).
class FontMetrics {
 public:
  virtual ~FontMetrics() = default;
  virtual float Advance(char32_t code, bool bold) const = 0;
  virtual float Ascent() const = 0;   // above the baseline
  virtual float Descent() const = 0;  // below it, positive
  virtual float LineHeight() const { return Ascent() + Descent(); }
};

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

struct TextSettings {
  float fontSize = 14;
  bool bold = false;
  Color color = Color::White();
  bool richText = true;
  bool wrap = true;  // false: lines run past the width
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1;
  Vector2 extents{0, 0};  // the rect's width and height in UI units
  bool bestFit = false;
  int minSize = 10, maxSize = 40;
};

// One character of the text with the style its tags gave it.
struct StyledChar {
  char32_t code = 0;
  float size = 14;
  bool bold = false;
  Color color = Color::White();
};

// A placed glyph: `position` is its pen point on the baseline, from the rect's top-left corner with y
// running down, in UI units.
struct PlacedGlyph {
  StyledChar ch;
  Vector2 position;
  float advance = 0;
};

struct TextLayoutResult {
  std::vector<PlacedGlyph> glyphs;
  std::vector<float> lineWidths;
  Vector2 size;        // the widest line and the height of all lines
  float fontSize = 0;  // the base size used (the best fit when asked for)
};

class TextLayout {
 public:
  static TextLayoutResult Layout(std::string_view text, const TextSettings& settings,
                                 const FontMetrics& font);
  // The width without wrapping, and the height when wrapped in the settings' width.
  static float PreferredWidth(std::string_view text, const TextSettings& settings, const FontMetrics& font);
  static float PreferredHeight(std::string_view text, const TextSettings& settings, const FontMetrics& font);

  // The characters with their styles; tags that are not recognised, or close nothing, stay as text.
  static std::vector<StyledChar> Parse(std::string_view text, const TextSettings& settings, float baseSize);
  // UTF-8 to code points; a broken sequence becomes U+FFFD.
  static std::u32string DecodeUtf8(std::string_view text);
  // The text without its recognised tags.
  static std::string StripTags(std::string_view text);
};

}  // namespace engine
