// The quest cards of one quest thread on the game screen. New quests queue for the one active place and
// come in one at a time; a quest that completes changes its card's look and moves into a stack of complete
// cards (the three newest visible); a claimed or stopped quest's card flies out. It follows the quest
// engine's events once the engine is ready.
#pragma once
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "foundation/Event.h"
#include "foundation/InitFramework.h"
#include "quests/QuestView.h"
#include "quests/QuestsController.h"

namespace Quests {

class QuestsPanel : public engine::Behaviour, public Common::IDependOnInit<QuestsController> {
  MV_OBJECT(QuestsPanel, engine::Behaviour, "Quests.QuestsPanel")
 public:
  using QuestPtr = std::shared_ptr<Quest>;

  Common::EventOf<QuestsPanel, QuestView*> OnViewAdded;

  void OnQuestStarted(const QuestPtr& quest);
  void OnQuestComplete(const QuestPtr& quest);
  void OnQuestFinished(const QuestPtr& quest);
  // The quest's card, made when it has none.
  QuestView* GetView(const QuestPtr& quest);
  void ShowUnshowed();
  void UpdateStack();
  // The first claimable card's quest, whose reward dialog opens after each claim in a streak (when the
  // panel opens them in a streak); none when no card is claimable.
  QuestPtr OpenNextQuestRewardModal();
  std::vector<QuestView*> Views() const;
  const QuestPtr& ActiveQuest() const { return activeQuest; }

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnEnable() override;

 private:
  void SetUp();
  void CompleteCard(const QuestPtr& quest);
  std::string IntroId(const Quest* quest) const;
  QuestView* ExistingView(const Quest* quest) const;

  bool openCompletedQuestsInStreak = true;
  int maxCompletedQuestsInStack = 3;
  engine::Ref<QuestView> questViewTemplate;
  engine::Ref<engine::RectTransform> questViewsPlace;
  int questsThread = 0;
  float animationDuration = 1;
  engine::Vector2 introAnchor{0.5f, 1.5f};
  engine::Vector2 inProgressAnchor{0.5f, 0.5f};
  engine::Vector2 completeAnchor{0.5f, 0.5f};
  engine::Vector2 outroAnchor{-1.5f, 0.5f};

  std::map<const Quest*, std::pair<QuestPtr, engine::Ref<QuestView>>> questViews;
  QuestPtr activeQuest;
  std::deque<QuestPtr> unshowedQuests;
  std::vector<QuestPtr> completeQuests;  // newest first
  bool waited_ = false;
};

}  // namespace Quests
