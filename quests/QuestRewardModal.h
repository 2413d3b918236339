// The reward of a complete quest: its description and its reward; closing it, by the claim button or the
// back key alike, finalises the quest (the reward is claimed and the quest marked finished) and flies hard
// money to the header. One at a time: a request while one is open is ignored and that quest stays
// complete. It lives beside the quest engine because it finalises through it.
#pragma once
#include <memory>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/AnimatedModal.h"
#include "foundation/LocalizeText.h"
#include "quests/Quest.h"

namespace UI::Modals {

class QuestRewardModal : public Common::UI::AnimatedModal<QuestRewardModal> {
  MV_OBJECT(QuestRewardModal, engine::Behaviour, "UI.Modals.QuestRewardModal")
 public:
  using QuestPtr = std::shared_ptr<Quests::Quest>;
  // Null when one is already open, or no dialog could be made.
  static QuestRewardModal* Show(const QuestPtr& quest);
  static QuestRewardModal* Instance();
  const QuestPtr& FinishedQuest() const { return finishedQuest_; }
  engine::Button* Claim() const { return claim_.get(); }
  void UpdateView();

  // "plusSymbol", "rewardIcon", "amountReward", "questDecription", "claim".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnWillHide() override;
  void OnDestroy() override;

 private:
  void Init(const QuestPtr& quest);
  void Finalize(bool withSwarm);

  engine::Ref<engine::GameObject> plusSymbol_;
  engine::Ref<engine::Image> rewardIcon_;
  engine::Ref<engine::Text> amountReward_;
  engine::Ref<Common::LocalizeText> questDecription_;
  engine::Ref<engine::Button> claim_;
  QuestPtr finishedQuest_;
  bool finalized_ = false;
  Common::ListenerId languageListener_ = 0;
};

}  // namespace UI::Modals
