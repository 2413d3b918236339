/*
 * Turns scene files into live objects and takes them away again. A request becomes a Load:
 * LoadScene runs it to its end at once, while the asynchronous calls queue it for Tick, which
 * steps the front entry. Advance leads it from ReadScene, which parses the file and registers the
 * scene, through Build, which creates objects, to Activate, which wakes them and raises the
 * events. Queue, build list and signals sit in S(). A Scene is only a handle looked up again on
 * each call, so one whose scene is gone reads as empty.
 */
#include "engine/core/SceneManager.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/ObjectTree.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/time/Time.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// One request, kept until it ends. An unload uses only `kind` and `op`.
struct Load {
  enum class Kind { Load, Unload } kind = Kind::Load;
  std::string path;  // "Scenes/Game"
  int buildIndex = -1;
  LoadSceneMode mode = LoadSceneMode::Single;
  // Shared with the AsyncOperation the caller holds, so progress and result stay readable after
  // the Load is destroyed.
  std::shared_ptr<AsyncOperation::State> op;
  // progress of a load
  bool started = false;
  // Build reads from the parsed document over many frames, so it has to live as long as the Load.
  JsonDocument doc;
  // Counts objects, for the progress, whereas `nextRoot` indexes the top-level list.
  size_t total = 0;
  size_t nextRoot = 0;
  int sceneHandle = 0;
  std::unique_ptr<ObjectTree::Reader> reader;
};

struct SceneState {
  bool buildListRead = false;
  std::vector<std::string> buildList;
  std::deque<std::unique_ptr<Load>> queue;
  int objectsPerFrame = 64;
  Signal<Scene, LoadSceneMode> loaded;
  Signal<Scene> unloaded;
  Signal<Scene, Scene> activeChanged;
  bool firstSceneLoaded = false;
  bool firstSceneAsked = false;
};
// Built on first use, so a call made during static initialisation finds it ready.
SceneState& S() {
  static SceneState s;
  return s;
}

// Held apart from SceneState, whose fields Reset clears.
std::vector<std::function<void()>>& AfterFirstSceneLoad() {
  static std::vector<std::function<void()>> callbacks;
  return callbacks;
}

void RunAfterFirstSceneLoadCallbacks() {
  if (S().firstSceneLoaded) return;
  // Set before the callbacks run: one that loads a scene comes back here and must not start them
  // again.
  S().firstSceneLoaded = true;
  auto callbacks = AfterFirstSceneLoad();  // one registered meanwhile waits for the next world
  for (auto& callback : callbacks) {
    try {
      callback();
    } catch (const std::exception& e) {
      Log::Error(std::string("A run-after-first-scene callback failed: ") + e.what());
    } catch (...) {
      Log::Error("A run-after-first-scene callback failed: an exception that is not a std::exception");
    }
  }
}

// Also outside SceneState, for the same reason as the list of after-load callbacks.
std::vector<std::function<void()>>& BeforeFirstSceneLoad() {
  static std::vector<std::function<void()>> callbacks;
  return callbacks;
}

void RunBeforeFirstSceneLoadCallbacks() {
  if (S().firstSceneAsked) return;
  // A callback may itself load a scene, which leads back here through MakeLoad; the flag already
  // set ends that call at once.
  S().firstSceneAsked = true;
  // Iterates a copy, since a callback that registers another could reallocate the list.
  auto callbacks = BeforeFirstSceneLoad();
  for (auto& callback : callbacks) {
    try {
      callback();
    } catch (const std::exception& e) {
      Log::Error(std::string("A run-before-first-scene callback failed: ") + e.what());
    } catch (...) {
      Log::Error("A run-before-first-scene callback failed: an exception that is not a std::exception");
    }
  }
}

// Takes the last path part whole, with any dot in it: "Scenes/Level.1" gives "Level.1".
std::string StemOf(const std::string& p) { return fs::path(p).filename().string(); }

