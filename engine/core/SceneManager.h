// Scenes as JSON files under <assets>/Scenes/, listed in order by the build list
// (<assets>/Scenes/BuildList.json, {"scenes": ["Scenes/First", ...]}). Loads single or additive,
// at once or asynchronously: an asynchronous load creates the scene's objects across frames and reports
// its progress; objects wake when the scene activates.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Signal.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

// A running asynchronous load or unload; cheap to copy, awaitable from routines.
class AsyncOperation {
 public:
  struct State {
    float progress = 0;
    bool done = false;
    bool allowSceneActivation = true;
    Scene scene;
    Signal<> completed;
  };
  AsyncOperation() : s_(std::make_shared<State>()) {}
  explicit AsyncOperation(std::shared_ptr<State> s) : s_(std::move(s)) {}
  float progress() const { return s_->progress; }
  bool IsDone() const { return s_->done; }
  bool allowSceneActivation() const { return s_->allowSceneActivation; }
  void SetAllowSceneActivation(bool v) { s_->allowSceneActivation = v; }
  Scene scene() const { return s_->scene; }
  Listeners<>& completed() { return s_->completed; }
  State& state() { return *s_; }

 private:
  std::shared_ptr<State> s_;
};

class SceneManager {
 public:
  static void SetBuildList(std::vector<std::string> scenePaths);
  static const std::vector<std::string>& BuildList();  // read from the build list file on first use
  static int sceneCountInBuildSettings() { return static_cast<int>(BuildList().size()); }

  // By name ("Game"), path ("Scenes/Game") or build index. Completes before it returns.
  static Scene LoadScene(const std::string& nameOrPath, LoadSceneMode mode = LoadSceneMode::Single);
  static Scene LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  static AsyncOperation LoadSceneAsync(const std::string& nameOrPath,
                                       LoadSceneMode mode = LoadSceneMode::Single);
  static AsyncOperation LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  static AsyncOperation UnloadSceneAsync(Scene scene);

  static Scene GetActiveScene();
  static bool SetActiveScene(Scene scene);
  static int sceneCount();  // loaded scenes, the keep-across-loads scene not counted
  static Scene GetSceneAt(int index);
  static Scene GetSceneByName(const std::string& name);
  static Scene GetSceneByPath(const std::string& path);
  static void MoveGameObjectToScene(class GameObject* go, Scene scene);

  static Listeners<Scene, LoadSceneMode>& sceneLoaded();
  static Listeners<Scene>& sceneUnloaded();
  static Listeners<Scene, Scene>& activeSceneChanged();

  // The run-after-first-scene hook, for services that no scene holds (the clock's sync loop): each
  // callback runs once per world, right after the first scene has loaded (its objects awake, before their
  // first frame). Registrations outlive world resets, like type registrations.
  static void RunAfterFirstSceneLoad(std::function<void()> callback);
  // The run-before-first-scene hook, for services that must start before any scene object exists (the
  // currency rates): each callback runs once per world, when the first scene load is asked for, before
  // anything of that scene is read. Registrations outlive world resets.
  static void RunBeforeFirstSceneLoad(std::function<void()> callback);

  // How many objects an asynchronous load creates per frame.
  static void SetObjectsPerFrame(int n);

  // Frame loop: advances the queued loads.
  static void Tick();
  static bool IsLoading();
  static void Reset();
};

}  // namespace engine
