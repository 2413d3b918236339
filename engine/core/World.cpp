#include "engine/core/World.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <exception>
#include <unordered_map>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Resources.h"
#include "engine/io/Log.h"

namespace engine {
namespace {

constexpr unsigned char kNoFrameHooks = 0xFF;  // an empty slot of the behaviour list
constexpr size_t kFrameHookCount = 3;          // Update, LateUpdate, FixedUpdate: bits 0 to 2
// Set beside a behaviour found not started or not active and enabled: passed over until the hierarchy's
// epoch moves (the only way its activeInHierarchy can change) or it is enabled, started or read again.
constexpr unsigned char kIdle = 0x80;
// Set beside a behaviour found started, active and enabled: it runs without that check until the epoch
// moves or it is disabled or read again, the same events that could stop it.
constexpr unsigned char kRuns = 0x40;

struct WorldState {
  std::vector<GameObject*> objects;    // every live scene object and template, owned here
  std::vector<Behaviour*> behaviours;  // creation order; null where one was destroyed
  // Beside each slot of `behaviours`, the frame hooks it is known not to have (all of them for an empty
  // slot), and kIdle. Written only through SetHookless and PushHookless.
  std::vector<unsigned char> hookless;
  // Per frame hook, a bit per slot: set where the byte has neither the hook nor kIdle, so the hook's walk
  // goes straight from one behaviour that may run to the next, however many cannot.
  std::array<std::vector<uint64_t>, kFrameHookCount> mayRun;
  unsigned idleEpoch = 0;  // the hierarchy epoch the idle marks in `hookless` were made in
  size_t deadBehaviours = 0;
  std::vector<ObjectHandle> startQueue;
  std::vector<ObjectHandle> destroyQueue;
  std::vector<std::unique_ptr<SceneData>> scenes;
  std::unordered_map<int, SceneData*> scenesByHandle;
  int nextSceneHandle = 1;
  int activeScene = 0;
  int dontDestroyScene = 0;
  int walkDepth = 0;
};

WorldState& W() {
  static WorldState w;
  return w;
}

void SetHookless(WorldState& w, size_t i, unsigned char hookless) {
  w.hookless[i] = hookless;
  const uint64_t bit = uint64_t{1} << (i % 64);
  for (size_t h = 0; h < kFrameHookCount; ++h) {
    uint64_t& word = w.mayRun[h][i / 64];
    word = (hookless & ((1u << h) | kIdle)) ? word & ~bit : word | bit;
  }
}

void PushHookless(WorldState& w, unsigned char hookless) {
  w.hookless.push_back(0);
  for (auto& bits : w.mayRun) bits.resize((w.hookless.size() + 63) / 64, 0);
  SetHookless(w, w.hookless.size() - 1, hookless);
}

void ClearHookless(WorldState& w) {
  w.hookless.clear();
  for (auto& bits : w.mayRun) bits.clear();
}

template <class F> void Guarded(const char* hook, Object* who, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Log::Error(Format("{0}.{1} failed: {2}", who->GetType().shortName, hook, e.what()));
  } catch (...) {
    Log::Error(Format("{0}.{1} failed", who->GetType().shortName, hook));
  }
}

void CollectPostOrder(GameObject* go, std::vector<GameObject*>& out) {
  for (Transform* child : go->transform()->children()) CollectPostOrder(child->gameObject(), out);
  out.push_back(go);
}

void CollectPreOrder(GameObject* go, std::vector<GameObject*>& out, bool includeInactive) {
  if (WorldAccess::DestroyPending(go)) return;
  if (!includeInactive && !go->activeSelf()) return;
  out.push_back(go);
  for (Transform* child : go->transform()->children())
    CollectPreOrder(child->gameObject(), out, includeInactive);
}

}  // namespace

// ---------------------------------------------------------------- Behaviour

Behaviour::~Behaviour() {
  auto& w = W();
  if (behaviourIndex_ < w.behaviours.size() && w.behaviours[behaviourIndex_] == this) {
    w.behaviours[behaviourIndex_] = nullptr;
    SetHookless(w, behaviourIndex_, kNoFrameHooks);
    w.deadBehaviours++;
  }
}