// Finds the scene's path and build index from a name, path or build-list entry.
bool Resolve(const std::string& nameOrPath, std::string& path, int& buildIndex) {
  // The first match in list order wins: with "A/Game" before "B/Game", the name "Game" means
  // "A/Game", and the second needs its full path.
  const auto& list = SceneManager::BuildList();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == nameOrPath || StemOf(list[i]) == nameOrPath) {
      path = list[i];
      buildIndex = static_cast<int>(i);
      return true;
    }
  // With an error code, a file system error counts as "no such file" instead of throwing.
  std::error_code ec;
  if (fs::is_regular_file(Assets::Root() + "/" + nameOrPath + ".json", ec)) {
    // An unlisted scene is found only by its path below the assets root without ".json", and
    // carries build index -1.
    path = nameOrPath;
    buildIndex = -1;
    return true;
  }
  return false;
}

// Every failure returns before NewScene, so a bad file leaves no half-registered scene behind.
bool ReadScene(Load& l) {
  std::ifstream in(Assets::Root() + "/" + l.path + ".json", std::ios::binary);
  if (!in) {
    Log::Error(Format("Scene '{0}' could not be read", l.path));
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  std::string err;
  if (!Json::Parse(ss.str(), l.doc, &err) || !l.doc.IsObject()) {
    Log::Error(Format("Scene '{0}' is not valid JSON: {1}", l.path, err));
    return false;
  }
  // A missing "objects" member is accepted and gives an empty scene; only one of the wrong type is
  // refused.
  auto* objects = Json::Member(l.doc, "objects");
  if (objects && !objects->IsArray()) {
    Log::Error(Format("Scene '{0}': \"objects\" is not a list", l.path));
    return false;
  }
  if (objects)
    for (auto& o : objects->GetArray()) l.total += ObjectTree::CountObjects(o);
  // From here the scene can be found by name or path, though its `loaded` flag stays false until
  // Activate.
  SceneData& s = WorldAccess::NewScene(StemOf(l.path), l.path, l.buildIndex);
  l.sceneHandle = s.handle;
  l.reader = std::make_unique<ObjectTree::Reader>(s.handle);
  l.op->scene = Scene(s.handle);
  return true;
}

// Creates up to `budget` objects; true when every object of the scene exists.
bool Build(Load& l, size_t budget) {
  auto* objects = Json::Member(l.doc, "objects");
  if (!objects) return true;
  auto arr = objects->GetArray();
  // The reader's count runs over the whole load, so this step's share is the difference from here.
  size_t before = l.reader->created();
  // The budget is tested only between roots, so a step can overshoot it: if each root adds 40
  // objects, a budget of 64 reads two roots, 80 objects. A budget of 0 means no limit.
  while (l.nextRoot < arr.Size() && (l.reader->created() - before < budget || budget == 0)) {
    l.reader->Read(arr[static_cast<rapidjson::SizeType>(l.nextRoot)], nullptr);
    l.nextRoot++;
  }
  // Building fills the first 0.9 and activation the rest: 30 of 120 objects give 0.225. A total of
  // 0 would divide by zero, so it reports 0.9 directly.
  l.op->progress =
      l.total ? 0.9f * static_cast<float>(l.reader->created()) / static_cast<float>(l.total) : 0.9f;
  return l.nextRoot >= arr.Size();
}

// The scene still answers its name while its unloaded event runs; then it is gone.
void UnloadAndForget(int handle) {
  // An unknown handle is ignored, so a second unload of the same scene raises no second event.
  SceneData* s = WorldAccess::FindScene(handle);
  if (!s) return;
  WorldAccess::UnloadSceneNow(*s);
  S().unloaded.Invoke(Scene(handle));
  WorldAccess::EraseScene(handle);
}

void Activate(Load& l) {
  SceneData* s = WorldAccess::FindScene(l.sceneHandle);
  if (!s) return;
  if (l.mode == LoadSceneMode::Single) {
    int keep = WorldAccess::DontDestroyScene().handle;
    // The handles are gathered first because UnloadAndForget erases from the list being walked. A
    // scene still being built by a queued load is not `loaded` yet, so a single load that
    // overtakes it leaves it alone.
    std::vector<int> others;
    for (auto& sc : WorldAccess::Scenes())
      if (sc->handle != keep && sc->handle != l.sceneHandle && sc->loaded) others.push_back(sc->handle);
    for (int h : others) UnloadAndForget(h);
  }
  l.reader->Finish();
  // Set before the objects wake, so their code already sees this scene as loaded.
  s->loaded = true;
  WorldAccess::HierarchyChanged();
  Scene scene(l.sceneHandle);
  Scene previous(WorldAccess::ActiveSceneRaw());
  // An additive load takes over as active scene only when the present active one no longer exists.
  if (l.mode == LoadSceneMode::Single || !WorldAccess::FindScene(previous.handle())) {
    WorldAccess::SetActiveSceneRaw(l.sceneHandle);
    Time::OnLevelLoaded();
  }
  // Waking an object can add or destroy roots, so the loop walks a copy of references and skips
  // those that have become empty.
  std::vector<Ref<GameObject>> roots(s->roots.begin(), s->roots.end());
  for (auto& r : roots)
    if (r && r->activeInHierarchy()) WorldAccess::Activate(r.get());
  // The operation reads as done before any event below goes out, so handlers can rely on IsDone.
  // Its own `completed` comes last, after the scene events and the first-scene callbacks.
  l.op->progress = 1;
  l.op->done = true;
  if (WorldAccess::ActiveSceneRaw() != previous.handle()) S().activeChanged.Invoke(previous, scene);
  S().loaded.Invoke(scene, l.mode);
  RunAfterFirstSceneLoadCallbacks();
  l.op->completed.Invoke();
}

// Ends the operation so that nobody waits on it forever. Its scene stays the default one, which is
// how a caller tells failure from success.
void Fail(Load& l) {
  l.op->done = true;
  l.op->progress = 1;
  l.op->completed.Invoke();
}

// Runs one step of the load; true when it has ended.
bool Advance(Load& l, bool allAtOnce) {
  // An unload takes a single step and completes even if its scene is already gone.
  if (l.kind == Load::Kind::Unload) {
    UnloadAndForget(l.op->scene.handle());
    l.op->progress = 1;
    l.op->done = true;
    l.op->completed.Invoke();
    return true;
  }
  if (!l.started) {
    l.started = true;
    if (!ReadScene(l)) {
      Fail(l);
      return true;
    }
    // The first asynchronous step only reads and parses; objects start with the next Tick.
    if (!allAtOnce) return false;
  }
  if (!Build(l, allAtOnce ? 0 : static_cast<size_t>(S().objectsPerFrame)) && !allAtOnce) return false;
  // A load held back here is fully built but stays at the front of the queue, so everything behind
  // it waits too. Each later Tick passes through Build again, which finds no roots left.
  if (!l.op->allowSceneActivation && !allAtOnce) return false;
  Activate(l);
  return true;
}

// An empty `path` in the result means the scene was not found; callers must test it before going
// on.
std::unique_ptr<Load> MakeLoad(const std::string& nameOrPath, LoadSceneMode mode) {
  auto l = std::make_unique<Load>();
  l->op = std::make_shared<AsyncOperation::State>();
  l->mode = mode;
  if (!Resolve(nameOrPath, l->path, l->buildIndex)) {
    Log::Error(Format("Scene '{0}' couldn't be loaded because it is not in the build list and has no file",
                      nameOrPath));
    l->path.clear();
  } else {
    // Runs when the load is requested, even if it is only queued. A name that does not resolve
    // leaves the callbacks unspent for the next request.
    RunBeforeFirstSceneLoadCallbacks();
  }
  return l;
}

}  // namespace

