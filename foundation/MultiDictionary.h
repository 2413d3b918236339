// A map from each key to a set of distinct values: adding a pair that is already there changes nothing,
// and a key is present only while it has at least one value. Enumerates as (key, value) pairs, key by key;
// Sets() gives each key with its values. Orders are those of the hash containers underneath.
#pragma once
#include <cstddef>
#include <functional>
#include <iterator>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Common {

template <class Key, class Value, class KeyHash = std::hash<Key>, class ValueHash = std::hash<Value>>
class MultiDictionary {
 public:
  using ValueSet = std::unordered_set<Value, ValueHash>;
  using Map = std::unordered_map<Key, ValueSet, KeyHash>;

  // ---- Changes
  // True when the pair is new.
  bool Add(const Key& key, const Value& value) {
    auto [it, added] = map_[key].insert(value);
    (void)it;
    if (added) ++count_;
    return added;
  }
  bool Add(const std::pair<Key, Value>& pair) { return Add(pair.first, pair.second); }
  // True when the pair existed; the key goes with its last value.
  bool Remove(const Key& key, const Value& value) {
    auto it = map_.find(key);
    if (it == map_.end() || it->second.erase(value) == 0) return false;
    --count_;
    if (it->second.empty()) map_.erase(it);
    return true;
  }
  bool Remove(const std::pair<Key, Value>& pair) { return Remove(pair.first, pair.second); }
  // Drops the key with all its values; true when it was there.
  bool Remove(const Key& key) {
    auto it = map_.find(key);
    if (it == map_.end()) return false;
    count_ -= it->second.size();
    map_.erase(it);
    return true;
  }
  void Clear() {
    map_.clear();
    count_ = 0;
  }

  // ---- Queries
  bool ContainsKey(const Key& key) const { return map_.find(key) != map_.end(); }
  bool Contains(const Key& key, const Value& value) const {
    auto it = map_.find(key);
    return it != map_.end() && it->second.count(value) > 0;
  }
  bool Contains(const std::pair<Key, Value>& pair) const { return Contains(pair.first, pair.second); }
  // The first value the key's set yields; none when the key is absent.
  std::optional<Value> operator[](const Key& key) const {
    auto it = map_.find(key);
    if (it == map_.end()) return std::nullopt;
    return *it->second.begin();
  }
  // The key's values; null when the key is absent.
  const ValueSet* Values(const Key& key) const {
    auto it = map_.find(key);
    return it == map_.end() ? nullptr : &it->second;
  }
  size_t Count() const { return count_; }  // pairs, not keys
  const Map& Sets() const { return map_; }

  // Writes every pair into `array` from `index` on, growing it when it is too short.
  void CopyTo(std::vector<std::pair<Key, Value>>& array, size_t index) const {
    if (array.size() < index + count_) array.resize(index + count_);
    for (const auto& [key, value] : *this) array[index++] = {key, value};
  }

  // ---- Pairs, key by key
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::pair<const Key&, const Value&>;
    using difference_type = std::ptrdiff_t;
    using reference = value_type;
    using pointer = void;

    const_iterator() = default;
    value_type operator*() const { return {outer_->first, *inner_}; }
    const_iterator& operator++() {
      ++inner_;
      SkipEmpty();
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const const_iterator& o) const {
      return outer_ == o.outer_ && (outer_ == end_ || inner_ == o.inner_);
    }

   private:
    friend class MultiDictionary;
    using Outer = typename Map::const_iterator;
    const_iterator(Outer outer, Outer end) : outer_(outer), end_(end) {
      if (outer_ != end_) inner_ = outer_->second.begin();
      SkipEmpty();
    }
    void SkipEmpty() {
      while (outer_ != end_ && inner_ == outer_->second.end()) {
        if (++outer_ != end_) inner_ = outer_->second.begin();
      }
    }
    Outer outer_, end_;
    typename ValueSet::const_iterator inner_;
  };

  const_iterator begin() const { return const_iterator(map_.begin(), map_.end()); }
  const_iterator end() const { return const_iterator(map_.end(), map_.end()); }

 private:
  Map map_;
  size_t count_ = 0;
};

}  // namespace Common
