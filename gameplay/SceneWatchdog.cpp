/*
 * Start runs one check: a scene already loaded ends the job at once, otherwise the routine waits
 * for the load. Either way the whole game object goes, not just this component.
 */
#include "gameplay/SceneWatchdog.h"

#include "engine/core/SceneManager.h"
#include "engine/io/Log.h"

namespace Gameplay {

void SceneWatchdog::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("scene", scene);
}

void SceneWatchdog::Start() { StartCoroutine(Watch()); }

engine::Routine SceneWatchdog::Watch() {
  if (engine::SceneManager::GetSceneByName(scene).isLoaded()) {
    engine::Destroy(gameObject());
    co_return;
  }
  // A Single load would close this object's own scene in the middle of the wait.
  co_await engine::SceneManager::LoadSceneAsync(scene, engine::LoadSceneMode::Additive);
  engine::Log::InfoFormat("{0}: loaded {1}", "SceneWatchdog", scene);
  engine::Destroy(gameObject());
}

}  // namespace Gameplay