void SceneManager::SetBuildList(std::vector<std::string> paths) {
  S().buildList = std::move(paths);
  // Marks the list as read, or the first BuildList call would add the file's entries to it.
  S().buildListRead = true;
}

const std::vector<std::string>& SceneManager::BuildList() {
  auto& s = S();
  if (!s.buildListRead) {
    // Set before reading, so a missing file is tried and warned about once, not on every call.
    s.buildListRead = true;
    std::ifstream in(Assets::Root() + "/Scenes/BuildList.json");
    std::ostringstream ss;
    ss << in.rdbuf();
    JsonDocument doc;
    if (in && Json::Parse(ss.str(), doc) && doc.IsObject()) {
      // Entries that are not strings are skipped and take no index: ["A", 5, "B"] puts "B" at 1.
      if (auto* list = Json::Member(doc, "scenes"); list && list->IsArray())
        for (auto& e : list->GetArray())
          if (e.IsString()) s.buildList.emplace_back(e.GetString());
    } else {
      Log::Warning("The build list Scenes/BuildList.json is missing or unreadable; no scenes are listed");
    }
  }
  return s.buildList;
}

Scene SceneManager::LoadScene(const std::string& nameOrPath, LoadSceneMode mode) {
  if (WorldAccess::IsWalking()) {
    // A single load would free the objects being walked, the caller among them.
    Log::Warning(Format(
        "The object tree is busy: LoadScene('{0}') during a walk loads asynchronously instead", nameOrPath));
    // The caller gets an empty Scene, as the real one does not exist until a later Tick reads the
    // file.
    LoadSceneAsync(nameOrPath, mode);
    return Scene();
  }
  auto l = MakeLoad(nameOrPath, mode);
  if (l->path.empty()) return Scene();
  // Runs ahead of anything in the queue and ignores `allowSceneActivation`.
  Advance(*l, true);
  // `done` alone is not enough: Fail sets it too, and a listener may have unloaded the scene again
  // during activation.
  return l->op->done && WorldAccess::FindScene(l->sceneHandle) ? Scene(l->sceneHandle) : Scene();
}

