// Puts the running calendar event's icon on the quest cards of one panel while that event's quest (the one
// that counts completed quests) runs. Marks already placed stay when the quest ends.
#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/ui/Image.h"
#include "foundation/InitFramework.h"
#include "quests/QuestsController.h"
#include "quests/QuestsPanel.h"
#include "quests/RealEvent.h"

namespace Quests {

class QuestEventMarker : public engine::Behaviour, public Common::IDependOnInit<QuestsController> {
  MV_OBJECT(QuestEventMarker, engine::Behaviour, "Quests.QuestEventMarker")
 public:
  using QuestPtr = std::shared_ptr<Quest>;

  void CheckStartedQuest(const QuestPtr& quest);
  void CheckCompleteQuest(const QuestPtr& quest);
  void OnViewAdded(QuestView* view);
  // The event named by the middle part of the quest's id ("Event_{name}_{year}"); else the first configured
  // event; none when no events are configured.
  static const RealEvent* GetEventByQuest(const Quest& quest);
  const RealEvent* Event() const { return event; }

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnEnable() override;

 private:
  void SetUp();

  engine::Ref<QuestsPanel> panel;
  engine::Ref<engine::Image> markTemplate;
  const RealEvent* event = nullptr;
  bool waited_ = false;
};

}  // namespace Quests
