// Elements kept in ascending order of a measurement (a float the collection computes for each element),
// at most one per measurement, with a look-up of the element nearest to a position. Not-a-number sorts
// below every number and equals itself, so a NaN measurement is one more ordinary key.
#pragma once
#include <cmath>
#include <cstddef>
#include <functional>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace Common {

template <class T> class MetricCollection {
 public:
  struct MeasuredElement {
    float measurement;
    T element;
  };
  using Measure = std::function<float(const T&)>;

  explicit MetricCollection(Measure measure) : measure_(std::move(measure)) {}

  // Inserts in order; an element with a measurement already held replaces that entry's element.
  void Add(T element) {
    const float m = measure_(element);
    auto [index, found] = Search(m);
    if (found)
      content_[index].element = std::move(element);
    else
      content_.insert(content_.begin() + static_cast<std::ptrdiff_t>(index), {m, std::move(element)});
  }

  // The element whose measurement is nearest to `position`; none when empty. On a tie the upper one wins.
  std::optional<T> FindNearest(float position) const {
    if (content_.empty()) return std::nullopt;
    if (content_.size() == 1) return content_[0].element;
    auto [index, found] = Search(position);
    if (found) return content_[index].element;
    // A missing neighbour counts as infinitely far; when both distances are infinite (a position of
    // infinity) the neighbour that exists is the answer, never one past the end.
    if (index == 0) return content_[0].element;
    if (index == content_.size()) return content_.back().element;
    const float below = std::fabs(position - content_[index - 1].measurement);
    const float above = std::fabs(position - content_[index].measurement);
    return below < above ? content_[index - 1].element : content_[index].element;
  }

  // Removes every entry holding an element equal to `element`; true when one went.
  bool Remove(const T& element) {
    return std::erase_if(content_, [&](const MeasuredElement& e) { return e.element == element; }) > 0;
  }
  void Clear() { content_.clear(); }

  size_t Count() const { return content_.size(); }
  const T& operator[](size_t index) const { return content_[index].element; }
  const std::vector<MeasuredElement>& Content() const { return content_; }
  void CopyTo(std::vector<T>& array, size_t index) const {
    if (array.size() < index + content_.size()) array.resize(index + content_.size());
    for (const auto& e : content_) array[index++] = e.element;
  }

  // Ascending measurement.
  class const_iterator {
   public:
    using Inner = typename std::vector<MeasuredElement>::const_iterator;
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using reference = const T&;
    using pointer = const T*;
    const_iterator() = default;
    explicit const_iterator(Inner it) : it_(it) {}
    const T& operator*() const { return it_->element; }
    const T* operator->() const { return &it_->element; }
    const_iterator& operator++() {
      ++it_;
      return *this;
    }
    const_iterator operator++(int) { return const_iterator(it_++); }
    bool operator==(const const_iterator& o) const { return it_ == o.it_; }

   private:
    Inner it_;
  };
  const_iterator begin() const { return const_iterator(content_.begin()); }
  const_iterator end() const { return const_iterator(content_.end()); }

  // The order: NaN lowest and equal to itself, otherwise the numbers' order (0 and -0 are one key).
  static int Compare(float a, float b) {
    const bool an = std::isnan(a), bn = std::isnan(b);
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    return a < b ? -1 : (a > b ? 1 : 0);
  }

 private:
  // The index of the entry with measurement m, or where it would go.
  std::pair<size_t, bool> Search(float m) const {
    size_t lo = 0, hi = content_.size();
    while (lo < hi) {
      size_t mid = lo + (hi - lo) / 2;
      int c = Compare(content_[mid].measurement, m);
      if (c == 0) return {mid, true};
      if (c < 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    return {lo, false};
  }

  Measure measure_;
  std::vector<MeasuredElement> content_;
};

}  // namespace Common
