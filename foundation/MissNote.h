// The badge on a button or indicator that counts the actions the player has not taken: shown with the
// count ("!" for a negative count) while it is not 0, popping in with a slight overshoot and shrinking
// away when it drops to 0.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"
#include "foundation/CachedTween.h"
#include "foundation/IMissNoteNotifier.h"

namespace Common::UI {

class MissNote : public engine::Behaviour {
  MV_OBJECT(MissNote, engine::Behaviour, "Common.UI.MissNote")
 public:
  // Follows the notifier from now on, starting hidden.
  void Init(IMissNoteNotifier* notifier);
  void SetCount(int count);
  void SetCountLabel(engine::Text* label) { countLabel_ = label; }

  // "countLabel".
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Ref<engine::Text> countLabel_;
  CachedTween tween_;
};

}  // namespace Common::UI
