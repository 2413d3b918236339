// One row of the Upgrades tab: an upgrade track with its level, its value now and the gain of the next
// level, sold for soft money; past the first few levels a soft purchase locks the soft button for an hour
// (the stamp is a player preference, so it survives restarts) and an advert button shows beside it. A row
// built with a hard-money button sells for hard money instead.
#pragma once
#include <string>
#include <vector>

#include "data/Balance.h"
#include "engine/render/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "foundation/LocalizeText.h"
#include "foundation/Timer.h"
#include "foundation/UpgradeType.h"
#include "ui/Menu/MenuBodyRow.h"

namespace UI::Menu {

class MenuBodyUpgrades;

class MenuBodyRowUpgrade : public MenuBodyRow {
  MV_OBJECT(MenuBodyRowUpgrade, MenuBodyRow, "UI.Menu.MenuBodyRowUpgrade")
 public:
  static constexpr const char* keyPrefixSoftUsageTime = "UpgradeTime::";

  struct UpgradeEntityInfo {
    std::string name;
    engine::Ref<engine::NamedAsset> icon, currencyIcon;
    void Fields(engine::FieldVisitor& v) { v("name", name)("icon", icon)("currencyIcon", currencyIcon); }
  };

  void Init(MenuBodyUpgrades* body, Gameplay::Building* building, Common::UpgradeType type);
  void OnLevelChanged(int level);

  // --- Purchases; the three buttons call the first three.
  void BuyWithSoft();
  void BuyWithHard();
  void BuyWithAds();
  void ApplyUpgrade();

  // --- Levels, values and prices
  void CalcLevel();
  void CalcLevelsCount();
  double CalcSoftPrice() const;
  double CalcSoftPriceInitial() const;
  int CalcHardPrice() const;
  // The track's value curve that holds `absoluteLevel` (the current level when negative), with
  // `relativeLevel` made local to it.
  const Data::Balance::UpgradableValue& GetUpgradableValue(int& relativeLevel, int absoluteLevel = -1) const;

  void UpdateProgressInfo();
  void UpdateTimer();
  // By type; then incomplete before complete; then by the first level's price.
  static int Compare(MenuBodyRowUpgrade* left, MenuBodyRowUpgrade* right);

  Common::UpgradeType Type() const { return upgradeType_; }
  int CurrentLevel() const { return currentLevel_; }
  int LevelsCount() const { return levelsCount_; }
  double SoftPriceAmount() const { return softPriceAmount_; }
  bool UseHardInsteadSoft() const { return static_cast<bool>(buyHard_); }
  bool IsSoftPriceBusy() const;
  bool IsComplete() const { return currentLevel_ >= levelsCount_; }
  int BuySoftOnlyLevels() const { return upgradeType_ == Common::UpgradeType::ActiveIncome ? 5 : 3; }
  int SoftUsageTime() const;
  void SetSoftUsageTime(double syncedTime);
  int SoftCooldown() const { return softCooldown_; }
  engine::Button* buyAds() const { return buyAds_.get(); }
  engine::Button* buySoft() const { return buySoft_.get(); }
  engine::Button* buyHard() const { return buyHard_.get(); }
  Common::Timer* softTimer() const { return softTimer_.get(); }

  // "upgradeEntityInfos", "icon", "upgradeCurrencyIcon", "iconAnimator", "title", "upgradeProfit",
  // "upgradeProfitChange", "progress", "level", "buyAds", "buySoft", "buyHard", "buySoftPrice",
  // "buyHardPrice", "completeVisible", "incompleteVisible", "softTimer", "softCooldown".
  void Fields(engine::FieldVisitor& v) override;

 private:
  std::string TypeName() const { return Common::UpgradeTypes::Name(upgradeType_); }
  static void Grant(Common::UpgradeType type);

  std::vector<UpgradeEntityInfo> upgradeEntityInfos_;
  engine::Ref<engine::Image> icon_, upgradeCurrencyIcon_;
  engine::Ref<engine::Animator> iconAnimator_;
  engine::Ref<Common::LocalizeText> title_;
  engine::Ref<engine::Text> upgradeProfit_, upgradeProfitChange_;
  engine::Ref<engine::Slider> progress_;
  engine::Ref<engine::Text> level_;
  engine::Ref<engine::Button> buyAds_, buySoft_, buyHard_;
  engine::Ref<engine::Text> buySoftPrice_, buyHardPrice_;
  std::vector<engine::Ref<engine::GameObject>> completeVisible_, incompleteVisible_;
  engine::Ref<Common::Timer> softTimer_;
  int softCooldown_ = 3600;

  engine::Ref<MenuBodyUpgrades> body_;
  Common::UpgradeType upgradeType_ = Common::UpgradeType::ActiveIncome;
  int currentLevel_ = 0;
  int levelsCount_ = 0;
  double softPriceAmount_ = 0;
};

}  // namespace UI::Menu
