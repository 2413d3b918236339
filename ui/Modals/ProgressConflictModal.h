// The choice between copies of the progress that the stores delivered and the rules could not order (a
// reinstall meeting a richer back-end copy): one variant per copy. It is the only way a read-only copy is
// overwritten; closing it without a choice leaves both copies as they are.
#pragma once
#include <vector>

#include "data/Progress.h"
#include "engine/core/Transform.h"
#include "foundation/AnimatedModal.h"
#include "ui/Modals/ProgressVariant.h"

namespace UI::Modals {

class ProgressConflictModal : public Common::UI::AnimatedModal<ProgressConflictModal> {
  MV_OBJECT(ProgressConflictModal, engine::Behaviour, "UI.Modals.ProgressConflictModal")
 public:
  // The listener of the progress's list of copies: more than one opens (or refills) the single dialog,
  // one or none hides it.
  static void ShowOrHide(const std::vector<Data::Progress::IState*>& states);
  static ProgressConflictModal* Current() { return instance_.get(); }

  const std::vector<engine::Ref<ProgressVariant>>& Variants() const { return variants_; }

  // "variantsPlace", "variants".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnDestroy() override;

 private:
  void Fill(const std::vector<Data::Progress::IState*>& states);
  // The variant widget at `index`: the template's first, then clones of it under variantsPlace.
  ProgressVariant* VariantAt(size_t index);

  engine::Ref<engine::Transform> variantsPlace_;
  std::vector<engine::Ref<ProgressVariant>> variants_;
  static engine::Ref<ProgressConflictModal> instance_;
};

}  // namespace UI::Modals
