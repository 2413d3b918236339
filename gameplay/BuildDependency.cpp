/*
 * Keeps a two-way graph of build parts and works out on demand whether everything a node waits for
 * is finished. Awake and AddDependOn mirror each forward link into the other node's reverse list,
 * and ClearDependOn undoes both sides. IsSatisfied and IsSatisfying call each other along the
 * forward links, while Enumerate follows the reverse ones, so it finds only dependents that have
 * already registered themselves.
 */
#include "gameplay/BuildDependency.h"

#include <algorithm>
#include <set>

namespace Gameplay {
namespace {

// Returns a separate list without the empty references, so a caller's loop is unaffected when the
// member list changes.
std::vector<BuildDependency*> Live(const std::vector<engine::Ref<BuildDependency>>& list) {
  std::vector<BuildDependency*> out;
  for (const auto& node : list)
    if (node) out.push_back(node.get());
  return out;
}

bool Contains(const std::vector<engine::Ref<BuildDependency>>& list, const BuildDependency* node) {
  return std::any_of(list.begin(), list.end(), [node](const auto& r) { return r.get() == node; });
}

}  // namespace

void BuildDependency::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("dependOn", dependOn)("isSatisfied", isSatisfied)("isSatisfying", isSatisfying);
}

void BuildDependency::Awake() {
  buildable = GetComponent<Gameplay::Buildable>();
  for (BuildDependency* node : Live(dependOn)) node->SetDependencyOf(this);
}

std::vector<BuildDependency*> BuildDependency::DependOn() const { return Live(dependOn); }
std::vector<BuildDependency*> BuildDependency::DependecyOf() const { return Live(dependencyOf); }

bool BuildDependency::IsSatisfied() {
  if (isSatisfied) return true;
  // With A and B waiting on each other and both built, A asks B, B asks A again, and this guard
  // answers false, which ends the recursion.
  if (evaluating_) return false;
  evaluating_ = true;
  bool all = true;
  for (BuildDependency* node : Live(dependOn))
    if (!node->IsSatisfying()) {
      all = false;
      break;
    }
  evaluating_ = false;
  // Only true sticks; a false is worked out afresh on the next call. An empty dependOn gives true.
  isSatisfied = all;
  return all;
}

bool BuildDependency::IsSatisfying() {
  if (isSatisfying) return true;
  if (!buildable || !buildable->IsComplete()) return false;
  return IsSatisfied();
}

void BuildDependency::AddDependOn(BuildDependency* node) {
  if (!node || Contains(dependOn, node)) return;
  dependOn.emplace_back(node);
  node->SetDependencyOf(this);
}

void BuildDependency::ClearDependOn() {
  for (BuildDependency* node : Live(dependOn)) node->UnsetDependecyOf(this);
  dependOn.clear();
}

void BuildDependency::SetDependencyOf(BuildDependency* node) {
  if (node && !Contains(dependencyOf, node)) dependencyOf.emplace_back(node);
}

void BuildDependency::UnsetDependecyOf(BuildDependency* node) {
  // Empty references are dropped in the same pass.
  std::erase_if(dependencyOf, [node](const auto& r) { return !r || r.get() == node; });
}

std::vector<BuildDependency*> BuildDependency::Enumerate(const std::vector<BuildDependency*>& roots) {
  std::vector<BuildDependency*> out;
  std::set<int> seen;
  std::vector<engine::Ref<BuildDependency>> stack(roots.begin(), roots.end());
  while (!stack.empty()) {
    BuildDependency* node = stack.back().get();
    stack.pop_back();
    // A node reachable by two paths may be pushed twice; the id set lets only the first one
    // through and also ends cycles.
    if (!node || !seen.insert(node->GetInstanceID()).second) continue;
    out.push_back(node);
    for (BuildDependency* dependent : Live(node->dependencyOf)) stack.emplace_back(dependent);
  }
  return out;
}

}  // namespace Gameplay