void Behaviour::Fields(FieldVisitor& v) {
  v("enabled", enabled_);
  WorldAccess::Wake(this);
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && gameObject() && gameObject()->activeInHierarchy();
}

void Behaviour::SetEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  WorldAccess::Wake(this);
  if (!gameObject() || !gameObject()->activeInHierarchy() || !awoken()) return;
  if (e && !enableCalled_) {
    enableCalled_ = true;
    Guarded("OnEnable", this, [&] { OnEnable(); });
    if (!started_ && !startQueued_) {
      startQueued_ = true;
      W().startQueue.push_back(handle());
    }
  } else if (!e && enableCalled_) {
    enableCalled_ = false;
    Guarded("OnDisable", this, [&] { OnDisable(); });
  }
}

// ---------------------------------------------------------------- World access

namespace {
// Drops the slots of destroyed behaviours once they are many; only when no walk holds an index.
void CompactBehaviours() {
  auto& w = W();
  if (w.walkDepth > 0 || w.deadBehaviours <= 64 || w.deadBehaviours * 2 <= w.behaviours.size()) return;
  std::erase(w.behaviours, nullptr);
  ClearHookless(w);
  for (size_t i = 0; i < w.behaviours.size(); ++i) {
    WorldAccess::SetBehaviourIndex(w.behaviours[i], i);
    PushHookless(w, WorldAccess::Hookless(w.behaviours[i]));
  }
  w.deadBehaviours = 0;
}
}  // namespace

WorldAccess::Walk::Walk() { W().walkDepth++; }
WorldAccess::Walk::~Walk() { W().walkDepth--; }
bool WorldAccess::IsWalking() { return W().walkDepth > 0; }

std::vector<GameObject*>& WorldAccess::AllObjects() { return W().objects; }

GameObject* WorldAccess::NewObject(std::string name, int sceneHandle, Transform* parent) {
  auto& w = W();
  auto* go = new GameObject();
  go->SetName(std::move(name));
  go->worldIndex_ = w.objects.size();
  w.objects.push_back(go);
  auto t = std::make_unique<Transform>();
  go->transform_ = t.get();
  t->gameObject_ = go;
  t->awoken_ = true;
  go->components_.push_back(std::move(t));
  go->sceneHandle_ = sceneHandle;
  HierarchyChanged();
  if (parent) {
    go->transform_->parent_ = parent;
    parent->children_.push_back(go->transform_);
    go->sceneHandle_ = parent->gameObject()->sceneHandle_;
  } else {
    AddRoot(go);
  }
  return go;
}

void WorldAccess::SetScene(GameObject* go, int sceneHandle) {
  go->sceneHandle_ = sceneHandle;
  HierarchyChanged();
  for (Transform* c : go->transform()->children()) SetScene(c->gameObject(), sceneHandle);
}

void WorldAccess::RemoveRoot(GameObject* go) {
  if (SceneData* s = FindScene(go->sceneHandle_)) std::erase(s->roots, go);
}

void WorldAccess::AddRoot(GameObject* go) {
  if (SceneData* s = FindScene(go->sceneHandle_)) s->roots.push_back(go);
}

void WorldAccess::AttachComponent(GameObject* go, std::unique_ptr<Component> c, bool awake) {
  Component* raw = c.get();
  raw->gameObject_ = go;
  go->components_.push_back(std::move(c));
  HierarchyChanged();  // curves find their components by type
  if (auto* b = dynamic_cast<Behaviour*>(raw)) {
    b->behaviourIndex_ = W().behaviours.size();
    W().behaviours.push_back(b);
    PushHookless(W(), b->noHooks_);
  }
  if (!awake || !go->activeInHierarchy()) return;
  raw->awoken_ = true;
  Guarded("Awake", raw, [&] { raw->OnAttachAwake(); });
  auto* b = dynamic_cast<Behaviour*>(raw);
  if (b && Object::IsAlive(b->handle()) && b->enabled_ && !b->enableCalled_ && go->activeInHierarchy()) {
    b->enableCalled_ = true;
    Guarded("OnEnable", b, [&] { b->OnEnable(); });
    if (!b->started_ && !b->startQueued_) {
      b->startQueued_ = true;
      W().startQueue.push_back(b->handle());
    }
  }
}

