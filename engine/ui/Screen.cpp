/*
 * Holds one process-wide screen state behind the static calls. The resolution has to be set before
 * the safe area and cutouts, because setting it resets both and the safe area is clamped to it.
 */
#include "engine/ui/Screen.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {
namespace {
struct ScreenState {
  int width = 1080;
  int height = 1920;
  Rect safeArea{0, 0, 1080, 1920};
  std::vector<Rect> cutouts;
  float dpi = 440;
};
ScreenState& S() {
  static ScreenState s;
  // A static initializer, so the hook is added once however often S() is called. The hook itself
  // only runs S() later, when the state already exists.
  static const bool registered = [] {
    Engine::AddResetHook([] { S() = ScreenState{}; });
    return true;
  }();
  (void)registered;
  return s;
}
}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
void Screen::SetResolution(int width, int height) {
  S().width = std::max(1, width);
  S().height = std::max(1, height);
  S().safeArea = {0, 0, static_cast<float>(S().width), static_cast<float>(S().height)};
  S().cutouts.clear();
}

Rect Screen::safeArea() { return S().safeArea; }
void Screen::SetSafeArea(Rect a) {
  float w = static_cast<float>(S().width), h = static_cast<float>(S().height);
  float x0 = std::clamp(a.x, 0.f, w), y0 = std::clamp(a.y, 0.f, h);
  // The far edge comes from the unclamped x: x = -20 with width 100 gives 0 to 80, not 0 to 100.
  // Clamping it from x0 up keeps the width from going negative.
  float x1 = std::clamp(a.x + std::max(0.f, a.width), x0, w),
        y1 = std::clamp(a.y + std::max(0.f, a.height), y0, h);
  S().safeArea = {x0, y0, x1 - x0, y1 - y0};
}
const std::vector<Rect>& Screen::cutouts() { return S().cutouts; }
void Screen::SetCutouts(std::vector<Rect> cutouts) { S().cutouts = std::move(cutouts); }
float Screen::dpi() { return S().dpi; }
void Screen::SetDpi(float dpi) { S().dpi = std::max(0.f, dpi); }

}  // namespace engine
