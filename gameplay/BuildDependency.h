// An authoring aid beside a buildable part: which parts must be finished before this one. Each node lists
// what it waits for (set in the editor) and learns who waits for it when it is created. Nothing at run
// time depends on these nodes; tools and checks walk them.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "gameplay/Buildable.h"

namespace Gameplay {

class BuildDependency : public engine::Behaviour {
  MV_OBJECT(BuildDependency, engine::Behaviour, "Gameplay.BuildDependency")
 public:
  std::vector<BuildDependency*> DependOn() const;
  std::vector<BuildDependency*> DependecyOf() const;
  Gameplay::Buildable* Buildable() const { return buildable.get(); }

  // Every node waited for is satisfying; once true it stays true. A node met again while its own answer is
  // being worked out (a cycle in the authoring) counts as not satisfied.
  bool IsSatisfied();
  // Its part is complete and it is satisfied.
  bool IsSatisfying();

  void AddDependOn(BuildDependency* node);
  void ClearDependOn();
  void SetDependencyOf(BuildDependency* node);
  void UnsetDependecyOf(BuildDependency* node);

  // Depth first from the roots (pushed in order, taken last in first out), each node once, the roots
  // included: the roots and everything that waits on them, directly or not.
  static std::vector<BuildDependency*> Enumerate(const std::vector<BuildDependency*>& roots);
  std::vector<BuildDependency*> EnumerateDependents() { return Enumerate({this}); }

  // "dependOn"; "isSatisfied" and "isSatisfying" force the answers when set.
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;

 private:
  std::vector<engine::Ref<BuildDependency>> dependOn;
  std::vector<engine::Ref<BuildDependency>> dependencyOf;
  engine::Ref<Gameplay::Buildable> buildable;
  bool isSatisfied = false;
  bool isSatisfying = false;
  bool evaluating_ = false;
};

}  // namespace Gameplay
