/*
 * Runs the start-up as one coroutine of numbered steps and keeps the tower of additively loaded
 * building scenes. The loader walks the owned list from the newest down and waits for each
 * building to announce itself; that announcement registers it, stacks it against its neighbours
 * and tells listeners the set changed. Later purchases and camera focus start further loader runs,
 * which may overlap and share the sets of names being loaded and given up. Listeners must be
 * attached before the first load, since the loader's wait ends through them.
 */
#include "gameplay/GameplayController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "data/Buildings.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Log.h"
#include "engine/time/Time.h"
#include "foundation/Ease.h"
#include "foundation/IAdsWrapper.h"
#include "gameplay/AdsController.h"
#include "gameplay/BoostDecorations.h"
#include "gameplay/BoostsController.h"
#include "gameplay/DailyBoostToken.h"
#include "gameplay/EnvironmentController.h"
#include "gameplay/FXManager.h"
#include "gameplay/GameplayCamera.h"
#include "gameplay/IncomeController.h"
#include "gameplay/ObscureController.h"

namespace Gameplay {
namespace {

// Start-up steps 5 to 18, one service a frame. A service that does not exist yet has its step logged and
// passed; the service's own Init call joins InitService when the service is built.
constexpr const char* kServiceSteps[] = {
    "Initializing GameplayCamera",         // GameplayCamera::Init(this); its focus event to OnBuildingFocused
    "Initializing ObscureController",      // ObscureController::Init(this, GameplayCamera)
    "Initializing EnvironmentController",  // EnvironmentController::Init(GameplayCamera)
    "Initializing Ads",                    // AdsWrapper::Init(), AdsController::Init()
    "Initializing IncomeController",
    "Initializing FXManager",             // FXManager::Init()
    "Initializing QuestsController",      // QuestsController::Init(Progress)
    "Initializing ShopController",        // ShopController::Init()
    "Initializing PromoController",       // PromoController::Init(Progress, ShopController)
    "Initializing RealEventsController",  // RealEventsController::Init()
    "Initializing UIController",          // UIController::Init(this, IncomeController, Progress, RealEvents)
    "Initializing NotificationsController",
    "Initializing VibrationController",
    "Initializing AudioController",
};

// The part of the remaining gap that Creep closes in a frame, one sixteenth.
constexpr float kCreepRate = 0.0625f;
constexpr float kPi = 3.1415927f;

// An empty string counts as blank too, since the search finds nothing in it.
bool IsBlank(const std::string& s) { return s.find_first_not_of(" \t\r\n\v\f") == std::string::npos; }

// A static inside the function exists from its first use, so an init can be set even while other
// globals are being constructed. The transparent comparison lets a string_view be looked up
// without building a string.
std::map<std::string, std::function<void(GameplayController*)>, std::less<>>& StepInits() {
  static std::map<std::string, std::function<void(GameplayController*)>, std::less<>> inits;
  return inits;
}

}  // namespace

// Buildings are ordered by their lower edge; a reference whose building is gone yields NaN instead
// of being followed.
GameplayController::GameplayController()
    : altitudeBuildings_([](const engine::Ref<Building>& b) {
        return b ? b->Bounds().min().y : std::numeric_limits<float>::quiet_NaN();
      }) {}

void GameplayController::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("preloadedBuildingsCount", preloadedBuildingsCount)("minLoadingTimeDuration", minLoadingTimeDuration);
  v("buildingRegisterTimeout", buildingRegisterTimeout);
}

// Rises quickly at first and stays below 1 for any step: step 1 gives 0.24, step 3 gives 0.49,
// step 18 gives 0.85. The max covers negative steps, so Lerp may ask for the one before step 0.
float GameplayController::LoadingMark(int step) {
  const float n = static_cast<float>(step);
  return std::max(0.f, n / (n + kPi));
}

void GameplayController::Start() { StartCoroutine(StartUp()); }

// --- Loading value

void GameplayController::Report(float value) {
  loadingValue_ = value;
  OnLoading.Invoke(value);
}

