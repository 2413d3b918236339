/*
 * Paints a full page over the frame while an advert is showing, with two centred lines of text.
 * The renderer calls Draw for its overlay, and Draw asks the service for the current show each
 * time, so it keeps no state of its own. Text is measured with Width and then drawn glyph by glyph
 * with the same advances, which keeps the centring right.
 */
#include "platform/MobileAdsPlaceholder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/draw/FontFace.h"
#include "engine/draw/FrameRenderer.h"
#include "platform/MobileAds.h"

namespace Platform {

namespace {
constexpr engine::Rgba8 kPage{24, 26, 32, 255};
constexpr engine::Rgba8 kText{235, 235, 240, 255};

// One line of text with its left end at x and its baseline at y.
void DrawLine(engine::RgbaImage& screen, const engine::FontFace& face, const std::string& text, int x, int y,
              int pixelSize) {
  float pen = static_cast<float>(x);
  for (unsigned char c : text) {
    const engine::GlyphBitmap glyph = face.Render(c, pixelSize);
    // Only the drawing position is rounded. The pen keeps its fraction, so rounding errors do not
    // add up along the line.
    const int left = static_cast<int>(std::lround(pen)) + glyph.left;
    const int top = y - glyph.top;
    for (int row = 0; row < glyph.height; ++row)
      for (int col = 0; col < glyph.width; ++col) {
        const uint8_t cover = glyph.coverage[static_cast<size_t>(row) * glyph.width + col];
        if (cover) screen.Blend(left + col, top + row, {kText.r, kText.g, kText.b, cover});
      }
    pen += face.Advance(c) * static_cast<float>(pixelSize);
  }
}

float Width(const engine::FontFace& face, const std::string& text, int pixelSize) {
  float w = 0;
  for (unsigned char c : text) w += face.Advance(c) * static_cast<float>(pixelSize);
  return w;
}
}  // namespace

void MobileAdsPlaceholder::Install() {
  // Show calls this every time, and the static lets only the first call register the overlay.
  static const bool installed = [] {
    engine::FrameRenderer::SetOverlay("MobileAds", &MobileAdsPlaceholder::Draw);
    return true;
  }();
  (void)installed;
}

void MobileAdsPlaceholder::Draw(engine::RgbaImage& screen) {
  const auto show = MobileAds::CurrentShow();
  if (!show || screen.empty()) return;
  // Filled before the font is looked up, so without a font the game is still covered by a blank
  // page.
  screen.Fill(kPage);
  const engine::FontPair* font = engine::FontFiles::Default();
  if (!font) return;
  const engine::FontFace& face = font->Face(false);
  // A 1080 by 1920 screen gives 60 pixels, and a shorter side below 216 stays at 12.
  const int size = std::max(12, std::min(screen.width(), screen.height()) / 18);
  const std::string title = show->format == MobileAd::Format::Rewarded ? "Rewarded video" : "Advert";
  // Rounded up, so 4.2 seconds left reads "5 s" and "0 s" appears only when no time is left.
  const std::string left = std::to_string(static_cast<int>(std::ceil(show->secondsLeft))) + " s";
  const int middle = screen.height() / 2;
  DrawLine(screen, face, title, static_cast<int>((screen.width() - Width(face, title, size)) / 2), middle,
           size);
  DrawLine(screen, face, left, static_cast<int>((screen.width() - Width(face, left, size)) / 2),
           middle + size * 3 / 2, size);
}

}  // namespace Platform
