/*
 * Writes the colours straight into the given material and the global fog setting, so a later call
 * replaces them.
 */
#include "foundation/EnvironmentInfo.h"

#include "engine/render/RenderSettings.h"

namespace Common {

void EnvironmentInfo::Apply(engine::Material* skyMaterial) const {
  if (skyMaterial) {
    skyMaterial->SetColor("_Color1", GroundColor);
    skyMaterial->SetColor("_Color2", SkyColor);
  }
  engine::RenderSettings::SetFogColor(FogColor());
}

}  // namespace Common