// Approaches the mark of the running step without passing it: from 0 towards 0.24 the first frame
// adds 0.015 and later ones less. A wait of unknown length thus still shows movement.
void GameplayController::Creep() {
  Report(loadingValue_ + (LoadingMark(loadingStep_) - loadingValue_) * kCreepRate);
}

// The mark is taken before the step number advances, so the value belongs to the step just
// finished. Lerp relies on this, taking loadingStep_ - 1 as the last finished step.
void GameplayController::Mark() {
  const float mark = LoadingMark(loadingStep_);
  loadingStep_++;
  Report(mark);
}

// Halfway between the marks 0.39 and 0.49 this reports 0.44. At t = 1 it reaches the mark that the
// next Mark call reports, so the value does not jump there.
void GameplayController::Lerp(float t) {
  const float from = LoadingMark(loadingStep_ - 1), to = LoadingMark(loadingStep_);
  Report(from + (to - from) * t);
}

// --- Start-up

engine::Routine GameplayController::StartUp() {
  // 1: the balance table (it reports ready after a failed fetch too).
  engine::Log::Info("Waiting for Balance...");
  Report(0);
  const engine::Ref<Data::Balance> balance(Data::Balance::Instance());
  while (!balance || !balance->IsReady()) {
    Creep();
    co_await engine::NextFrame{};
  }

  // 2: the progress needs no call to start; the asset loads its copy once the balance is there.
  engine::Log::Info("Initializing Progress");
  const engine::Ref<Data::Progress> progress(Data::Progress::Instance());
  if (progress) {
    progress->Init();
    progress->OnOwnedBuildingsChanged.AddListener(
        this, [this](const std::vector<std::string>& owned) { OnOwnedBuildingsChanged(owned); });
  }
  Mark();
  // Passes only with a live progress, which is why the code below uses the pointer without testing
  // it.
  co_await engine::WaitUntil{
      [progress] { return progress && Common::InitFramework::IsInitialized(progress.get()); }};

  // 3: the buildings. A building scene opened by itself (its watchdog brought this scene in) restored before
  // anyone listened: it becomes owned and is registered here.
  progress->OnCurrentStateChanged.AddListener(this, [this](Data::Progress::IState*) { ReloadGameScene(); });
  Building::OnInstanced().AddListener(this, [this](Building* building) { OnBuildingInstanced(building); });
  const std::string current = CurrentBuildingName();
  // Owning comes before registering, because OnBuildingInstanced places a building by its index in
  // the owned list and leaves one that is not listed where it stands.
  if (!current.empty() && engine::SceneManager::GetSceneByName(current).isLoaded())
    if (Building* opened = engine::FindObjectOfType<Building>()) {
      progress->OwnBuilding(opened->Name());
      OnBuildingInstanced(opened);
    }
  engine::Log::Info("Loading buildings");
  co_await LoadBuildingsRoutine(progress->OwnedBuildings(), "", [this](float t) { Lerp(t); }, {});

  // 4: the frame the buildings are in.
  engine::Log::Info("Initializing BoostsController");
  // Announces the current building now that it can be found. If it did not register, this clears
  // the remembered name, and the next lookup works it out afresh.
  SetCurrentBuilding(CurrentBuilding());
  engine::SceneManager::SetActiveScene(gameObject()->scene());
  if (BoostsController* boosts = BoostsController::Instance()) boosts->Init(progress.get());
  // Decorations take both the boosts and the token, so they come last and are passed over when
  // there is no token.
  if (DailyBoostToken* token = DailyBoostToken::Instance()) {
    token->Init();
    if (BoostDecorations* decorations = BoostDecorations::Instance())
      decorations->Init(BoostsController::Instance(), token);
  }
  Mark();
  co_await engine::NextFrame{};

  // 5 to 18.
  for (const char* step : kServiceSteps) {
    engine::Log::Info(step);
    // A service without an instance does nothing here, yet its mark is still reported, so the
    // loading value takes the same course either way.
    InitService(step);
    Mark();
    co_await engine::NextFrame{};
  }

  // 19: the shortest start-up counts from the moment the scene loaded.
  const double left = minLoadingTimeDuration - engine::Time::timeSinceLevelLoad();
  // With a minimum of 5 seconds and 3.2 already gone, 1.8 remain; a slower start-up does not wait
  // at all.
  if (left > 0) {
    engine::Log::InfoFormat("Waiting for: {0} sec", static_cast<float>(left));
    co_await engine::WaitForSeconds{left};
  }
  // No mark reaches 1, so the end is reported explicitly. The initialized flag follows it, so
  // whoever waits for the flag finds loading complete.
  Report(1);
  Common::InitFramework::SetInitialized(this);
}

