/*
 * Picks the first running quest whose entity is a QuestsCount and shows it with a claim button.
 * Awake defers Init until the quest engine is ready; Init then fills the controls from the quest's
 * values at that moment. A claim goes to the controller's FinalizeQuest, and the widget is removed
 * by the finish event rather than by the click.
 */
#include "quests/QuestsCountQuest.h"

#include "quests/Entities/QuestsCount.h"

namespace Quests {

void QuestsCountQuest::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("title", title)("questsCountProgress", questsCountProgress)("questsCountRewardIcon",
                                                                questsCountRewardIcon);
  v("claimReward", claimReward);
}

void QuestsCountQuest::Awake() {
  Common::InitFramework::AfterInit<QuestsController>(
      this, [this] { Init(QuestsController::Instance()); }, true);
}

void QuestsCountQuest::Init(QuestsController* controller) {
  if (!controller || questsCountQuest) return;
  // The controller reports each finished quest, so OnQuestFinished compares pointers and ignores
  // the others.
  controller->OnQuestFinished.AddListener(this,
                                          [this](const std::shared_ptr<Quest>& q) { OnQuestFinished(q); });
  for (const auto& quest : controller->ActiveQuests())
    if (dynamic_cast<Entities::QuestsCount*>(quest->Entity())) {
      questsCountQuest = quest;
      break;
    }
  if (!questsCountQuest) {
    engine::Destroy(gameObject());
    return;
  }
  const Quest& quest = *questsCountQuest;
  if (title) title->SetID(quest.TranslationId());
  if (claimReward) {
    claimReward->onClick().AddListener([this] { ClaimReward(); }, this);
    claimReward->SetInteractable(quest.IsComplete());
  }
  if (questsCountProgress) {
    questsCountProgress->SetMinValue(0);
    // The slider covers the distance from start to target: a quest that starts at 5, aims at 8 and
    // stands at 6 shows 1 of 3.
    questsCountProgress->SetMaxValue(static_cast<float>(quest.TargetValue() - quest.InitialValue()));
    questsCountProgress->SetValue(static_cast<float>(quest.Value() - quest.InitialValue()));
  }
  if (questsCountRewardIcon && quest.Reward()) questsCountRewardIcon->SetSprite(quest.Reward()->Icon());
}

void QuestsCountQuest::ClaimReward() {
  if (!questsCountQuest || !questsCountQuest->IsComplete()) return;
  if (QuestsController* controller = QuestsController::IsInstanced() ? QuestsController::Instance() : nullptr)
    controller->FinalizeQuest(questsCountQuest);
}

void QuestsCountQuest::OnQuestFinished(const std::shared_ptr<Quest>& quest) {
  if (quest && quest == questsCountQuest) engine::Destroy(gameObject());
}

}  // namespace Quests
