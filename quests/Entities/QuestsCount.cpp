/*
 * Counts finished work from the saved quest statuses rather than keeping a counter, so the number
 * holds whatever was saved before this quantity was made. The quest controller supplies the change
 * notice and, through its table, the limit for a target.
 */
#include "quests/Entities/QuestsCount.h"

#include <algorithm>
#include <set>

#include "data/Progress.h"
#include "quests/PredefinedQuests.h"
#include "quests/QuestsController.h"

namespace Quests::Entities {

std::unique_ptr<Entity> QuestsCount::CreateInstance(const QuestDescriptor&) {
  return std::make_unique<QuestsCount>();
}

double QuestsCount::Value() const {
  const Data::Progress* progress = Data::Progress::Instance();
  if (!progress) return 0;
  const std::set<Data::QuestStatus> done{Data::QuestStatus::Complete, Data::QuestStatus::Finished};
  return static_cast<double>(progress->GetQuests(done, std::nullopt).size());
}

double QuestsCount::ClampValue(double value) const {
  const Data::Progress* progress = Data::Progress::Instance();
  const QuestsController* controller =
      QuestsController::IsInstanced() ? QuestsController::Instance() : nullptr;
  const PredefinedQuests* table = controller ? controller->GetPredefinedQuests() : nullptr;
  const int rows = table ? table->Count() : 0;
  const int saved = progress ? static_cast<int>(progress->GetQuests(std::nullopt, std::nullopt).size()) : 0;
  // With 40 rows and 30 saved quests, a target of 25 becomes 10. If more quests are saved than the
  // table has rows, the inner max keeps the upper bound at 0, since clamp needs ordered bounds.
  return std::clamp(value, 0.0, static_cast<double>(std::max(0, rows - saved)));
}

void QuestsCount::SubscribeOnChange(Callback callback) {
  if (!callback) return;
  // Completion is the only notice needed: a claim moves a quest from Complete to Finished, and
  // Value counts both.
  if (QuestsController* controller = QuestsController::IsInstanced() ? QuestsController::Instance() : nullptr)
    Listen(controller, controller->OnQuestComplete,
           [callback](const std::shared_ptr<Quest>&) { callback(); });
}

}  // namespace Quests::Entities
