/*
 * Calls RegisterType once for each listed engine class, components and assets together, then lets
 * RegisterUITypes add the UI's own list. No name is passed here: a class such as AudioMixer states
 * its own, "Engine.AudioMixer", in its MV_OBJECT line, so a new class needs just its header and
 * one call.
 */
#include "engine/RegisterTypes.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Resources.h"
#include "engine/render/Animation.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/UIRegisterTypes.h"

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
  RegisterType<RenderTexture>();
  RegisterType<Camera>();
  RegisterType<AudioMixer>();
  RegisterType<AudioSource>();
  RegisterUITypes();
}
}  // namespace engine
