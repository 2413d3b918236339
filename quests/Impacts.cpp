#include "quests/Impacts.h"

#include <cmath>
#include <limits>

#include "data/Progress.h"
#include "engine/io/Log.h"
#include "engine/util/Format.h"
#include "gameplay/ShopController.h"
#include "quests/QuestsController.h"

namespace Quests {

// --- ImpactBuilding

void ImpactBuilding::Activate() {
  Data::Buildings* buildings = Data::Buildings::Instance();
  if (!buildings) return;
  oldOrder = buildings->SetOrder(buildingName, 1);
  oldAccess = buildings->SetAccess(buildingName, Data::Buildings::Access::RealEvent);
}

void ImpactBuilding::Deactivate() {
  Data::Buildings* buildings = Data::Buildings::Instance();
  if (!buildings) return;
  // Position 0 (the first building) or an unknown building was never moved.
  if (oldOrder > 0) buildings->SetOrder(buildingName, oldOrder);
  buildings->SetAccess(buildingName, oldAccess);
}

// --- ImpactInAppPurchase

void ImpactInAppPurchase::Activate() {
  Gameplay::ShopController* shop = Gameplay::ShopController::Instance();
  Gameplay::ShopController::ProductEntity* product = nullptr;
  if (shop && shop->TryGet(productId, product) && product->PurchaseCount() == 0) product->StartPromo();
}

// --- ImpactQuests

std::string ImpactQuests::QuestId() const {
  const RealEvent* event = Event();
  if (!event) return "";
  return engine::Format("Event_{0}_{1}", event->Name(), event->ActualTimeRange().begin.Year());
}

QuestDescriptor ImpactQuests::Descriptor() const {
  QuestDescriptor d;
  d.id = QuestId();
  d.buildingIndex = -1;
  d.entity = "QuestsCount";
  d.targetValue = questsCount;
  d.isTargetValueAbsolute = false;
  d.rewardAmount = 0;
  d.rewardId = reward ? reward->name() : std::string();
  return d;
}

void ImpactQuests::Activate() {
  const QuestDescriptor descriptor = Descriptor();
  // The id is fixed for this occurrence: by the time it ends, the nearest occurrence is already next year's.
  activeQuestId_ = descriptor.id;
  Data::Progress* progress = Data::Progress::Instance();
  QuestsController* quests = QuestsController::IsInstanced() ? QuestsController::Instance() : nullptr;
  if (!progress || !quests || descriptor.id.empty()) return;
  const Data::QuestStatus status = progress->GetQuestStatus(descriptor.id);
  if (status == Data::QuestStatus::Inactive) {
    quests->StartQuest(descriptor, questThread, std::numeric_limits<double>::quiet_NaN());
  } else if (status != Data::QuestStatus::Finished) {
    // Stopped by switching events off earlier in this run (a stopped quest keeps its saved status): it
    // goes on from where it was. A quest still running starts nothing.
    quests->StartQuest(descriptor, progress->GetQuestThread(descriptor.id),
                       progress->GetQuestInitialValue(descriptor.id));
  }
}

void ImpactQuests::Deactivate() {
  const std::string id = activeQuestId_.empty() ? QuestId() : activeQuestId_;
  activeQuestId_.clear();
  if (QuestsController* quests = QuestsController::IsInstanced() ? QuestsController::Instance() : nullptr)
    quests->StopQuest(id);
}

}  // namespace Quests
