// The event quest's own widget: the running calendar event's quest (the one that counts completed quests)
// with its progress, its reward's icon and a claim button. It reads its quest once, when the quest engine
// is ready, and goes away when no such quest runs or its quest is finished.
#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "foundation/InitFramework.h"
#include "foundation/LocalizeText.h"
#include "quests/QuestsController.h"

namespace Quests {

class QuestsCountQuest : public engine::Behaviour, public Common::IDependOnInit<QuestsController> {
  MV_OBJECT(QuestsCountQuest, engine::Behaviour, "Quests.QuestsCountQuest")
 public:
  void Init(QuestsController* controller);
  void OnQuestFinished(const std::shared_ptr<Quest>& quest);
  void ClaimReward();
  const std::shared_ptr<Quest>& GetQuest() const { return questsCountQuest; }

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;

 private:
  engine::Ref<Common::LocalizeText> title;
  engine::Ref<engine::Slider> questsCountProgress;
  engine::Ref<engine::Image> questsCountRewardIcon;
  engine::Ref<engine::Button> claimReward;
  std::shared_ptr<Quest> questsCountQuest;
};

}  // namespace Quests
