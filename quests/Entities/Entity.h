// A tracked quantity of the game that a quest drives toward its target: its current value, the range a
// target may take, how a value reads, and a callback whenever the value may have changed. Each kind keeps
// the listeners it attached to the game's services and drops them all on Dispose (and when destroyed),
// so a finished or stopped quest, or a reloaded scene, leaves nothing listening.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "foundation/Event.h"

namespace Quests {

struct QuestDescriptor;

class Entity {
 public:
  using Callback = std::function<void()>;

  explicit Entity(std::string id) : id_(std::move(id)) {}
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;
  virtual ~Entity() { DropListeners(); }

  // The kind's class name, without namespace: the quest table's entity names and the text keys use it.
  const std::string& Id() const { return id_; }

  virtual std::string SubId() const { return {}; }
  virtual double Value() const = 0;
  // Bounds a target into the range the quantity can reach.
  virtual double ClampValue(double value) const = 0;
  // The number with no decimals in the device's culture.
  virtual std::string FormatValue(double value) const;
  virtual void SubscribeOnChange(Callback callback) = 0;
  // Ends the tracking; calling it again does nothing.
  virtual void Dispose() { DropListeners(); }

 protected:
  // Attaches `fn` to an event of `source` and remembers how to take it off again while the source lives.
  template <class... A, class F>
  void Listen(const engine::Object* source, Common::EventConcrete<A...>& event, F&& fn) {
    const Common::ListenerId id = event.AddListener(std::function<void(A...)>(std::forward<F>(fn)));
    const engine::Ref<engine::Object> ref(const_cast<engine::Object*>(source));
    Common::EventConcrete<A...>* e = &event;
    drops_.push_back([ref, e, id] {
      if (ref) e->RemoveListener(id);
    });
  }
  void DropListeners() {
    auto drops = std::move(drops_);
    drops_.clear();
    for (auto& drop : drops) drop();
  }

 private:
  std::string id_;
  std::vector<std::function<void()>> drops_;
};

}  // namespace Quests
