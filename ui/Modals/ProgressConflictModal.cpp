/*
 * Keeps a single conflict dialog in step with the list of progress copies. ShowOrHide opens,
 * refills or hides it by the length of the list, and Fill hands each copy to a widget obtained
 * from VariantAt, which clones more when the template has too few.
 */
#include "ui/Modals/ProgressConflictModal.h"

#include "engine/io/Log.h"
#include "engine/util/Format.h"

namespace UI::Modals {

engine::Ref<ProgressConflictModal> ProgressConflictModal::instance_;

void ProgressConflictModal::ShowOrHide(const std::vector<Data::Progress::IState*>& states) {
  if (states.size() > 1) {
    // A dialog already on its way out is not refilled but replaced; the identity test in OnDestroy
    // then keeps the old one from clearing the new reference.
    if (!instance_ || instance_->IsHiding()) {
      ProgressConflictModal* dialog = Instantiate();
      if (!dialog) return;
      instance_ = dialog;
    }
    instance_->Fill(states);
  } else if (instance_) {
    instance_->Hide();
  }
}

void ProgressConflictModal::Fill(const std::vector<Data::Progress::IState*>& states) {
  size_t i = 0;
  // The index carries on into the next loop: with two copies and three widgets, 0 and 1 are filled
  // and 2 is switched off.
  for (; i < states.size(); ++i) {
    ProgressVariant* variant = VariantAt(i);
    if (!variant) break;
    variant->gameObject()->SetActive(true);
    variant->Init(states[i]);
  }
  // A refill with fewer copies leaves no stale choice behind.
  for (; i < variants_.size(); ++i)
    if (variants_[i]) {
      // Dropping the copy makes Choose on this widget do nothing.
      variants_[i]->Init(nullptr);
      variants_[i]->gameObject()->SetActive(false);
    }
}

ProgressVariant* ProgressConflictModal::VariantAt(size_t index) {
  while (variants_.size() <= index) {
    ProgressVariant* first = variants_.empty() ? nullptr : variants_.front().get();
    if (!first) {
      engine::Log::Warning(gameObject()->name() + " has no progress variant to show a copy in");
      return nullptr;
    }
    engine::Transform* parent = variantsPlace_ ? variantsPlace_.get() : first->transform()->parent();
    engine::GameObject* clone = engine::Instantiate(first->gameObject(), parent);
    ProgressVariant* variant = clone ? clone->GetComponent<ProgressVariant>() : nullptr;
    if (!variant) return nullptr;
    // The name uses the size before the append, so the first clone, at index 1, becomes
    // "Variant1".
    clone->SetName(engine::Format("Variant{0}", variants_.size()));
    variants_.emplace_back(variant);
  }
  return variants_[index].get();
}

void ProgressConflictModal::OnDestroy() {
  if (instance_.get() == this) instance_ = nullptr;
  AnimatedModal::OnDestroy();
}

void ProgressConflictModal::Fields(engine::FieldVisitor& v) {
  AnimatedModal::Fields(v);
  v("variantsPlace", variantsPlace_)("variants", variants_);
}

}  // namespace UI::Modals
