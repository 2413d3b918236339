// Engine internals: the state of the running world (objects, scenes, behaviours, the destroy queue) and
// the lifecycle walks. Game code does not include this header.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {

struct SceneData {
  int handle = 0;
  std::string name;
  std::string path;
  int buildIndex = -1;
  bool loaded = false;
  std::vector<GameObject*> roots;
};

struct WorldAccess {
  // Objects
  static GameObject* NewObject(std::string name, int sceneHandle, Transform* parent);
  static void Activate(GameObject* go);    // became active in hierarchy: Awake/OnEnable, children too
  static void Deactivate(GameObject* go);  // left the hierarchy's active state: OnDisable, routines stop
  static void DestroyNow(GameObject* go);
  static void DestroyNow(Component* c);
  static void MarkDestroy(Object* obj);
  static void FlushDestroyQueue();
  static void SetScene(GameObject* go, int sceneHandle);
  static void RemoveRoot(GameObject* go);
  static void AddRoot(GameObject* go);
  static void AttachComponent(GameObject* go, std::unique_ptr<Component> c, bool awake);
  static std::vector<GameObject*>& AllObjects();
  static bool& DestroyPending(GameObject* go) { return go->destroyPending_; }
  static bool& DontDestroyFlag(GameObject* go) { return go->dontDestroyOnLoad_; }
  static void SetActiveSelfRaw(GameObject* go, bool a) {
    go->activeSelf_ = a;
    HierarchyChanged();
  }

  // Behaviours
  static void RunStarts();
  static void RunUpdate();
  static void RunLateUpdate();
  static void RunFixedUpdate();
  static void Broadcast(void (*call)(Behaviour*, bool), bool arg);
  static void BroadcastQuit();
  static void SetBehaviourIndex(Behaviour* b, size_t i);
  // What the frame hooks' walks ask of a behaviour, and what they know it lacks.
  static bool Runs(const Behaviour* b) { return b->started_ && b->isActiveAndEnabled(); }
  static unsigned char Hookless(const Behaviour* b) { return b->noHooks_; }
  // A change the hierarchy's epoch does not show (enabled, started, fields read): the walks look again.
  static void Wake(Behaviour* b);
  static void CallPause(Behaviour* b, bool v) { b->OnApplicationPause(v); }
  static void CallFocus(Behaviour* b, bool v) { b->OnApplicationFocus(v); }

  // Scenes
  static SceneData* FindScene(int handle);  // constant time
  // Grows with every change that can change an object's activeInHierarchy or what a path names: an
  // activation, a new parent, a move to another scene, a scene loaded or gone, a new object or component.
  // Caches compare it. Never reset: an object of a later world must not find its answer cached already.
  static unsigned HierarchyEpoch() { return GameObject::hierarchyEpoch_; }
  static void HierarchyChanged() { ++GameObject::hierarchyEpoch_; }
  static std::vector<std::unique_ptr<SceneData>>& Scenes();
  static SceneData& NewScene(std::string name, std::string path, int buildIndex);
  static SceneData& DontDestroyScene();
  static int& ActiveScene();  // makes an empty scene when none is active
  static int ActiveSceneRaw();
  static void SetActiveSceneRaw(int handle);
  static void EraseScene(int handle);
  static void UnloadSceneNow(SceneData& s);

  // The walk depth: while the engine walks objects or behaviours (hooks, updates, broadcasts), the lists
  // it walks are not compacted and the tree is not torn down under it; immediate destruction and
  // synchronous scene loads asked for meanwhile are deferred.
  struct Walk {
    Walk();
    ~Walk();
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
  };
  static bool IsWalking();

  static void Reset();
};

}  // namespace engine
