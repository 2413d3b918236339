// Rebuilds the automatic layouts on its object and below it, deepest first, when enabled: an outer group
// then sizes itself from inner groups that are already laid out, in one pass instead of over frames.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/LayoutGroup.h"

namespace Common::UI {

class NestedLayoutsRebuilder : public engine::Behaviour {
  MV_OBJECT(NestedLayoutsRebuilder, engine::Behaviour, "Common.UI.NestedLayoutsRebuilder")
 public:
  // The rebuilds again, over the groups found when it was last enabled.
  void Rebuild();
  // Deepest first; equal depths in hierarchy order.
  const std::vector<engine::Ref<engine::LayoutGroup>>& Layouts() const { return layouts_; }

 protected:
  void OnEnable() override;

 private:
  std::vector<engine::Ref<engine::LayoutGroup>> layouts_;
};

}  // namespace Common::UI
