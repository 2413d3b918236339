// An object pool of template clones: Retain hands out idle items (cloning the template under the pool's
// parent when too few are idle) and Release takes them back. `P` is the item record, a Poolable<T> that
// may carry more state; the pool owns the records, so a P& stays valid for the pool's life.
#pragma once
#include <algorithm>
#include <concepts>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/io/Log.h"
#include "foundation/SmallExtensions.h"

namespace Common {

// One pooled clone as the pool hands it out; derive to keep per-item state beside it.
template <class T> class Poolable {
 public:
  virtual ~Poolable() = default;
  engine::Ref<T> Item;
  // Shows or hides the clone's object.
  void SetIsActive(bool active) const {
    if (T* item = Item.get()) item->gameObject()->SetActive(active);
  }
};

template <class P, class T>
requires std::derived_from<P, Poolable<T>> && std::derived_from<T, engine::Component> &&
    std::default_initializable<P>
class Pool {
 public:
  using Activator = std::function<void(P& item, int index)>;

  Pool() = default;
  Pool(std::string name, engine::Ref<T> tpl, engine::Ref<engine::Transform> parent)
      : name_(std::move(name)), template_(tpl), parent_(parent) {}
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;
  Pool(Pool&&) = default;
  Pool& operator=(Pool&&) = default;

  // Makes `count` items active, in queue order, calling activator(item, i) for i from 0 after showing each.
  // Without a template nothing happens.
  void Retain(int count, const Activator& activator) {
    if (!template_) return;
    // A clone destroyed behind the pool's back (its scene unloaded) cannot be handed out again.
    std::erase_if(passives_, [this](P* p) {
      if (p->Item) return false;
      Forget(p);
      return true;
    });
    while (static_cast<int>(passives_.size()) < count) {
      T* clone = engine::Instantiate<T>(template_.get(), parent_.get());
      if (!clone) return;
      ExtensionsObject::SetNamePostfix(clone->gameObject(), std::to_string(Count()));
      auto record = std::make_unique<P>();
      record->Item = clone;
      passives_.push_back(record.get());
      records_.push_back(std::move(record));
    }
    for (int i = 0; i < count; ++i) {
      P* p = passives_.front();
      passives_.pop_front();
      p->SetIsActive(true);
      actives_.push_back(p);
      if (activator) activator(*p, i);
    }
  }

  // Hides the item and queues it as idle. An item that is not in use (released twice, or not from this
  // pool) is left alone, so it can never be handed out twice.
  void Release(P& item) {
    auto it = std::find(actives_.begin(), actives_.end(), &item);
    if (it == actives_.end()) {
      engine::Log::WarningFormat("Pool {0}: released an item that is not in use; ignored", name_);
      return;
    }
    actives_.erase(it);
    if (!item.Item) {
      Forget(&item);
      return;
    }
    item.SetIsActive(false);
    passives_.push_back(&item);
  }

  int Count() const { return static_cast<int>(passives_.size() + actives_.size()); }  // idle + in use
  // The items in use, in the order they were handed out.
  const std::vector<P*>& Actives() const { return actives_; }
  const std::string& Name() const { return name_; }
  engine::Ref<T> Template() const { return template_; }
  engine::Ref<engine::Transform> Parent() const { return parent_; }

 private:
  void Forget(P* p) {
    std::erase_if(records_, [p](const std::unique_ptr<P>& r) { return r.get() == p; });
  }

  std::string name_;
  engine::Ref<T> template_;
  engine::Ref<engine::Transform> parent_;
  std::vector<std::unique_ptr<P>> records_;
  std::deque<P*> passives_;
  std::vector<P*> actives_;
};

}  // namespace Common
