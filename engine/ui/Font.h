// What text layout needs of a typeface: glyph advances, ascent and descent, all in units of the font
// size. Faces are registered by name; the fixed-metrics face (every glyph half an em wide, ascent 0.8,
// descent 0.2) is the default until a real face is registered, which keeps layout numbers readable.
#pragma once
#include <memory>
#include <string>

namespace engine {

class IFont {
 public:
  virtual ~IFont() = default;
  virtual std::string name() const = 0;
  // Horizontal advance of a code point at `size`, in UI units.
  virtual float Advance(char32_t codePoint, float size) const = 0;
  // The same in the bold cut; faces without one measure bold like regular.
  virtual float StyledAdvance(char32_t codePoint, float size, bool bold) const {
    (void)bold;
    return Advance(codePoint, size);
  }
  virtual float Ascent(float size) const = 0;
  virtual float Descent(float size) const = 0;
  // Baseline to baseline.
  virtual float LineHeight(float size) const { return Ascent(size) + Descent(size); }
};

class FixedMetricsFont : public IFont {
 public:
  std::string name() const override { return "FixedMetrics"; }
  float Advance(char32_t, float size) const override { return 0.5f * size; }
  float Ascent(float size) const override { return 0.8f * size; }
  float Descent(float size) const override { return 0.2f * size; }
};

class Fonts {
 public:
  // The face of that name, else the default face.
  static std::shared_ptr<const IFont> Find(const std::string& name);
  static std::shared_ptr<const IFont> Default();
  static void Register(std::shared_ptr<const IFont> font);
  static void SetDefault(std::shared_ptr<const IFont> font);
};

}  // namespace engine
