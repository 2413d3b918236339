/*
 * Reads and writes pictures through libpng's simplified API, where one png_image carries the state
 * between calls. Read and Decode differ only in how they open the source; both end in Finish,
 * which checks the size and converts the pixels.
 */
#include "engine/draw/PngFile.h"

#include <png.h>

#include <cstring>

namespace engine {

namespace {
void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

RgbaImage Finish(png_image& img, std::string* error) {
  img.format = PNG_FORMAT_RGBA;
  // Checked before allocating, because RgbaImage turns such sizes into an empty image and libpng
  // would then write through a pointer to no pixels.
  if (img.width == 0 || img.height == 0 || img.width > RgbaImage::kMaxSide ||
      img.height > RgbaImage::kMaxSide) {
    png_image_free(&img);
    SetError(error, "unsupported size " + std::to_string(img.width) + "x" + std::to_string(img.height));
    return {};
  }
  RgbaImage out(static_cast<int>(img.width), static_cast<int>(img.height));
  // A stride of 0 means tightly packed rows, which is how RgbaImage stores them. On success libpng
  // releases its own state.
  if (!png_image_finish_read(&img, nullptr, out.pixels().data(), 0, nullptr)) {
    SetError(error, img.message);
    png_image_free(&img);
    return {};
  }
  return out;
}
}  // namespace

bool PngFile::Write(const std::string& path, const RgbaImage& image, std::string* error) {
  if (image.empty()) {
    SetError(error, "the picture is empty");
    return false;
  }
  png_image img;
  // libpng requires a zeroed struct with the version set before the first call.
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(image.width());
  img.height = static_cast<png_uint_32>(image.height());
  img.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&img, path.c_str(), 0, image.bytes(), 0, nullptr)) {
    SetError(error, img.message);
    png_image_free(&img);
    return false;
  }
  return true;
}

RgbaImage PngFile::Read(const std::string& path, std::string* error) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) {
    // The message lives in img, so it is copied out before the cleanup.
    SetError(error, img.message);
    png_image_free(&img);
    return {};
  }
  return Finish(img, error);
}

RgbaImage PngFile::Decode(const void* data, size_t size, std::string* error) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, data, size)) {
    SetError(error, img.message);
    png_image_free(&img);
    return {};
  }
  return Finish(img, error);
}

}  // namespace engine
