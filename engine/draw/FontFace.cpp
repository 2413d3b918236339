/*
 * Wraps one FreeType face and keeps a process-wide regular and bold pair. Load reads the per-em
 * metrics once; Advance then serves layout from a cache of unscaled widths, while Render sets the
 * face to a pixel size and copies out a coverage bitmap. Default finds and loads both files on its
 * first call, and Shared and InstallAsDefault hand that same pair to the UI's font registry.
 */
#include "engine/draw/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <filesystem>

#include "engine/core/Resources.h"
#include "engine/io/Log.h"

namespace engine {

struct FontFace::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  float unitsPerEm = 2048;
  // The face goes before its library, because FT_Done_FreeType also destroys the faces the library
  // still owns. Either can be null when Load stopped halfway.
  ~Impl() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

std::unique_ptr<FontFace> FontFace::Load(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::unique_ptr<FontFace>();
  };
  std::unique_ptr<FontFace> f(new FontFace());
  f->impl_ = std::make_unique<Impl>();
  if (FT_Init_FreeType(&f->impl_->library)) return fail("FreeType did not start");
  if (FT_New_Face(f->impl_->library, path.c_str(), 0, &f->impl_->face))
    return fail("cannot read " + path + " as a font");
  FT_Face face = f->impl_->face;
  // The em size divides each metric below, so zero has to be turned away here.
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) return fail(path + " is not a scalable font");
  f->impl_->unitsPerEm = face->units_per_EM;
  f->family_ = face->family_name ? face->family_name : "";
  f->ascent_ = face->ascender / f->impl_->unitsPerEm;
  // FreeType gives the descender as negative below the baseline, so the sign is flipped: -512 in a
  // 2048-unit em becomes 0.25.
  f->descent_ = -face->descender / f->impl_->unitsPerEm;
  f->lineHeight_ = face->height / f->impl_->unitsPerEm;
  if (!(f->lineHeight_ > 0)) f->lineHeight_ = f->ascent_ + f->descent_;
  return f;
}

FontFace::~FontFace() = default;

bool FontFace::HasGlyph(char32_t code) const { return FT_Get_Char_Index(impl_->face, code) != 0; }

float FontFace::Advance(char32_t code) const {
  auto it = advances_.find(code);
  if (it != advances_.end()) return it->second;
  float adv = 0;
  FT_UInt index = FT_Get_Char_Index(impl_->face, code);
  // Unscaled loading gives font units, so the size last set by Render has no effect here: 1024
  // units in a 2048-unit em give 0.5.
  if (FT_Load_Glyph(impl_->face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0)
    adv = static_cast<float>(impl_->face->glyph->advance.x) / impl_->unitsPerEm;
  // A failed load is cached as 0 too and is not tried again.
  advances_.emplace(code, adv);
  return adv;
}

GlyphBitmap FontFace::Render(char32_t code, int pixelSize) const {
  GlyphBitmap out;
  pixelSize = std::clamp(pixelSize, 1, 512);
  FT_Face face = impl_->face;
  // A width of 0 tells FreeType to use the height for both.
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize))) return out;
  FT_UInt index = FT_Get_Char_Index(face, code);
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) return out;
  const FT_Bitmap& bm = face->glyph->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) return out;
  out.width = static_cast<int>(bm.width);
  out.height = static_cast<int>(bm.rows);
  out.left = face->glyph->bitmap_left;
  out.top = face->glyph->bitmap_top;
  out.coverage.resize(static_cast<size_t>(out.width) * out.height);
  // Copied row by row because FreeType's rows lie pitch bytes apart, which can be more than the
  // width.
  for (int y = 0; y < out.height; ++y)
    std::copy_n(bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch, out.width,
                out.coverage.begin() + static_cast<ptrdiff_t>(y) * out.width);
  return out;
}

namespace {
std::string FindFont(const char* file) {
  for (const std::string& root : {Assets::Root(), Assets::SourceRoot()}) {
    // With an error code the check returns false instead of throwing when a folder is missing.
    std::error_code ec;
    std::string p = root + "/Fonts/" + file;
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return {};
}
}  // namespace

const std::string& FontFiles::DefaultPath(bool bold) {
  static const std::string regular = FindFont("DejaVuSans.ttf");
  static const std::string boldPath = FindFont("DejaVuSans-Bold.ttf");
  return bold ? boldPath : regular;
}

const FontPair* FontFiles::Default() {
  // Faces never change, so they are loaded once per process and outlive every world.
  static std::unique_ptr<FontFace> regular, bold;
  static std::unique_ptr<FontPair> pair;
  static bool tried = false;
  if (!tried) {
    // Set before loading, so a failure is logged once and later calls just return the null pair.
    tried = true;
    std::string error;
    regular = FontFace::Load(DefaultPath(false), &error);
    if (!regular) {
      Log::Error("Fonts: the default font cannot be loaded (" + error + "); texts are not drawn");
      return nullptr;
    }
    bold = FontFace::Load(DefaultPath(true), &error);
    if (!bold)
      Log::Warning("Fonts: the bold font cannot be loaded (" + error + "); bold uses the regular face");
    pair = std::make_unique<FontPair>(regular.get(), bold.get());
  }
  return pair.get();
}

std::shared_ptr<const IFont> FontFiles::Shared() {
  const FontPair* pair = Default();
  if (!pair) return nullptr;
  // Aliasing an empty owner gives a non-null pointer with no reference count, so dropping the last
  // copy never deletes the static pair.
  return std::shared_ptr<const IFont>(std::shared_ptr<const IFont>(), pair);
}

bool FontFiles::InstallAsDefault() {
  auto font = Shared();
  if (!font) return false;
  Fonts::Register(font);
  Fonts::SetDefault(font);
  return true;
}

}  // namespace engine
