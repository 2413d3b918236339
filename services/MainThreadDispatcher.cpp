/*
 * Queues work from any thread and runs it in the `Update` of one dispatcher object. The queue is
 * static and guarded by its own lock, so it outlives each dispatcher; `Enqueue` does not create
 * one, and work waits until one exists. `Instance` finds or creates the dispatcher, and `Awake`
 * makes it the current one.
 */
#include "services/MainThreadDispatcher.h"

#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/MainThread.h"
#include "engine/io/Log.h"

namespace KelvorinSDK {

namespace {
engine::Ref<MainThreadDispatcher>& current() {
  static engine::Ref<MainThreadDispatcher> instance;
  return instance;
}
}  // namespace

MainThreadDispatcher::Queue& MainThreadDispatcher::queue() {
  static Queue q;
  // The static initialiser registers the reset hook once. `Instance` and `Awake` call `queue()`
  // just for this, so a dispatcher is reset even if nothing was ever enqueued.
  static const bool resetRegistered = [] {
    // Each world starts with an empty queue and no dispatcher.
    engine::Engine::AddResetHook([] {
      std::lock_guard<std::mutex> guard(q.lock);
      q.actions.clear();
      current().reset();
    });
    return true;
  }();
  (void)resetRegistered;
  return q;
}

MainThreadDispatcher* MainThreadDispatcher::Instance() {
  if (!engine::MainThread::IsMainThread()) {
    engine::Log::Error("MainThreadDispatcher: Instance() called off the main thread; use Enqueue");
    return nullptr;
  }
  queue();
  if (MainThreadDispatcher* held = current().get()) return held;
  // Covers a dispatcher that is in the scene but has not become current yet, so no second one is
  // created.
  if (auto* found = engine::FindObjectOfType<MainThreadDispatcher>()) {
    current() = found;
    return found;
  }
  engine::GameObject* go = engine::GameObject::Create(objectName);
  return go->AddComponent<MainThreadDispatcher>();
}

void MainThreadDispatcher::Awake() {
  queue();
  // A second dispatcher is not destroyed; it stays idle, because `Update` returns unless it is the
  // current one.
  if (current() && current().get() != this) return;
  current() = this;
  transform()->SetParent(nullptr);
  engine::DontDestroyOnLoad(gameObject());
}

void MainThreadDispatcher::OnDestroy() {
  if (current().get() == this) current().reset();
}

void MainThreadDispatcher::Add(Action action) {
  Queue& q = queue();
  std::lock_guard<std::mutex> guard(q.lock);
  q.actions.push_back(std::move(action));
}

void MainThreadDispatcher::Enqueue(engine::Routine routine) {
  // A routine is move-only; the queue's actions are copyable.
  auto held = std::make_shared<engine::Routine>(std::move(routine));
  // The routine is moved out when the action runs, so an action must run only once; `Update` never
  // puts one back that it has started.
  Add([held](MainThreadDispatcher& d) { d.StartCoroutine(std::move(*held)); });
}

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
  Add([action = std::move(action)](MainThreadDispatcher& d) { d.StartCoroutine(RunAction(action)); });
}

// The action is taken by value, so the coroutine holds its own copy. An empty function is accepted
// and does nothing.
engine::Routine MainThreadDispatcher::RunAction(std::function<void()> action) {
  if (action) action();
  co_await engine::NextFrame{};
}

// Counts only what is still queued; actions that `Update` has already taken out are not included.
size_t MainThreadDispatcher::Pending() {
  Queue& q = queue();
  std::lock_guard<std::mutex> guard(q.lock);
  return q.actions.size();
}

void MainThreadDispatcher::Update() {
  if (current().get() != this) return;
  // Taken out under the lock and run outside it: an action may enqueue another (it runs next frame).
  std::vector<Action> due;
  {
    Queue& q = queue();
    std::lock_guard<std::mutex> guard(q.lock);
    due.swap(q.actions);
  }
  // An action may destroy this dispatcher. The reference shows that before the next action is run,
  // and `due` is a local, so it can still be read then.
  engine::Ref<MainThreadDispatcher> self(this);
  for (size_t i = 0; i < due.size(); ++i) {
    if (!self) {
      // Gone during an action: what is left waits, first in line, for the next dispatcher.
      Queue& q = queue();
      std::lock_guard<std::mutex> guard(q.lock);
      // If the first of three actions destroys the dispatcher, the second and third go back ahead
      // of anything enqueued since, which keeps the order.
      q.actions.insert(q.actions.begin(), due.begin() + static_cast<long>(i), due.end());
      return;
    }
    due[i](*this);
  }
}

}  // namespace KelvorinSDK
