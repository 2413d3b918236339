// What analytics calls carry: a small value (none, bool, int, 64-bit int, float, double, text) written in
// the invariant culture, and parameter maps that keep their insertion order, since some services flatten
// them in the map's order.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Kelvorin {

using AnalyticsValue = std::variant<std::monostate, bool, int, int64_t, float, double, std::string>;

// Invariant text of a value: none is "", bools "True" and "False", numbers the shortest text that reads
// back the same value ("0.1", "1E+20").
std::string ToText(const AnalyticsValue& value);

class AnalyticsParameters {
 public:
  using Entry = std::pair<std::string, AnalyticsValue>;

  AnalyticsParameters() = default;
  AnalyticsParameters(std::initializer_list<Entry> entries);

  // Adds a new name at the end; an existing name keeps its place and takes the new value.
  void Set(const std::string& name, AnalyticsValue value);
  // Adds only a new name; false (nothing changed) when the name is already there.
  bool TryAdd(const std::string& name, AnalyticsValue value);
  const AnalyticsValue* Find(const std::string& name) const;
  bool Contains(const std::string& name) const { return Find(name) != nullptr; }

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }
  bool operator==(const AnalyticsParameters&) const = default;

 private:
  std::vector<Entry> entries_;
};

}  // namespace Kelvorin
