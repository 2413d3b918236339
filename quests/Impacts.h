// The changes a calendar event makes while it runs: an event building moved to the front of the
// catalogue and opened only through the event, a shop product's promotion, and an event quest that asks
// for a number of completed quests and pays one free use of a boost.
#pragma once
#include <string>

#include "data/Boosts/Boost.h"
#include "data/Buildings.h"
#include "quests/QuestDescriptor.h"
#include "quests/RealEvent.h"

namespace Quests {

class ImpactBuilding : public Impact {
  MV_OBJECT(ImpactBuilding, Impact, "Quests.ImpactBuilding")
 public:
  void Activate() override;
  void Deactivate() override;
  void Fields(engine::FieldVisitor& v) override {
    Impact::Fields(v);
    v("buildingName", buildingName);
  }

 private:
  std::string buildingName;
  int oldOrder = -1;
  Data::Buildings::Access oldAccess = Data::Buildings::Access::Sequential;
};

class ImpactInAppPurchase : public Impact {
  MV_OBJECT(ImpactInAppPurchase, Impact, "Quests.ImpactInAppPurchase")
 public:
  void Activate() override;
  void Fields(engine::FieldVisitor& v) override {
    Impact::Fields(v);
    v("productId", productId);
  }

 private:
  std::string productId;
};

class ImpactQuests : public Impact {
  MV_OBJECT(ImpactQuests, Impact, "Quests.ImpactQuests")
 public:
  // "Event_{name}_{year of the nearest occurrence's begin}".
  std::string QuestId() const;
  QuestDescriptor Descriptor() const;
  // The id of the occurrence this impact activated for; empty while inactive.
  const std::string& ActiveQuestId() const { return activeQuestId_; }
  void Activate() override;
  void Deactivate() override;
  void Fields(engine::FieldVisitor& v) override {
    Impact::Fields(v);
    v("questsCount", questsCount)("questThread", questThread)("reward", reward);
  }

 private:
  int questsCount = 25;
  int questThread = 1;
  engine::Ref<Data::Boosts::Boost> reward;
  std::string activeQuestId_;
};

}  // namespace Quests
