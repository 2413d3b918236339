// The quantities of one owned building, named by its place among the owned buildings when the quest
// starts: its built steps, its complete share and its decorations. An index the player does not own (or a
// negative one) names no building: the value is 0 and no building's change is heard.
#pragma once
#include <memory>
#include <string>

#include "quests/Entities/Entity.h"

namespace Quests::Entities {

class Building : public Entity {
 public:
  const std::string& BuildingName() const { return buildingName; }

 protected:
  Building(std::string id, const QuestDescriptor& descriptor);
  // Calls back on each element step of this building only.
  void ListenSteps(Callback callback);

  std::string buildingName;  // empty: no building
};

class BuildingStepsCount : public Building {
 public:
  explicit BuildingStepsCount(const QuestDescriptor& descriptor)
      : Building("BuildingStepsCount", descriptor) {}
  static std::unique_ptr<Entity> CreateInstance(const QuestDescriptor& descriptor);

  double Value() const override;
  double ClampValue(double value) const override;
  void SubscribeOnChange(Callback callback) override { ListenSteps(std::move(callback)); }
};

class BuildingCompleteProgress : public Building {
 public:
  explicit BuildingCompleteProgress(const QuestDescriptor& descriptor);
  static std::unique_ptr<Entity> CreateInstance(const QuestDescriptor& descriptor);

  // "1" for a quest to finish the whole building, so its text can say so.
  std::string SubId() const override { return isFullFill ? "1" : ""; }
  double Value() const override;
  double ClampValue(double value) const override;
  // A percentage with no decimals.
  std::string FormatValue(double value) const override;
  void SubscribeOnChange(Callback callback) override { ListenSteps(std::move(callback)); }

 private:
  bool isFullFill = false;
};

class BuildingDecorCount : public Building {
 public:
  explicit BuildingDecorCount(const QuestDescriptor& descriptor)
      : Building("BuildingDecorCount", descriptor) {}
  static std::unique_ptr<Entity> CreateInstance(const QuestDescriptor& descriptor);

  double Value() const override;
  // At most one less than the building's decoration places.
  double ClampValue(double value) const override;
  void SubscribeOnChange(Callback callback) override;
};

}  // namespace Quests::Entities
