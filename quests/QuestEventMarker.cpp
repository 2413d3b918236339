/*
 * Remembers which calendar event has a running quest and stamps its icon on cards as the panel
 * adds them. Quest starts set the remembered event, completions clear it, and each added card is
 * marked only if one is set at that moment. Set-up therefore looks at the active quests before it
 * walks the cards already on the panel.
 */
#include "quests/QuestEventMarker.h"

#include "engine/io/Log.h"
#include "quests/Entities/QuestsCount.h"
#include "quests/RealEventsController.h"

namespace Quests {

namespace {
// The tracked quantity's type decides, not the form of the id.
bool IsEventQuest(const Quest& quest) {
  return dynamic_cast<Entities::QuestsCount*>(quest.Entity()) != nullptr;
}

// Empty parts are kept, and even an empty id yields one part, so the caller's middle index always
// exists.
std::vector<std::string> SplitId(const std::string& id) {
  std::vector<std::string> parts;
  size_t from = 0;
  while (true) {
    const size_t at = id.find('_', from);
    parts.push_back(id.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return parts;
    from = at + 1;
  }
}
}  // namespace

void QuestEventMarker::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("panel", panel)("markTemplate", markTemplate);
}

void QuestEventMarker::OnEnable() {
  // Only the first activation waits; the subscriptions stay for the marker's life.
  if (waited_) return;
  waited_ = true;
  Common::InitFramework::AfterInit<QuestsController>(
      this, [this] { SetUp(); }, true);
}

void QuestEventMarker::SetUp() {
  QuestsController* controller = QuestsController::Instance();
  if (!controller) return;
  controller->OnQuestStarted.AddListener(this, [this](const QuestPtr& q) { CheckStartedQuest(q); });
  controller->OnQuestComplete.AddListener(this, [this](const QuestPtr& q) { CheckCompleteQuest(q); });
  // Quests started before the subscription send no notice here, so they go through the same check
  // by hand.
  for (const QuestPtr& quest : controller->ActiveQuests()) CheckStartedQuest(quest);
  if (!panel) {
    engine::Log::WarningFormat("QuestEventMarker '{0}' has no panel to mark", gameObject()->name());
    return;
  }
  panel->OnViewAdded.AddListener(this, [this](QuestView* view) { OnViewAdded(view); });
  for (QuestView* view : panel->Views()) OnViewAdded(view);
}

const RealEvent* QuestEventMarker::GetEventByQuest(const Quest& quest) {
  RealEventsController* controller = RealEventsController::Instance();
  if (!controller) return nullptr;
  const auto& events = controller->Events();
  if (events.empty()) return nullptr;
  const std::vector<std::string> parts = SplitId(quest.Id());
  // "Event_Spring_2024" splits into three parts, and 3 / 2 = 1 picks "Spring".
  const std::string& name = parts[parts.size() / 2];
  for (const RealEvent& e : events)
    if (e.Name() == name) return &e;
  return &events.front();
}

void QuestEventMarker::CheckStartedQuest(const QuestPtr& quest) {
  // Other quests leave the remembered event as it is. Cards already on the panel are not revisited
  // when it changes.
  if (quest && IsEventQuest(*quest)) event = GetEventByQuest(*quest);
}

void QuestEventMarker::CheckCompleteQuest(const QuestPtr& quest) {
  if (quest && IsEventQuest(*quest)) event = nullptr;
}

void QuestEventMarker::OnViewAdded(QuestView* view) {
  if (!view || !event || !markTemplate) return;
  engine::Image* mark = engine::Instantiate(markTemplate.get(), view->transform());
  if (!mark) return;
  // Switched on explicitly, so the mark shows even when the template itself is kept inactive.
  mark->gameObject()->SetActive(true);
  mark->SetSprite(event->Icon());
}

}  // namespace Quests