void WorldAccess::Activate(GameObject* go) {
  Walk walk;
  ObjectHandle h = go->handle();
  for (size_t i = 0; i < go->components_.size(); ++i) {
    Component* c = go->components_[i].get();
    if (c->destroyPending_) continue;
    if (!c->awoken_) {
      c->awoken_ = true;
      Guarded("Awake", c, [&] { c->OnAttachAwake(); });
      if (!Object::IsAlive(h)) return;
    }
    auto* b = dynamic_cast<Behaviour*>(go->components_[i].get());
    if (b && b->enabled_ && !b->enableCalled_ && go->activeInHierarchy()) {
      b->enableCalled_ = true;
      Guarded("OnEnable", b, [&] { b->OnEnable(); });
      if (!Object::IsAlive(h)) return;
      if (!b->started_ && !b->startQueued_) {
        b->startQueued_ = true;
        W().startQueue.push_back(b->handle());
      }
    }
  }
  std::vector<Ref<Transform>> children(go->transform()->children().begin(),
                                       go->transform()->children().end());
  for (auto& c : children)
    if (c && c->gameObject()->activeSelf() && c->gameObject()->activeInHierarchy()) Activate(c->gameObject());
}

void WorldAccess::Deactivate(GameObject* go) {
  Walk walk;
  ObjectHandle h = go->handle();
  for (size_t i = 0; i < go->components_.size(); ++i) {
    auto* b = dynamic_cast<Behaviour*>(go->components_[i].get());
    if (!b) continue;
    Routines::StopAll(b);
    if (b->enableCalled_) {
      b->enableCalled_ = false;
      Guarded("OnDisable", b, [&] { b->OnDisable(); });
      if (!Object::IsAlive(h)) return;
    }
  }
  std::vector<Ref<Transform>> children(go->transform()->children().begin(),
                                       go->transform()->children().end());
  for (auto& c : children)
    if (c && c->gameObject()->activeSelf()) Deactivate(c->gameObject());
}

void WorldAccess::DestroyNow(GameObject* root) {
  if (!root) return;
  static std::vector<ObjectHandle> dying;  // guards against re-entry while callbacks run
  for (auto& d : dying)
    if (d == root->handle()) return;
  Walk walk;
  std::vector<GameObject*> subtree;
  CollectPostOrder(root, subtree);
  std::vector<ObjectHandle> handles;
  for (auto* g : subtree) {
    g->destroyPending_ = true;
    handles.push_back(g->handle());
    dying.push_back(g->handle());
  }
  for (auto h : handles) {
    auto* g = static_cast<GameObject*>(Object::FromHandle(h));
    if (!g) continue;
    for (size_t i = 0; i < g->components_.size(); ++i) {
      auto* b = dynamic_cast<Behaviour*>(g->components_[i].get());
      if (!b) continue;
      Routines::StopAll(b);
      if (b->enableCalled_) {
        b->enableCalled_ = false;
        Guarded("OnDisable", b, [&] { b->OnDisable(); });
      }
    }
  }
  for (auto h : handles) {
    auto* g = static_cast<GameObject*>(Object::FromHandle(h));
    if (!g) continue;
    for (size_t i = g->components_.size(); i-- > 0;) {
      if (i >= g->components_.size()) continue;
      Component* c = g->components_[i].get();
      if (auto* b = dynamic_cast<Behaviour*>(c)) {
        Routines::StopAll(b);
        b->CancelInvoke();
      }
      if (c->awoken_) Guarded("OnDestroy", c, [&] { c->OnDetachDestroy(); });
    }
  }
  // Children parented into the dying tree during the callbacks go with it.
  std::vector<GameObject*> finalTree;
  if (Object::IsAlive(root->handle())) CollectPostOrder(root, finalTree);
  if (Object::IsAlive(root->handle())) root->transform()->Detach();
  for (auto* g : finalTree) {
    auto& w = W();
    size_t i = g->worldIndex_;
    if (i < w.objects.size() && w.objects[i] == g) {
      GameObject* last = w.objects.back();
      w.objects[i] = last;
      last->worldIndex_ = i;
      w.objects.pop_back();
    }
    delete g;
  }
  std::erase_if(dying, [&](const ObjectHandle& d) {
    return std::find(handles.begin(), handles.end(), d) != handles.end();
  });
}

