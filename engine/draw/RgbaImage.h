// A picture in memory: width × height pixels of 8-bit red, green, blue and alpha, rows from the top.
// Frames, render textures, sprites and the glyph atlas are all drawn into or read from one of these.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Rgba8&) const = default;
  // Each channel clamped to [0, 1] and rounded to the nearest level.
  static Rgba8 From(Color c);
  Color ToColor() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
};

class RgbaImage {
 public:
  RgbaImage() = default;
  // Negative or absurd sizes give an empty image rather than a huge allocation.
  RgbaImage(int width, int height, Rgba8 fill = {});

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }
  // The largest side an image may have; larger requests are refused.
  static constexpr int kMaxSide = 8192;

  Rgba8 At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  Rgba8& At(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  // Outside the picture: transparent black.
  Rgba8 Get(int x, int y) const { return Contains(x, y) ? At(x, y) : Rgba8{}; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  void Fill(Rgba8 c);
  // Lays `src` over the pixel by its alpha (straight, not premultiplied alpha).
  void Blend(int x, int y, Rgba8 src);

  const std::vector<Rgba8>& pixels() const { return pixels_; }
  std::vector<Rgba8>& pixels() { return pixels_; }
  // Rows of R, G, B, A bytes, as files and windows take them.
  const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(pixels_.data()); }

 private:
  int width_ = 0, height_ = 0;
  std::vector<Rgba8> pixels_;
};

// a × b / 255, rounded to nearest: the one channel product every blend uses.
constexpr uint8_t MulDiv255(int a, int b) {
  int t = a * b + 128;
  return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}

}  // namespace engine
