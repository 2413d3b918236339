// A font file read with FreeType: unhinted metrics per em for the layout, and grey coverage bitmaps of
// glyphs at whole pixel sizes for drawing. The game's faces are DejaVu Sans and its bold cut, committed under
// assets/Fonts; `Fonts` finds and keeps them. Main thread only.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/ui/Font.h"

namespace engine {

struct GlyphBitmap {
  int width = 0, height = 0;
  int left = 0, top = 0;  // from the pen point to the bitmap's top-left, y up
  std::vector<uint8_t> coverage;
};

class FontFace {
 public:
  // Null, with the reason in `error`, when the file cannot be read as a font.
  static std::unique_ptr<FontFace> Load(const std::string& path, std::string* error = nullptr);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const std::string& familyName() const { return family_; }
  bool HasGlyph(char32_t code) const;
  // Per em, from the outlines in font units: the same at every size.
  float Advance(char32_t code) const;
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }
  float lineHeight() const { return lineHeight_; }
  // The glyph's coverage at `pixelSize` (1 to 512); an unknown code draws the font's missing-glyph box.
  GlyphBitmap Render(char32_t code, int pixelSize) const;

 private:
  FontFace() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string family_;
  float ascent_ = 0.8f, descent_ = 0.2f, lineHeight_ = 1.f;
  mutable std::unordered_map<char32_t, float> advances_;
};

// The regular and bold faces as one font for the UI's text layout.
class FontPair : public IFont {
 public:
  FontPair(const FontFace* regular, const FontFace* bold) : regular_(regular), bold_(bold ? bold : regular) {}
  std::string name() const override { return regular_->familyName(); }
  float Advance(char32_t code, float size) const override { return regular_->Advance(code) * size; }
  float StyledAdvance(char32_t code, float size, bool bold) const override {
    return Face(bold).Advance(code) * size;
  }
  float Ascent(float size) const override { return regular_->ascent() * size; }
  float Descent(float size) const override { return regular_->descent() * size; }
  float LineHeight(float size) const override { return regular_->lineHeight() * size; }
  const FontFace& Face(bool bold) const { return bold ? *bold_ : *regular_; }

 private:
  const FontFace* regular_;
  const FontFace* bold_;
};

class FontFiles {
 public:
  // DejaVu Sans (regular and bold), from the assets' Fonts folder, else the source tree's. Null when
  // neither has it (logged once).
  static const FontPair* Default();
  // The same as a shared face for the UI's font registry (an owner-less alias of the process-wide one).
  static std::shared_ptr<const IFont> Shared();
  // Makes DejaVu Sans the UI's default face (the game does; layout tests keep the fixed-metrics face).
  static bool InstallAsDefault();
  static const std::string& DefaultPath(bool bold);
};

}  // namespace engine