void WorldAccess::DestroyNow(Component* c) {
  if (!c) return;
  if (dynamic_cast<Transform*>(c)) {
    Log::Error("A transform cannot be destroyed on its own; destroy its object instead.");
    return;
  }
  Walk walk;
  GameObject* go = c->gameObject();
  c->destroyPending_ = true;
  ObjectHandle h = c->handle();
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    Routines::StopAll(b);
    b->CancelInvoke();
    if (b->enableCalled_) {
      b->enableCalled_ = false;
      Guarded("OnDisable", b, [&] { b->OnDisable(); });
    }
  }
  if (Object::IsAlive(h) && c->awoken_) Guarded("OnDestroy", c, [&] { c->OnDetachDestroy(); });
  if (!Object::IsAlive(h) || !Object::IsAlive(go->handle())) return;
  auto& list = go->components_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == c) {
      auto owned = std::move(list[i]);
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
}

void WorldAccess::MarkDestroy(Object* obj) {
  if (!obj) return;
  if (auto* go = dynamic_cast<GameObject*>(obj))
    go->destroyPending_ = true;
  else if (auto* c = dynamic_cast<Component*>(obj))
    c->destroyPending_ = true;
  W().destroyQueue.push_back(obj->handle());
}

void WorldAccess::FlushDestroyQueue() {
  auto& w = W();
  while (!w.destroyQueue.empty()) {
    std::vector<ObjectHandle> batch;
    batch.swap(w.destroyQueue);
    for (auto h : batch) {
      Object* o = Object::FromHandle(h);
      if (!o) continue;  // already gone
      if (auto* go = dynamic_cast<GameObject*>(o))
        DestroyNow(go);
      else if (auto* c = dynamic_cast<Component*>(o))
        DestroyNow(c);
      else
        Resources::Release(o);  // an asset: its owner lets it go
    }
  }
}

void WorldAccess::RunStarts() {
  Walk walk;
  auto& w = W();
  std::vector<ObjectHandle> batch;
  batch.swap(w.startQueue);
  for (auto h : batch) {
    auto* b = dynamic_cast<Behaviour*>(Object::FromHandle(h));
    if (!b) continue;
    b->startQueued_ = false;
    if (b->started_ || !b->isActiveAndEnabled()) continue;
    b->started_ = true;
    Wake(b);
    Guarded("Start", b, [&] { b->Start(); });
  }
}

namespace {
// Behaviours added during the walk wait for the next one.
template <class F> void ForEachRunning(F&& f) {
  auto& w = W();
  {
    WorldAccess::Walk walk;
    const size_t n = w.behaviours.size();
    for (size_t i = 0; i < n && i < w.behaviours.size(); ++i) {
      Behaviour* b = w.behaviours[i];
      if (b) f(b);
    }
  }
  CompactBehaviours();
}
}  // namespace

void WorldAccess::SetBehaviourIndex(Behaviour* b, size_t i) { b->behaviourIndex_ = i; }

