/*
 * Keeps one shared table of faces by name and a fallback face for unknown names. Null faces are
 * ignored on the way in, so a lookup doesn't return null.
 */
#include "engine/ui/Font.h"

#include <map>

#include "engine/core/Engine.h"

namespace engine {
namespace {
struct FontState {
  std::map<std::string, std::shared_ptr<const IFont>> byName;
  std::shared_ptr<const IFont> fallback = std::make_shared<FixedMetricsFont>();
};
FontState& F() {
  static FontState s;
  static const bool registered = [] {
    Engine::AddResetHook([] { F() = FontState{}; });
    return true;
  }();
  (void)registered;
  return s;
}
}  // namespace

std::shared_ptr<const IFont> Fonts::Find(const std::string& name) {
  auto& s = F();
  if (auto it = s.byName.find(name); it != s.byName.end()) return it->second;
  return s.fallback;
}
std::shared_ptr<const IFont> Fonts::Default() { return F().fallback; }
void Fonts::Register(std::shared_ptr<const IFont> font) {
  // std::move is only a cast, so the name is still readable here; a repeated name replaces the
  // earlier face.
  if (font) F().byName[font->name()] = std::move(font);
}
void Fonts::SetDefault(std::shared_ptr<const IFont> font) {
  if (font) F().fallback = std::move(font);
}

}  // namespace engine
