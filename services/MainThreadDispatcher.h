// Hands work from any thread to the main thread: queued actions run in order in the dispatcher's next
// frame, and queued routines start on the dispatcher. The dispatcher is a component on its own kept
// object "MainThreadDispatcher"; the queue is shared by the run, so a thread may enqueue before the
// object exists, and only the main thread ever makes that object.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Behaviour.h"

namespace KelvorinSDK {

class MainThreadDispatcher : public engine::Behaviour {
  MV_OBJECT(MainThreadDispatcher, engine::Behaviour, "KelvorinSDK.MainThreadDispatcher")
 public:
  static constexpr const char* objectName = "MainThreadDispatcher";

  // The dispatcher in the scene, made when there is none. Main thread only: elsewhere it logs an error
  // and answers null, as scene objects must not be touched from other threads.
  static MainThreadDispatcher* Instance();

  // Any thread. The routine starts on the dispatcher in its next frame.
  static void Enqueue(engine::Routine routine);
  // Any thread. The action runs in the dispatcher's next frame, inside a routine that ends a frame later.
  static void Enqueue(std::function<void()> action);

  static size_t Pending();

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  using Action = std::function<void(MainThreadDispatcher&)>;
  static void Add(Action action);
  static engine::Routine RunAction(std::function<void()> action);

  struct Queue {
    std::mutex lock;
    std::vector<Action> actions;
  };
  static Queue& queue();
};

}  // namespace KelvorinSDK
