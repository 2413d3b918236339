// The eight scenarios of the tutorial, in the order it checks them: four teach an action when the quest
// chain starts a quest of its kind (build by holding, earn by tapping, upgrade tap income, decorate), three
// keep a boost away until a quest about it starts, and the last keeps the upgrade boost and the collection
// tab away until the first building is three quarters built.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "quests/Tutorial.h"

namespace Gameplay {
class GameplayView;
}
namespace UI::Modals {
class DecorModal;
class TutorialModal;
}  // namespace UI::Modals
namespace engine {
class Button;
}

namespace Quests {

class Tutorial::HowToBuild : public Tutorial::Scenario {
 public:
  static constexpr const char* questEntityId = "MenuElementsHoldDuration";
  const char* Name() const override { return "HowToBuild"; }
  bool Teaches() const override { return true; }
  bool IsStartable() override;
  bool IsFinalizable() override;
  std::vector<engine::GameObject*> GetBotherObjects() override;
  engine::Routine Routine() override;
  void Finally() override;

 private:
  std::shared_ptr<bool> dialogOpen_;  // shared with the dialog's hide action
  engine::Ref<UI::Modals::TutorialModal> dialog_;
};

class Tutorial::HowToEarn : public Tutorial::Scenario {
 public:
  static constexpr const char* questEntityId = "BuildingStepsCount";
  static constexpr int tapsToTeach = 3;
  const char* Name() const override { return "HowToEarn"; }
  bool Teaches() const override { return true; }
  bool IsStartable() override;
  bool IsFinalizable() override;
  std::vector<engine::GameObject*> GetBotherObjects() override;
  engine::Routine Routine() override;
  // "buildingName", "moneySoftThreshold".
  void Fields(engine::FieldVisitor& v) override;

  std::string buildingName;
  int moneySoftThreshold = 10;

 private:
  std::shared_ptr<int> taps_;  // shared with the touch surface's listener
  engine::Ref<Gameplay::GameplayView> view_;
};

class Tutorial::HowToUpgrade : public Tutorial::Scenario {
 public:
  static constexpr const char* questEntityId = "ActiveIncomeUpgradesCount";
  const char* Name() const override { return "HowToUpgrade"; }
  bool Teaches() const override { return true; }
  bool IsStartable() override;
  bool IsFinalizable() override;
  std::vector<engine::GameObject*> GetBotherObjects() override;
  engine::Routine Routine() override;
  void Finally() override;
  // "upgradeActionsPath".
  void Fields(engine::FieldVisitor& v) override;

  // The tap-income row's buttons under the upgrades body, {0} the upgrade's name; the scene sets the path
  // of its own layout.
  std::string upgradeActionsPath = "Viewport/Content/{0}/Actions";
};

class Tutorial::HowToDecorate : public Tutorial::Scenario {
 public:
  static constexpr const char* questEntityId = "BuildingDecorCount";
  static constexpr float pauseAfterDecoration = 3.5f;
  const char* Name() const override { return "HowToDecorate"; }
  bool Teaches() const override { return true; }
  bool IsStartable() override;
  bool IsFinalizable() override;
  std::vector<engine::GameObject*> GetBotherObjects() override;
  engine::Routine Routine() override;
  void Finally() override;
  // "pathDecorButton".
  void Fields(engine::FieldVisitor& v) override;

  // The decoration dialog on the dialog stack, or null.
  static UI::Modals::DecorModal* OpenDecorModal();
  // The first free button among the dialog's rows, in the order they show, that is active and can be
  // pressed; null when there is none.
  static engine::Button* FreeButton(UI::Modals::DecorModal* dialog);

  // The decorations button; the scene sets where its layout has it.
  std::string pathDecorButton = "/UI/GameplayView/Decor";
};

class Tutorial::HowToUseBooster : public Tutorial::Scenario {
 public:
  static constexpr const char* questEntityId = "BoostUseCount";
  // The last-use time that keeps a pledge away: far in the future.
  static constexpr int hiddenTime = 2147483647;

  virtual Data::BoostType BoostType() const = 0;
  bool IsStartable() override { return true; }
  bool IsFinalizable() override;
  engine::Routine Routine() override;
  void Finally() override;
  // "finalizableBuildingCount".
  void Fields(engine::FieldVisitor& v) override;

  // Puts the advert and hard-money uses of the boost out of reach; nothing without its usage record.
  static void HideBoost(Data::BoostType type);
  // Clears the times HideBoost wrote, and no other: real cooldowns stay.
  static void ShowBoost(Data::BoostType type);
  static bool IsBoostHidden(Data::BoostType type);

  int finalizableBuildingCount = 1;
};

class Tutorial::HowToUseIncomeRate : public Tutorial::HowToUseBooster {
 public:
  const char* Name() const override { return "HowToUseIncomeRate"; }
  Data::BoostType BoostType() const override { return Data::BoostType::IncomeRate; }
};

class Tutorial::HowToUseMoneySoft : public Tutorial::HowToUseBooster {
 public:
  const char* Name() const override { return "HowToUseMoneySoft"; }
  Data::BoostType BoostType() const override { return Data::BoostType::MoneySoft; }
};

class Tutorial::HowToUseRoulette : public Tutorial::HowToUseBooster {
 public:
  const char* Name() const override { return "HowToUseRoulette"; }
  Data::BoostType BoostType() const override { return Data::BoostType::Roulette; }
  void Finally() override;
};

class Tutorial::MakingOffers : public Tutorial::Scenario {
 public:
  const char* Name() const override { return "MakingOffers"; }
  bool IsStartable() override { return true; }
  bool IsFinalizable() override { return false; }
  engine::Routine Routine() override;
  void Finally() override;

 private:
  bool IsBuiltAbove() const;
  std::string building_;  // the first owned building, remembered at the start
  float threshold_ = 0.75f;
};

}  // namespace Quests