namespace {
constexpr unsigned char kKnown = kIdle | kRuns;

void ForgetIdle(WorldState& w) {
  for (size_t i = 0; i < w.hookless.size(); ++i)
    if (w.hookless[i] & kKnown) SetHookless(w, i, w.hookless[i] & static_cast<unsigned char>(~kKnown));
  w.idleEpoch = WorldAccess::HierarchyEpoch();
}

// One frame hook's walk in creation order. Behaviours known to lack the hook, or known not to run, are
// passed over by their bit alone, so an idle frame touches only the behaviours that have work. Behaviours
// added during the walk wait for the next one.
template <class F> void ForEachWithHook(unsigned char hook, F&& call) {
  auto& w = W();
  {
    WorldAccess::Walk walk;
    if (w.idleEpoch != WorldAccess::HierarchyEpoch()) ForgetIdle(w);
    const size_t n = w.behaviours.size();
    const std::vector<uint64_t>& mayRun = w.mayRun[std::countr_zero(hook)];
    for (size_t word = 0; word * 64 < n; ++word) {
      uint64_t bits = mayRun[word];
      while (bits) {
        const size_t i = word * 64 + std::countr_zero(bits);
        if (i >= n) break;
        if (Behaviour* b = w.behaviours[i]; !b) {
        } else if (!(w.hookless[i] & kRuns) && !WorldAccess::Runs(b)) {
          SetHookless(w, i, w.hookless[i] | kIdle);
        } else {
          if (!(w.hookless[i] & kRuns)) SetHookless(w, i, w.hookless[i] | kRuns);
          call(b);
          // The hook's default body may have just marked the behaviour as lacking it (lists only grow
          // during a walk, so the slot is still its own); a hook that disabled it dropped kRuns; one that
          // changed the hierarchy wakes every behaviour.
          if (w.behaviours[i] == b) {
            const unsigned char now = WorldAccess::Hookless(b) | (w.hookless[i] & kRuns);
            if (now != w.hookless[i]) SetHookless(w, i, now);
          }
          if (w.idleEpoch != WorldAccess::HierarchyEpoch()) ForgetIdle(w);
        }
        // The rest of the word read again: a hook may have woken or stopped those after it.
        const unsigned next = i % 64 + 1;
        bits = next == 64 ? 0 : mayRun[word] >> next << next;
      }
    }
  }
  CompactBehaviours();
}
}  // namespace

void WorldAccess::Wake(Behaviour* b) {
  auto& w = W();
  if (b->behaviourIndex_ < w.hookless.size() && w.behaviours[b->behaviourIndex_] == b)
    SetHookless(w, b->behaviourIndex_, w.hookless[b->behaviourIndex_] & static_cast<unsigned char>(~kKnown));
}

void WorldAccess::RunUpdate() {
  ForEachWithHook(Behaviour::kNoUpdate, [](Behaviour* b) { Guarded("Update", b, [&] { b->Update(); }); });
}

void WorldAccess::RunLateUpdate() {
  ForEachWithHook(Behaviour::kNoLateUpdate,
                  [](Behaviour* b) { Guarded("LateUpdate", b, [&] { b->LateUpdate(); }); });
}

void WorldAccess::RunFixedUpdate() {
  ForEachWithHook(Behaviour::kNoFixedUpdate,
                  [](Behaviour* b) { Guarded("FixedUpdate", b, [&] { b->FixedUpdate(); }); });
}

void WorldAccess::Broadcast(void (*call)(Behaviour*, bool), bool arg) {
  ForEachRunning([&](Behaviour* b) {
    if (b->awoken() && b->gameObject()->activeInHierarchy())
      Guarded("OnApplication", b, [&] { call(b, arg); });
  });
}

void WorldAccess::BroadcastQuit() {
  ForEachRunning([](Behaviour* b) {
    if (b->awoken() && b->gameObject()->activeInHierarchy())
      Guarded("OnApplicationQuit", b, [&] { b->OnApplicationQuit(); });
  });
}

// ---------------------------------------------------------------- Scenes

std::vector<std::unique_ptr<SceneData>>& WorldAccess::Scenes() { return W().scenes; }

SceneData* WorldAccess::FindScene(int handle) {
  if (handle == 0) return nullptr;
  const auto& index = W().scenesByHandle;
  const auto it = index.find(handle);
  return it == index.end() ? nullptr : it->second;
}

