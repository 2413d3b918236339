#include "engine/RegisterTypes.h"

#include "engine/Animation.h"
#include "engine/Behaviour.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/ParticleSystemRenderer.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"

namespace engine {
void RegisterEngineTypes() {
  RegisterType<Transform>();
  RegisterType<DataAsset>();
  RegisterType<TextAsset>();
  RegisterType<Shader>();
  RegisterType<Material>();
  RegisterType<Mesh>();
  RegisterType<MeshFilter>();
  RegisterType<Renderer>();
  RegisterType<MeshRenderer>();
  RegisterType<ParticleSystem>();
  RegisterType<ParticleSystemRenderer>();
  RegisterType<AnimationClip>();
  RegisterType<Animation>();
  RegisterType<RectTransform>();
  RegisterType<Text>();
  RegisterType<Image>();
}
}  // namespace engine
