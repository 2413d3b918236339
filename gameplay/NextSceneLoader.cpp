/*
 * Start runs a routine that lets one frame pass, then loads the scene whose build index is one
 * above its own scene's.
 */
#include "gameplay/NextSceneLoader.h"

#include "engine/core/SceneManager.h"
#include "engine/io/Log.h"

namespace Gameplay {

void NextSceneLoader::Start() { StartCoroutine(LoadNext()); }

engine::Routine NextSceneLoader::LoadNext() {
  co_await engine::NextFrame{};
  const int next = gameObject()->scene().buildIndex() + 1;
  // An index of -1 gives next = 0, which is refused instead of loading scene 0.
  if (next <= 0 || next >= engine::SceneManager::sceneCountInBuildSettings()) {
    engine::Log::ErrorFormat("NextSceneLoader: the build list has no scene after {0}",
                             gameObject()->scene().name());
    co_return;
  }
  engine::SceneManager::LoadSceneAsync(next, engine::LoadSceneMode::Single);
}

}  // namespace Gameplay