SceneData& WorldAccess::NewScene(std::string name, std::string path, int buildIndex) {
  auto& w = W();
  auto s = std::make_unique<SceneData>();
  s->handle = w.nextSceneHandle++;
  s->name = std::move(name);
  s->path = std::move(path);
  s->buildIndex = buildIndex;
  w.scenesByHandle[s->handle] = s.get();
  w.scenes.push_back(std::move(s));
  return *w.scenes.back();
}

SceneData& WorldAccess::DontDestroyScene() {
  auto& w = W();
  if (SceneData* s = FindScene(w.dontDestroyScene)) return *s;
  SceneData& s = NewScene("DontDestroyOnLoad", "", -1);
  s.loaded = true;
  HierarchyChanged();
  w.dontDestroyScene = s.handle;
  return s;
}

int& WorldAccess::ActiveScene() {
  auto& w = W();
  if (!FindScene(w.activeScene)) {
    SceneData& s = NewScene("Untitled", "", -1);
    s.loaded = true;
    HierarchyChanged();
    HierarchyChanged();
    w.activeScene = s.handle;
  }
  return w.activeScene;
}

void WorldAccess::UnloadSceneNow(SceneData& s) {
  std::vector<Ref<GameObject>> roots(s.roots.begin(), s.roots.end());
  for (auto& r : roots)
    if (r) DestroyNow(r.get());
  s.loaded = false;
  HierarchyChanged();
}

int WorldAccess::ActiveSceneRaw() { return W().activeScene; }
void WorldAccess::SetActiveSceneRaw(int handle) { W().activeScene = handle; }

void WorldAccess::EraseScene(int handle) {
  W().scenesByHandle.erase(handle);
  HierarchyChanged();
  std::erase_if(W().scenes, [handle](const std::unique_ptr<SceneData>& p) { return p->handle == handle; });
  if (W().activeScene == handle) W().activeScene = 0;
}

void WorldAccess::Reset() {
  auto& w = W();
  // Everything goes without callbacks: a fresh world for the next test or run.
  std::vector<GameObject*> objects;
  objects.swap(w.objects);
  for (auto* go : objects) go->components_.clear();
  for (auto* go : objects) delete go;
  w.behaviours.clear();
  ClearHookless(w);
  w.deadBehaviours = 0;
  w.startQueue.clear();
  w.destroyQueue.clear();
  w.scenes.clear();
  w.scenesByHandle.clear();
  w.activeScene = 0;
  w.dontDestroyScene = 0;
}

// ---------------------------------------------------------------- free functions

namespace detail {
std::vector<GameObject*> AllSceneObjects(bool includeInactive) {
  std::vector<GameObject*> out;
  for (auto& s : W().scenes) {
    if (!s->loaded) continue;
    for (auto* root : s->roots) CollectPreOrder(root, out, includeInactive);
  }
  return out;
}
}  // namespace detail

void Destroy(Object* obj) { WorldAccess::MarkDestroy(obj); }

void DestroyImmediate(Object* obj) {
  if (!obj) return;
  if (WorldAccess::IsWalking() && (dynamic_cast<GameObject*>(obj) || dynamic_cast<Component*>(obj))) {
    // Whoever walks the tree holds pointers into it; freeing them now would pull it out from under them.
    Log::Warning(
        Format("The object tree is busy: DestroyImmediate of '{0}' during a walk is deferred to "
               "the end of the frame",
               obj->name()));
    WorldAccess::MarkDestroy(obj);
    return;
  }
  if (auto* go = dynamic_cast<GameObject*>(obj))
    WorldAccess::DestroyNow(go);
  else if (auto* c = dynamic_cast<Component*>(obj))
    WorldAccess::DestroyNow(c);
  else
    Resources::Release(obj);
}

void DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  if (go->transform()->parent()) go->transform()->SetParent(nullptr, true);
  SceneData& dd = WorldAccess::DontDestroyScene();
  if (go->scene().handle() == dd.handle) return;
  WorldAccess::RemoveRoot(go);
  WorldAccess::SetScene(go, dd.handle);
  WorldAccess::AddRoot(go);
  WorldAccess::DontDestroyFlag(go) = true;
}

}  // namespace engine
