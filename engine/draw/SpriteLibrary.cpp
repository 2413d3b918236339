/*
 * Finds sprite pictures on disk, decodes them and keeps them in static maps that are never
 * emptied, so the returned pointers stay usable between calls. A handle leads to its resource
 * path, the path to a file under one of two roots, and the file to a cached entry with its picture
 * and borders. Failures are cached as null entries. Render textures bypass the cache and are
 * copied on each call.
 */
#include "engine/draw/SpriteLibrary.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "engine/core/Resources.h"
#include "engine/draw/PngFile.h"
#include "engine/io/Log.h"
#include "engine/render/RenderTexture.h"

namespace engine {

namespace {

// The assets root wins over the source root. The error code overload makes a path that cannot be
// examined count as absent instead of throwing; an empty result means neither root has the file.
std::string FindFile(const std::string& relative) {
  for (const std::string& root : {Assets::Root(), Assets::SourceRoot()}) {
    std::error_code ec;
    std::string p = root + "/Resources/" + relative;
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return {};
}

// Borders by sprite path, read from the first Borders.tsv found: "sprite left bottom right top" rows.
const std::map<std::string, Vector4>& Borders() {
  // Read once, on first use; later edits to the table are not picked up. Without a table every
  // sprite has zero borders.
  static const std::map<std::string, Vector4> borders = [] {
    std::map<std::string, Vector4> out;
    std::string path = FindFile("Sprites/Borders.tsv");
    if (path.empty()) return out;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
      std::istringstream row(line);
      std::string name;
      Vector4 b;
      // Blank lines and names containing spaces fail this test too, and only cost a warning.
      if (!(row >> name >> b.x >> b.y >> b.z >> b.w) || b.x < 0 || b.y < 0 || b.z < 0 || b.w < 0) {
        Log::Warning("SpriteLibrary: a row of " + path + " is not \"sprite left bottom right top\": " + line);
        continue;
      }
      // The prefix makes the key equal to a resource path: the row "button 4 6 4 6" is found as
      // "Sprites/button". A repeated name takes its last row.
      out["Sprites/" + name] = b;
    }
    return out;
  }();
  return borders;
}

}  // namespace

const SpriteInfo* SpriteLibrary::Load(const std::string& resourcePath) {
  static std::map<std::string, std::unique_ptr<SpriteInfo>> cache;
  // Owns the pictures that the cached entries point to. An entry here must not be replaced or
  // erased while its sprite entry exists.
  static std::map<std::string, std::unique_ptr<RgbaImage>> images;
  std::string file = FindFile(resourcePath + ".png");
  // The disk is searched on every call, so a missing picture that turns up later gets a new key
  // and is loaded. A file that failed to decode keeps its null entry.
  auto it = cache.find(file.empty() ? "missing:" + resourcePath : file);
  if (it != cache.end()) return it->second.get();
  std::unique_ptr<SpriteInfo> info;
  if (file.empty()) {
    Log::Warning("SpriteLibrary: no picture for sprite " + resourcePath + "; it draws as a placeholder");
  } else {
    std::string error;
    auto image = std::make_unique<RgbaImage>(PngFile::Read(file, &error));
    if (image->empty()) {
      Log::Warning("SpriteLibrary: " + file + " cannot be read (" + error + "); it draws as a placeholder");
    } else {
      info = std::make_unique<SpriteInfo>();
      info->image = image.get();
      if (auto b = Borders().find(resourcePath); b != Borders().end()) info->border = b->second;
      images[file] = std::move(image);
    }
  }
  // Taken before the move empties `info`.
  SpriteInfo* raw = info.get();
  cache[file.empty() ? "missing:" + resourcePath : file] = std::move(info);
  return raw;
}

const SpriteInfo* SpriteLibrary::Find(const Object* sprite) {
  if (!sprite || sprite->resourcePath().empty()) return nullptr;
  return Load(sprite->resourcePath());
}

const RgbaImage& SpriteLibrary::Placeholder() {
  static const RgbaImage checker = [] {
    RgbaImage img(8, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        img.At(x, y) = ((x / 4 + y / 4) % 2) ? Rgba8{150, 150, 150, 255} : Rgba8{210, 210, 210, 255};
    return img;
  }();
  return checker;
}

RgbaImage SpriteLibrary::FromRenderTexture(const Object* texture) {
  // The cast yields null for a null handle or another kind of object, and the result is then an
  // empty picture.
  auto* rt = dynamic_cast<const RenderTexture*>(texture);
  if (!rt) return {};
  RgbaImage out(rt->width(), rt->height());
  // Four bytes per pixel; a shorter buffer would be read past its end below.
  if (out.empty() || rt->pixels().size() < static_cast<size_t>(rt->width()) * rt->height() * 4) return {};
  for (int y = 0; y < rt->height(); ++y)
    for (int x = 0; x < rt->width(); ++x) {
      // Rows swap ends: at height 4, picture row 0 reads stored row 3.
      const uint8_t* p = &rt->pixels()[(static_cast<size_t>(rt->height() - 1 - y) * rt->width() + x) * 4];
      out.At(x, y) = {p[0], p[1], p[2], p[3]};
    }
  return out;
}

}  // namespace engine