// A second init for the same step replaces the first. It has an effect only if set before the step
// runs; an empty function leaves the built-in branch in force.
void GameplayController::SetStepInit(const std::string& step, std::function<void(GameplayController*)> init) {
  StepInits()[step] = std::move(init);
}

// The services of steps 5 to 18 that exist so far, each reached through its Instance.
void GameplayController::InitService(std::string_view step) {
  // An init that was set takes the place of the built-in branch for its step rather than adding to
  // it.
  if (auto it = StepInits().find(step); it != StepInits().end() && it->second) {
    it->second(this);
    return;
  }
  if (step == "Initializing GameplayCamera") {
    GameplayCamera* camera = GameplayCamera::Instance();
    // Remembering the camera keeps a repeated step from attaching a second listener. The
    // subscription precedes Init, because Init moves the pivot and may focus a building at once,
    // and that event has to start the loader.
    if (camera && camera != focusSubscribed_.get()) {
      focusSubscribed_ = camera;
      camera->OnBuildingFocused.AddListener(this,
                                            [this](Building* building) { OnBuildingFocused(building); });
    }
    if (camera) camera->Init(this);
  } else if (step == "Initializing ObscureController") {
    if (ObscureController* obscure = ObscureController::Instance())
      obscure->Init(this, GameplayCamera::Instance());
  } else if (step == "Initializing EnvironmentController") {
    if (EnvironmentController* environment = EnvironmentController::Instance())
      environment->Init(GameplayCamera::Instance());
  } else if (step == "Initializing Ads") {
    Common::AdsWrapperLocator::Get()->Init();
    if (AdsController* policy = AdsController::Instance()) policy->Init();
  } else if (step == "Initializing IncomeController") {
    if (IncomeController* income = IncomeController::Instance()) income->Init();
  } else if (step == "Initializing FXManager") {
    if (FXManager* fx = FXManager::Instance()) fx->Init();
  }
}

// --- Building loader

engine::Routine GameplayController::LoadBuildingsRoutine(
    std::optional<std::vector<std::string>> ownedBuildings, std::string untilBuilding,
    ProgressCallback progressCallback, std::function<void()> finishCallback) {
  if (progressCallback) progressCallback(0);
  co_await engine::NextFrame{};

  std::vector<std::string> owned;
  // Given no list, the run reads the owned buildings after the frame's pause above, so it sees
  // changes made in the meantime.
  if (ownedBuildings) {
    owned = std::move(*ownedBuildings);
  } else if (Data::Progress* progress = Data::Progress::Instance()) {
    owned = progress->OwnedBuildings();
  }
  const int count = static_cast<int>(owned.size());
  const bool toTheEnd = IsBlank(untilBuilding);
  // With ten owned and three to preload, indices 9, 8 and 7 are loaded. With a target name the
  // bottom is open at first and gets fixed when the walk meets that name.
  int lowest = toTheEnd ? std::max(0, count - preloadedBuildingsCount) : 0;

  for (int i = count - 1; i >= lowest; --i) {
    const std::string name = owned[static_cast<size_t>(i)];
    if (!GetBuilding(name) && IsLoadable(name)) {
      // For ten owned and a lowest index of 7, index 8 has one building done out of a range of
      // three; at half its load the sum is 1.5.
      const float done = static_cast<float>(count - i - 1), range = static_cast<float>(count - lowest);
      co_await LoadBuildingRoutine(name, [progressCallback, done, range](float t) {
        if (progressCallback) progressCallback(Common::Ease::SaturateAtInfinity(done + t, range, 0.9f));
      });
    }
    // Goes one building further than the target: found at index 4, the walk still loads index 3.
    // This holds even if the target is already registered, and a name that is not found takes the
    // walk down to index 0.
    if (!toTheEnd && name == untilBuilding) lowest = std::max(0, i - 1);
  }

  // Reported even when a building was given up, so the finish callback runs and start-up goes on.
  if (progressCallback) progressCallback(1);
  if (finishCallback) finishCallback();
}

