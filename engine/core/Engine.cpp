#include "engine/core/Engine.h"

#include <chrono>
#include <thread>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/core/MainThread.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/io/Application.h"
#include "engine/io/Files.h"
#include "engine/io/Http.h"
#include "engine/io/Log.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Settings.h"
#include "engine/time/Clock.h"
#include "engine/time/Task.h"
#include "engine/time/Time.h"
#include "engine/time/Tween.h"
#include "engine/ui/Input.h"

namespace engine {

namespace detail {
void RunDueDelayedCalls();
void StepAnimations();       // engine/Animation.cpp
void StepParticleSystems();  // engine/ParticleSystem.cpp
void ResetDelayedCalls();
void RunEventSystems();  // engine/ui/EventSystem.cpp
void UpdateCanvases();   // engine/ui/Canvas.cpp
}  // namespace detail

namespace {
std::vector<std::function<void()>>& ResetHooks() {
  static std::vector<std::function<void()>> h;
  return h;
}

std::optional<bool> awaitWorkersSetting;

bool AwaitWorkers() { return awaitWorkersSetting.value_or(Clock::IsVirtual()); }
}  // namespace

namespace {
// Ends the world's work and objects: routines, tweens, tasks, queued and delayed calls, then what no scene
// holds (templates loaded from resources), then the loaded assets, which are objects too, while the object
// registry they leave still exists.
void DropWorld() {
  Routines::Reset();
  Tweens::Reset();
  Tasks::Reset();
  MainThread::Reset();
  detail::ResetDelayedCalls();
  WorldAccess::Reset();
  Resources::Reset();
}
}  // namespace

void Engine::AddResetHook(std::function<void()> hook) { ResetHooks().push_back(std::move(hook)); }

void Engine::SetAwaitWorkers(std::optional<bool> await) { awaitWorkersSetting = await; }

void Engine::Init(const Config& config) {
  MainThread::BindToCurrentThread();
  // Old world first: its objects go without callbacks, its queued work is dropped.
  DropWorld();
  SceneManager::Reset();
  for (auto& hook : ResetHooks()) hook();
  Time::Reset();
  detail::ResetAudio();
  Application::Reset();
  PlayerPrefs::Close();
  Settings::Clear();
  if (config.virtualClock)
    Clock::UseVirtual(config.startEpoch);
  else
    Clock::UseSystem();
  awaitWorkersSetting = config.awaitWorkers;
  if (!config.dataPath.empty()) Files::SetDataPath(config.dataPath);
  if (!config.assetsRoot.empty()) Assets::SetRoot(config.assetsRoot);
}

void Engine::Step(float dt) {
  if (Clock::IsVirtual()) Clock::Advance(dt);
  Time::BeginFrame(dt);
  Input::Apply();
  // A frame on the virtual clock takes no real time, so work handed to a worker is waited for at both ends
  // of a frame: what a frame started is done when it ends (its answer comes with the next frame's queue),
  // however busy the machine is, and such runs play the same every time.
  const bool awaitWorkers = AwaitWorkers();
  if (awaitWorkers) Tasks::WaitForWorkers();
  Tasks::FireTimers();
  MainThread::Drain();
  while (Time::NextFixedStep()) {
    WorldAccess::RunFixedUpdate();
    Routines::Tick(Routines::Pass::Fixed);
  }
  Time::EndFixedSteps();
  WorldAccess::RunStarts();
  detail::RunEventSystems();
  WorldAccess::RunUpdate();
  Routines::Tick(Routines::Pass::Update);
  detail::RunDueDelayedCalls();
  detail::StepAnimations();
  Tweens::Update(Time::deltaTime(), Time::unscaledDeltaTime());
  WorldAccess::RunLateUpdate();
  detail::StepParticleSystems();
  detail::StepAudio(Time::unscaledDeltaTime());
  detail::UpdateCanvases();
  Routines::Tick(Routines::Pass::EndOfFrame);
  WorldAccess::FlushDestroyQueue();
  SceneManager::Tick();
  Application::ProcessQuit();
  if (awaitWorkers) Tasks::WaitForWorkers();
}

void Engine::StepFrames(int frames, float dt) {
  for (int i = 0; i < frames; ++i) Step(dt);
}

bool Engine::StepUntil(const std::function<bool()>& done, int maxFrames, float dt) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Step(dt);
  }
  return done();
}

long Engine::Run(long maxFrames, double targetFps, std::function<bool()> stop) {
  using clock = std::chrono::steady_clock;
  const bool realTime = targetFps > 0;
  const auto frameTime = std::chrono::duration<double>(realTime ? 1.0 / targetFps : 0);
  auto last = clock::now();
  long frames = 0;
  float dt = 1.f / 60;
  while (!Application::isQuitting()) {
    if (maxFrames > 0 && frames >= maxFrames) break;
    if (stop && stop()) Application::Quit();
    Step(frames == 0 ? 0.f : dt);
    frames++;
    if (!realTime) continue;
    std::this_thread::sleep_until(last + frameTime);
    auto now = clock::now();
    dt = std::min(0.25f, static_cast<float>(std::chrono::duration<double>(now - last).count()));
    last = now;
  }
  return frames;
}

void Engine::Shutdown() {
  if (!Application::isQuitting()) {
    Application::Quit();
    Application::ProcessQuit();
  }
  std::vector<int> handles;
  for (auto& s : WorldAccess::Scenes()) handles.push_back(s->handle);
  for (int h : handles)
    if (SceneData* s = WorldAccess::FindScene(h)) {
      WorldAccess::UnloadSceneNow(*s);
      WorldAccess::EraseScene(h);
    }
  WorldAccess::FlushDestroyQueue();
  // Work still under way ends here: requests are cancelled, suspended routines and tasks are destroyed
  // and queued continuations dropped, so nothing resumes into a world that is gone.
  Http::Shutdown();
  DropWorld();
  PlayerPrefs::Save();
}

}  // namespace engine