Scene SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
  const auto& list = BuildList();
  if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
    Log::Error(Format("Scene with build index {0} couldn't be loaded: the build list has {1} scenes",
                      buildIndex, list.size()));
    return Scene();
  }
  return LoadScene(list[static_cast<size_t>(buildIndex)], mode);
}

AsyncOperation SceneManager::LoadSceneAsync(const std::string& nameOrPath, LoadSceneMode mode) {
  auto l = MakeLoad(nameOrPath, mode);
  AsyncOperation op(l->op);
  if (l->path.empty()) {
    // `completed` is raised before the caller has the operation, so a listener added afterwards is
    // not called; IsDone already tells the result.
    Fail(*l);
    return op;
  }
  S().queue.push_back(std::move(l));
  return op;
}

AsyncOperation SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  const auto& list = BuildList();
  if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
    Log::Error(Format("Scene with build index {0} couldn't be loaded: the build list has {1} scenes",
                      buildIndex, list.size()));
    AsyncOperation op;
    op.state().done = true;
    return op;
  }
  return LoadSceneAsync(list[static_cast<size_t>(buildIndex)], mode);
}

// Waits its turn behind earlier requests, and the handle is looked up only when that turn comes.
AsyncOperation SceneManager::UnloadSceneAsync(Scene scene) {
  auto l = std::make_unique<Load>();
  l->kind = Load::Kind::Unload;
  l->op = std::make_shared<AsyncOperation::State>();
  l->op->scene = scene;
  AsyncOperation op(l->op);
  S().queue.push_back(std::move(l));
  return op;
}

void SceneManager::Tick() {
  auto& s = S();
  if (s.queue.empty()) return;
  // One load at a time, in the order asked.
  Load& l = *s.queue.front();
  // Removed only after its events have run, so IsLoading is still true inside them, and a load
  // requested there starts on a later Tick.
  if (Advance(l, false)) s.queue.pop_front();
}

// Also true for queued unloads and for a load held back from activation.
bool SceneManager::IsLoading() { return !S().queue.empty(); }

Scene SceneManager::GetActiveScene() { return Scene(WorldAccess::ActiveScene()); }

bool SceneManager::SetActiveScene(Scene scene) {
  SceneData* s = WorldAccess::FindScene(scene.handle());
  // A scene still being built and the keep-across-loads scene can't become active.
  if (!s || !s->loaded || s->handle == WorldAccess::DontDestroyScene().handle) return false;
  Scene previous = GetActiveScene();
  WorldAccess::SetActiveSceneRaw(s->handle);
  // Choosing the scene that is already active succeeds without an event.
  if (!(previous == scene)) S().activeChanged.Invoke(previous, scene);
  return true;
}