engine::Routine GameplayController::LoadBuildingRoutine(std::string buildingName,
                                                        ProgressCallback progressCallback) {
  if (loading_.count(buildingName) || engine::SceneManager::GetSceneByName(buildingName).IsValid()) {
    // Another run is loading this scene, or it is already there: wait for that, never load it twice.
    while (!GetBuilding(buildingName) && loading_.count(buildingName)) co_await engine::NextFrame{};
    co_return;
  }

  // Entered before the first suspension, so an overlapping run sees the name and waits instead of
  // loading the scene again.
  loading_.insert(buildingName);
  engine::Log::Info("Loading scene " + buildingName + "...");
  engine::AsyncOperation load =
      engine::SceneManager::LoadSceneAsync(buildingName, engine::LoadSceneMode::Additive);
  while (!load.IsDone()) {
    if (progressCallback) progressCallback(load.progress());
    co_await engine::NextFrame{};
  }
  const float finalProgress = load.progress();
  engine::Log::Info("Searching for Building");

  // The building registers once it has restored its steps; one that never does is given up, so the
  // start-up cannot wait for ever.
  const double deadline = engine::Time::unscaledTime() + buildingRegisterTimeout;
  // Registration may come some frames after the load is done. The deadline uses unscaled time, so
  // a slowed or stopped game clock does not stretch it. Both failures put the name in givenUp_,
  // which IsLoadable checks later.
  while (!GetBuilding(buildingName)) {
    if (!load.scene().isLoaded()) {
      engine::Log::ErrorFormat("Building {0}: its scene could not be loaded; going on without it",
                               buildingName);
      givenUp_.insert(buildingName);
      break;
    }
    if (engine::Time::unscaledTime() >= deadline) {
      engine::Log::ErrorFormat(
          "Building {0} did not register within {1} s of its scene loading; going on without it",
          buildingName, buildingRegisterTimeout);
      givenUp_.insert(buildingName);
      break;
    }
    if (progressCallback) progressCallback(finalProgress);
    co_await engine::NextFrame{};
  }
  // Reached after success and after giving up alike; a run waiting on this name would hang if it
  // stayed in the set.
  loading_.erase(buildingName);
}

// Saved names come from files the player's device holds: only catalogue buildings are loaded, so a name can
// never reach another scene (a path) through the loader.
bool GameplayController::IsLoadable(const std::string& buildingName) {
  // A building given up once is not tried again by this controller, so later focus changes do not
  // sit through the same timeout.
  if (givenUp_.count(buildingName)) return false;
  const Data::Buildings* catalogue = Data::Buildings::Instance();
  const bool known =
      catalogue && catalogue->Find(buildingName) && buildingName.find_first_of("/\\") == std::string::npos;
  // insert reports success just the first time a name goes in, which limits the warning to one per
  // name.
  if (!known && rejected_.insert(buildingName).second)
    engine::Log::WarningFormat(
        "Building {0} of the saved progress is not in the catalogue; its scene is not loaded", buildingName);
  return known;
}

// --- Registry and stacking

