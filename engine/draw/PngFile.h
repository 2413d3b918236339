// PNG files of pictures: screenshots, sprites and the golden images of tests (libpng underneath).
#pragma once
#include <string>

#include "engine/draw/RgbaImage.h"

namespace engine {

class PngFile {
 public:
  // False, with the reason in `error` when given, when the file cannot be written.
  static bool Write(const std::string& path, const RgbaImage& image, std::string* error = nullptr);
  // Any PNG, converted to 8-bit RGBA; an empty image, with the reason, when it cannot be read.
  static RgbaImage Read(const std::string& path, std::string* error = nullptr);
  static RgbaImage Decode(const void* data, size_t size, std::string* error = nullptr);
};

}  // namespace engine
