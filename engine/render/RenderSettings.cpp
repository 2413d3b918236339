/*
 * Keeps one process-wide set of rendering values behind static accessors that store and return
 * them without range checks. They all go through S(), which creates the state on first use and
 * arranges for an engine reset to put the defaults back.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/Engine.h"

namespace engine {
namespace {
struct RenderState {
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1};
  float fogStart = 0;
  float fogEnd = 300;
  Ref<Material> skybox;
};
RenderState& S() {
  static RenderState s;
  // A static initialiser runs once, so the hook is added once however many accessors call S().
  static const bool registered = [] {
    Engine::AddResetHook([] { S() = RenderState{}; });
    return true;
  }();
  (void)registered;
  return s;
}
}  // namespace

bool RenderSettings::fog() { return S().fog; }
void RenderSettings::SetFog(bool on) { S().fog = on; }
Color RenderSettings::fogColor() { return S().fogColor; }
void RenderSettings::SetFogColor(Color color) { S().fogColor = color; }
float RenderSettings::fogStartDistance() { return S().fogStart; }
void RenderSettings::SetFogStartDistance(float d) { S().fogStart = d; }
float RenderSettings::fogEndDistance() { return S().fogEnd; }
void RenderSettings::SetFogEndDistance(float d) { S().fogEnd = d; }
Material* RenderSettings::skybox() { return S().skybox.get(); }
void RenderSettings::SetSkybox(Material* material) { S().skybox = material; }

}  // namespace engine
