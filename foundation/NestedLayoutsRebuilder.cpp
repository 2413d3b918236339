/*
 * Collects the layout groups when enabled, sorts them by nesting depth and forces each to lay out
 * at once. Rebuild repeats the pass over the stored references without searching again.
 */
#include "foundation/NestedLayoutsRebuilder.h"

#include <algorithm>

#include "engine/ui/LayoutRebuilder.h"
#include "foundation/SmallExtensions.h"

namespace Common::UI {

void NestedLayoutsRebuilder::OnEnable() {
  std::vector<engine::LayoutGroup*> groups = GetComponentsInChildren<engine::LayoutGroup>();
  // Depths 1, 3, 2 become 3, 2, 1; the stable sort keeps equals in the order found.
  std::stable_sort(groups.begin(), groups.end(), [](engine::LayoutGroup* a, engine::LayoutGroup* b) {
    return ExtensionsTransform::GetNestingDepth(a->transform()) >
           ExtensionsTransform::GetNestingDepth(b->transform());
  });
  layouts_.assign(groups.begin(), groups.end());
  Rebuild();
}

void NestedLayoutsRebuilder::Rebuild() {
  // Groups destroyed since the search read as null and are skipped.
  for (const auto& group : layouts_)
    if (group)
      if (auto* rt = dynamic_cast<engine::RectTransform*>(group->transform()))
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
}

}  // namespace Common::UI
