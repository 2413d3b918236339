// A first-in first-out queue that any thread may fill and drain: every operation holds the queue's one
// private lock, so the kit's debug aids can hand entries from worker threads to the main thread.
#pragma once
#include <deque>
#include <mutex>
#include <utility>

namespace KelvorinSDK {

template <class T> class ConcurrentQueue {
 public:
  void Enqueue(T item) {
    std::lock_guard<std::mutex> lock(mutex_);
    items_.push_back(std::move(item));
  }
  // The oldest item, removed; false and a default item when the queue is empty.
  bool TryDequeue(T& item) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (items_.empty()) {
      item = T{};
      return false;
    }
    item = std::move(items_.front());
    items_.pop_front();
    return true;
  }
  size_t Count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return items_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::deque<T> items_;
};

}  // namespace KelvorinSDK
