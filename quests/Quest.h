// One running quest: the quantity it tracks, the values it runs between, its reward and its thread (the
// HUD panel that shows it). Shared between the quest engine and the cards and dialogs that show it, so it
// stays readable after it left the running quests; its quantity stops listening once it is disposed.
#pragma once
#include <memory>
#include <string>

#include "foundation/Event.h"
#include "quests/Entities/Entity.h"
#include "quests/IBonus.h"

namespace Quests {

class Quest : public std::enable_shared_from_this<Quest> {
 public:
  // A share of the way above this counts as done (1 - 2^-12), so rounding never strands a quest.
  static constexpr double completeThreshold = 0.999755859375;

  Quest(std::string id, std::unique_ptr<Quests::Entity> entity, double initialValue, double targetValue,
        std::unique_ptr<IBonus> reward);
  Quest(const Quest&) = delete;
  Quest& operator=(const Quest&) = delete;
  ~Quest() { Dispose(); }

  // Whenever the quantity reports a change, and whenever ForceComplete is set.
  Common::EventOf<Quest> OnChanged;

  const std::string& Id() const { return id; }
  Quests::Entity* Entity() const { return entity.get(); }
  double InitialValue() const { return initialValue; }
  double TargetValue() const { return targetValue; }
  IBonus* Reward() const { return reward.get(); }
  int Thread() const { return thread; }
  void SetThread(int value) { thread = value; }
  bool ForceComplete() const { return forceComplete; }
  void SetForceComplete(bool value);

  double Value() const { return entity->Value(); }
  bool IsComplete() const;
  float CompleteProgress() const;
  // "Quest_" + the quantity's class name, and "_" + its qualifier when it has one.
  std::string TranslationId() const;
  std::string FormatValue(double value) const { return entity->FormatValue(value); }
  // Ends the quantity's tracking.
  void Dispose() { entity->Dispose(); }

 private:
  double Ratio() const { return (Value() - initialValue) / (targetValue - initialValue); }

  std::string id;
  std::unique_ptr<Quests::Entity> entity;
  double initialValue;
  double targetValue;
  std::unique_ptr<IBonus> reward;
  int thread = 0;
  bool forceComplete = false;
};

}  // namespace Quests