void GameplayController::OnBuildingInstanced(Building* building) {
  if (!building) return;
  const engine::Ref<Building> ref(building);
  buildings_[building->Name()] = ref;

  // The newest sits centred on the origin; each older one goes under the one above it, a newer one on top.
  if (const Data::Progress* progress = Data::Progress::Instance()) {
    // The list runs from oldest to newest, so index i - 1 lies below. For A, B, C loaded from the
    // top, C finds no neighbour and takes the origin, B goes to C's lower edge and A to B's. A
    // later D finds C below and goes to its upper edge.
    const std::vector<std::string>& owned = progress->OwnedBuildings();
    const auto it = std::find(owned.begin(), owned.end(), building->Name());
    if (it != owned.end()) {
      const size_t i = static_cast<size_t>(it - owned.begin());
      Building* below = i > 0 ? GetBuilding(owned[i - 1]) : nullptr;
      Building* above = i + 1 < owned.size() ? GetBuilding(owned[i + 1]) : nullptr;
      if (below)
        building->MoveTo({0, below->Bounds().max().y, 0}, -1);
      else if (above)
        building->MoveTo({0, above->Bounds().min().y, 0}, 1);
      else
        building->MoveTo({0, 0, 0}, 0);
    }
  }
  // Comes after the move, which changes the lower edge used for ordering; removing first keeps a
  // building that registers again from being listed twice.
  altitudeBuildings_.Remove(ref);
  altitudeBuildings_.Add(ref);
  // Raised last, so listeners that measure the tower, such as the camera, see the final positions.
  OnBuildingsSetChanged.Invoke(Buildings());
}

void GameplayController::OnOwnedBuildingsChanged(const std::vector<std::string>& ownedBuildings) {
  // The name becomes current when the load finishes, so listeners of the change can be given the
  // building itself. It is copied because the coroutine outlives this call.
  const std::string newest = ownedBuildings.empty() ? std::string() : ownedBuildings.back();
  StartCoroutine(
      LoadBuildingsRoutine(ownedBuildings, "", {}, [this, newest] { SetCurrentBuildingName(newest); }));
}

void GameplayController::OnBuildingFocused(Building* building) {
  // Focus can be empty when no building is near. Loading down to one below the focused building
  // keeps the next one ready as the camera descends.
  if (!building) return;
  StartCoroutine(LoadBuildingsRoutine(std::nullopt, building->Name(), {}, {}));
}

// Another copy of the progress became current: the whole game scene starts over with it.
void GameplayController::ReloadGameScene() {
  // Further changes while the reload is under way are ignored; the flag is not reset, as the
  // single-mode load replaces this scene.
  if (reloadRequested_) return;
  reloadRequested_ = true;
  engine::SceneManager::LoadSceneAsync(gameObject()->scene().name(), engine::LoadSceneMode::Single);
}

Building* GameplayController::GetBuilding(const std::string& name) const {
  // Null means either an unknown name or a building that has since been destroyed.
  const auto it = buildings_.find(name);
  return it == buildings_.end() ? nullptr : it->second.get();
}

Building* GameplayController::GetBuilding(float altitude) const {
  // Nearest is measured to lower edges, so a height in the upper part of one building can yield
  // the one above it.
  const std::optional<engine::Ref<Building>> found = altitudeBuildings_.FindNearest(altitude);
  return found ? found->get() : nullptr;
}

std::vector<Building*> GameplayController::Buildings() const {
  std::vector<Building*> out;
  for (const auto& [name, building] : buildings_)
    if (building) out.push_back(building.get());
  return out;
}

// --- Current building

std::string GameplayController::CurrentBuildingName() {
  // The remembered name wins, then an open building scene, then the last owned building. What is
  // found is remembered, and an empty result is looked for again on the next call.
  if (!currentBuildingName_.empty()) return currentBuildingName_;
  engine::Scene scene;
  if (Data::Buildings::FindCurrentBuildingScene(scene)) currentBuildingName_ = scene.name();
  if (currentBuildingName_.empty())
    if (const Data::Progress* progress = Data::Progress::Instance())
      currentBuildingName_ = progress->OwnedBuildingLast();
  return currentBuildingName_;
}

void GameplayController::SetCurrentBuildingName(const std::string& name) {
  // The event carries null if no building of that name is registered at this moment.
  currentBuildingName_ = name;
  OnCurrentBuildingChanged.Invoke(CurrentBuilding());
}

Building* GameplayController::CurrentBuilding() { return GetBuilding(CurrentBuildingName()); }

void GameplayController::SetCurrentBuilding(Building* building) {
  // Null clears the remembered name, so the next CurrentBuildingName call searches again and may
  // find one although listeners were told there is none.
  currentBuildingName_ = building ? building->Name() : std::string();
  OnCurrentBuildingChanged.Invoke(building);
}

}  // namespace Gameplay
