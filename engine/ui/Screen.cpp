#include "engine/ui/Screen.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {
namespace {
struct ScreenState {
  int width = 1080;
  int height = 1920;
};
ScreenState& S() {
  static ScreenState s;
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
}

}  // namespace engine