int SceneManager::sceneCount() {
  int n = 0;
  int keep = WorldAccess::DontDestroyScene().handle;
  for (auto& s : WorldAccess::Scenes()) n += s->loaded && s->handle != keep;
  return n;
}

// Skips the same scenes as sceneCount, so 0 to sceneCount() - 1 are the valid indices; the two
// filters must stay alike. A negative index never meets 0 and gives an empty Scene.
Scene SceneManager::GetSceneAt(int index) {
  int keep = WorldAccess::DontDestroyScene().handle;
  for (auto& s : WorldAccess::Scenes()) {
    if (!s->loaded || s->handle == keep) continue;
    if (index-- == 0) return Scene(s->handle);
  }
  return Scene();
}

// Does not ask for `loaded`, so it can return a scene still being built. Among equal names the
// first one wins.
Scene SceneManager::GetSceneByName(const std::string& name) {
  for (auto& s : WorldAccess::Scenes())
    if (s->name == name) return Scene(s->handle);
  return Scene();
}

Scene SceneManager::GetSceneByPath(const std::string& path) {
  for (auto& s : WorldAccess::Scenes())
    if (s->path == path) return Scene(s->handle);
  return Scene();
}

void SceneManager::MoveGameObjectToScene(GameObject* go, Scene scene) {
  // Only roots can move by themselves; a child belongs to the scene of its parent.
  if (!go || !WorldAccess::FindScene(scene.handle()) || go->transform()->parent()) return;
  // Each scene has its own root list: the object leaves the old one before its scene changes and
  // joins the new one after.
  WorldAccess::RemoveRoot(go);
  WorldAccess::SetScene(go, scene.handle());
  WorldAccess::AddRoot(go);
}

Listeners<Scene, LoadSceneMode>& SceneManager::sceneLoaded() { return S().loaded; }
Listeners<Scene>& SceneManager::sceneUnloaded() { return S().unloaded; }
Listeners<Scene, Scene>& SceneManager::activeSceneChanged() { return S().activeChanged; }
void SceneManager::RunAfterFirstSceneLoad(std::function<void()> callback) {
  // An empty function is dropped here, since calling it later would throw.
  if (callback) AfterFirstSceneLoad().push_back(std::move(callback));
}
void SceneManager::RunBeforeFirstSceneLoad(std::function<void()> callback) {
  if (callback) BeforeFirstSceneLoad().push_back(std::move(callback));
}
// At least 1, because Build takes 0 as "no limit" and a negative number would become a huge
// size_t.
void SceneManager::SetObjectsPerFrame(int n) { S().objectsPerFrame = n > 0 ? n : 1; }

void SceneManager::Reset() {
  auto& s = S();
  s.queue.clear();
  s.buildList.clear();
  s.buildListRead = false;
  s.objectsPerFrame = 64;
  // Clearing both flags lets the registered first-scene callbacks run again in the next world.
  s.firstSceneLoaded = false;
  s.firstSceneAsked = false;
  s.loaded.Clear();
  s.unloaded.Clear();
  s.activeChanged.Clear();
}

// ---------------------------------------------------------------- Scene handle

static const std::string kEmpty;
// True from the moment the file is read, before isLoaded.
bool Scene::IsValid() const { return WorldAccess::FindScene(handle_) != nullptr; }
bool Scene::isLoaded() const {
  auto* s = WorldAccess::FindScene(handle_);
  return s && s->loaded;
}
// The reference points into the scene's own data and must not be kept past its unload.
const std::string& Scene::name() const {
  auto* s = WorldAccess::FindScene(handle_);
  return s ? s->name : kEmpty;
}
const std::string& Scene::path() const {
  auto* s = WorldAccess::FindScene(handle_);
  return s ? s->path : kEmpty;
}
// -1 stands both for a scene that is gone and for one outside the build list.
int Scene::buildIndex() const {
  auto* s = WorldAccess::FindScene(handle_);
  return s ? s->buildIndex : -1;
}
// Returns a copy, so the caller can add or remove roots while walking it.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
  auto* s = WorldAccess::FindScene(handle_);
  return s ? s->roots : std::vector<GameObject*>{};
}

}  // namespace engine
