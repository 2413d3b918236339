/*
 * Drives one upgrade row from the player's progress and the balance tables to its buttons and
 * labels. Init binds the row to one track, reads its level and level count and attaches the
 * listeners; after that, soft money, level, language and timer events lead to UpdateProgressInfo,
 * which recomputes values and prices, lets UpdateTimer settle the soft button, and last asks the
 * body to recount. A purchase does not touch the row's own level: Grant raises it in
 * Data::Progress, and the row takes it back through OnLevelChanged. The cooldown stamp is kept in
 * PlayerPrefs under the track's name, so a rebuilt row finds it again.
 */
#include "ui/Menu/MenuBodyRowUpgrade.h"

#include <climits>
#include <cmath>

#include "data/Progress.h"
#include "data/SyncTime.h"
#include "engine/io/Log.h"
#include "engine/io/PlayerPrefs.h"
#include "foundation/Extensions.h"
#include "foundation/IAdsWrapper.h"
#include "foundation/Localizator.h"
#include "gameplay/IncomeController.h"
#include "ui/Menu/MenuBodyUpgrades.h"
#include "ui/Modals/BonusModal.h"

namespace UI::Menu {

using Common::Currency;
using Common::UpgradeType;

namespace {
// The result is a reference, so the fallback for a missing progress is a static empty list that
// outlives the call.
const std::vector<std::string>& Owned() {
  static const std::vector<std::string> none;
  Data::Progress* progress = Data::Progress::Instance();
  return progress ? progress->OwnedBuildings() : none;
}
// A table value as a whole price: cut toward zero and kept within int; a value that is not a number is
// logged and made too dear to buy rather than free.
int WholePrice(double value, const char* what) {
  // NaN is tested first because clamp would let it through, and converting it to int is undefined.
  // The clamp below guards the same conversion for large values: 1e12 becomes INT_MAX, while 12.9
  // becomes 12.
  if (std::isnan(value)) {
    engine::Log::Error(std::string("Upgrade price is not a number: ") + what);
    return INT_MAX;
  }
  return static_cast<int>(
      std::clamp(std::trunc(value), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}
}  // namespace

void MenuBodyRowUpgrade::Fields(engine::FieldVisitor& v) {
  MenuBodyRow::Fields(v);
  v("upgradeEntityInfos", upgradeEntityInfos_)("icon", icon_)("upgradeCurrencyIcon", upgradeCurrencyIcon_)(
      "iconAnimator", iconAnimator_)("title", title_)("upgradeProfit", upgradeProfit_)(
      "upgradeProfitChange", upgradeProfitChange_)("progress", progress_)("level", level_)("buyAds", buyAds_)(
      "buySoft", buySoft_)("buyHard", buyHard_)("buySoftPrice", buySoftPrice_)("buyHardPrice", buyHardPrice_)(
      "completeVisible", completeVisible_)("incompleteVisible", incompleteVisible_)("softTimer", softTimer_)(
      "softCooldown", softCooldown_);
}

// The type is stored before anything else because TypeName and the level and price lookups all
// branch on it.
void MenuBodyRowUpgrade::Init(MenuBodyUpgrades* body, Gameplay::Building* building, UpgradeType type) {
  upgradeType_ = type;
  gameObject()->SetName(TypeName());
  MenuBodyRow::Init(body, building);
  body_ = body;
  Data::Progress* progress = Data::Progress::Instance();
  if (progress)
    progress->OnMoneyChanged.AddListener(this, [this](Currency c, double) {
      if (c == Currency::Soft) UpdateProgressInfo();
    });
  // Level and count must both be set before the first UpdateProgressInfo, since IsComplete
  // compares them. Later events refresh the level but not the count, so a change in the owned
  // buildings needs a new Init.
  CalcLevel();
  CalcLevelsCount();
  // The enum's value is the index into upgradeEntityInfos_, so that list must follow the enum's
  // order; the entry's own name is not compared.
  const size_t index = static_cast<size_t>(type);
  const UpgradeEntityInfo* info = index < upgradeEntityInfos_.size() ? &upgradeEntityInfos_[index] : nullptr;
  if (!info) engine::Log::Error("MenuBodyRowUpgrade: no entity info for " + TypeName());
  if (icon_ && info) icon_->SetSprite(info->icon.get());
  if (title_) {
    title_->SetID(TypeName());
    title_->UpdateText();
  }
  if (upgradeCurrencyIcon_) {
    const bool has = info && info->currencyIcon;
    if (has) upgradeCurrencyIcon_->SetSprite(info->currencyIcon.get());
    upgradeCurrencyIcon_->gameObject()->SetActive(has);
  }
  if (buyAds_) buyAds_->onClick().AddListener([this] { BuyWithAds(); }, this);
  if (buySoft_) buySoft_->onClick().AddListener([this] { BuyWithSoft(); }, this);
  if (buyHard_) buyHard_->onClick().AddListener([this] { BuyWithHard(); }, this);
  // The finish event brings the price and the button back after a cooldown. Without a timer
  // IsSoftPriceBusy stays false, so no cooldown holds.
  if (softTimer_)
    softTimer_->OnFinish().AddListener([this] { UpdateProgressInfo(); }, this);
  else
    engine::Log::Error("MenuBodyRowUpgrade: the soft timer is required");
  Common::Localizator::OnLanguageChanged().AddListener(this, [this] { UpdateProgressInfo(); });
  UpdateProgressInfo();
  if (!progress) return;
  // Each row listens only to its own track's level. BankTime also follows the bonus duration,
  // because its shown value includes that bonus.
  if (type == UpgradeType::BankTime) {
    progress->OnBankTimeLevelChanged.AddListener(this, [this](int level) { OnLevelChanged(level); });
    if (Gameplay::IncomeController* income = Gameplay::IncomeController::Instance())
      income->OnBonusOfflineDurationChanged.AddListener(this, [this](double) { UpdateProgressInfo(); });
  } else {
    progress->OnMoneySoftIncrementLevelChanged.AddListener(this,
                                                           [this](int level) { OnLevelChanged(level); });
  }
}

// Takes the new level from the event itself, so the row agrees with the progress whichever button,
// or other code, raised it.
void MenuBodyRowUpgrade::OnLevelChanged(int level) {
  currentLevel_ = level;
  UpdateProgressInfo();
}

// --- Levels, values and prices

void MenuBodyRowUpgrade::CalcLevel() {
  // Without a progress the level keeps its present value, which is 0 on a new row.
  Data::Progress* progress = Data::Progress::Instance();
  if (!progress) return;
  if (upgradeType_ == UpgradeType::ActiveIncome) currentLevel_ = progress->MoneySoftIncrementLevel();
  if (upgradeType_ == UpgradeType::BankTime) currentLevel_ = progress->BankTimeLevel();
}

// The ActiveIncome count is asked of the balance for all owned buildings together, because
// GetUpgradableValue yields just the curve around one level. The other path can use that single
// curve's own count.
void MenuBodyRowUpgrade::CalcLevelsCount() {
  Data::Balance* balance = Data::Balance::Instance();
  if (upgradeType_ == UpgradeType::ActiveIncome && balance) {
    levelsCount_ = balance->GetMoneySoftIncrementLevelsCount(Owned());
    return;
  }
  int relative = 0;
  levelsCount_ = GetUpgradableValue(relative).UpgradesCount();
}

// ActiveIncome passes relativeLevel on by reference, so the balance picks the curve and rewrites
// the level to fit it. BankTime has one curve, so there the absolute level is already the local
// one. Without a balance the Ones() curve stands in, which keeps the returned reference valid.
const Data::Balance::UpgradableValue& MenuBodyRowUpgrade::GetUpgradableValue(int& relativeLevel,
                                                                             int absoluteLevel) const {
  relativeLevel = absoluteLevel < 0 ? currentLevel_ : absoluteLevel;
  Data::Balance* balance = Data::Balance::Instance();
  if (!balance) return Data::Balance::UpgradableValue::Ones();
  if (upgradeType_ == UpgradeType::ActiveIncome)
    return balance->GetMoneySoftIncrement(Owned(), relativeLevel);
  if (upgradeType_ == UpgradeType::BankTime) return balance->BankTime();
  return Data::Balance::UpgradableValue::Ones();
}

// Curve and local level must come from the same lookup: the absolute level would point at the
// wrong entry in a later curve.
double MenuBodyRowUpgrade::CalcSoftPrice() const {
  int relative = 0;
  const auto& value = GetUpgradableValue(relative, currentLevel_);
  return value.GetUpgradePrice(relative);
}

// Prices the first step of the curve that holds the current level, so purchases within one curve
// do not change the row's sort key.
double MenuBodyRowUpgrade::CalcSoftPriceInitial() const {
  int relative = 0;
  return GetUpgradableValue(relative, currentLevel_).GetUpgradePrice(0);
}

// BankTime prices are cut down to a multiple of 5 by integer division: 47 / 5 * 5 gives 45.
// ActiveIncome prices stay as they are. With no balance the price is 10 and an error is logged.
int MenuBodyRowUpgrade::CalcHardPrice() const {
  Data::Balance* balance = Data::Balance::Instance();
  int p = 10;
  if (upgradeType_ == UpgradeType::BankTime && balance) {
    p = WholePrice(balance->MoneyHardBankTime().At(currentLevel_), "BankTime") / 5 * 5;
  } else if (upgradeType_ == UpgradeType::ActiveIncome && balance) {
    p = WholePrice(balance->MoneyHardActiveIncome().At(currentLevel_), "ActiveIncome");
  } else {
    engine::Log::ErrorFormat("Upgrade price {0} is not implemented", TypeName());
  }
  // The floor matters after the rounding above: a BankTime price of 3 becomes 0 there and is sold
  // for 1.
  return std::max(1, p);
}

// --- Cooldown

int MenuBodyRowUpgrade::SoftUsageTime() const {
  // A track never bought for soft money reads 0, which puts its cooldown's end at softCooldown_
  // seconds on the synced clock.
  return engine::PlayerPrefs::GetInt(keyPrefixSoftUsageTime + TypeName(), 0);
}

// The preference holds an int, so the time loses its fraction and is kept within 0 to INT_MAX; a
// NaN or infinite time is stored as 0.
void MenuBodyRowUpgrade::SetSoftUsageTime(double syncedTime) {
  const double whole = std::isfinite(syncedTime) ? std::trunc(syncedTime) : 0;
  engine::PlayerPrefs::SetInt(keyPrefixSoftUsageTime + TypeName(),
                              static_cast<int>(std::clamp(whole, 0.0, static_cast<double>(INT_MAX))));
}

bool MenuBodyRowUpgrade::IsSoftPriceBusy() const { return softTimer_ && softTimer_->IsRunning(); }

// --- The view

void MenuBodyRowUpgrade::UpdateProgressInfo() {
  Data::Balance* balance = Data::Balance::Instance();
  int total = -1;
  if (upgradeType_ == UpgradeType::ActiveIncome && balance)
    total = balance->GetMoneySoftIncrementLevelsCount(Owned());
  if (upgradeType_ == UpgradeType::BankTime && balance) total = balance->BankTime().UpgradesCount();
  // With a known total the label reads like "3 / 10"; otherwise it is the level followed by the
  // localized word.
  if (level_)
    level_->SetText(total > 0 ? std::to_string(currentLevel_) + " / " + std::to_string(total)
                              : std::to_string(currentLevel_) + " " + Common::Localizator::s("Level"));
  const bool complete = IsComplete();
  for (auto& o : completeVisible_)
    if (o) o->SetActive(complete);
  for (auto& o : incompleteVisible_)
    if (o) o->SetActive(!complete);
  // Each lookup gets its own local level, since the next level may lie in another curve than the
  // current one.
  int nowLevel = 0, nextLevel = 0;
  const double now = GetUpgradableValue(nowLevel, currentLevel_).GetValue(nowLevel);
  const double next = GetUpgradableValue(nextLevel, currentLevel_ + 1).GetValue(nextLevel);
  if (progress_) {
    progress_->SetMinValue(0);
    progress_->SetMaxValue(static_cast<float>(levelsCount_));
    progress_->SetValueWithoutNotify(static_cast<float>(currentLevel_));
  }
  // The price has to be fresh before UpdateTimer, which tests the player's money against it and
  // prints it.
  softPriceAmount_ = CalcSoftPrice();
  // The advert button needs a level above the soft-only ones: an ActiveIncome row shows none at
  // level 5 and shows it from level 6.
  if (buyAds_)
    buyAds_->gameObject()->SetActive(currentLevel_ > BuySoftOnlyLevels() && !UseHardInsteadSoft() &&
                                     !complete);
  if (buySoft_) buySoft_->gameObject()->SetActive(!UseHardInsteadSoft() && !complete);
  if (buyHard_) buyHard_->gameObject()->SetActive(UseHardInsteadSoft() && !complete);
  if (buyHardPrice_) buyHardPrice_->SetText(std::to_string(CalcHardPrice()));
  // Must follow the SetActive calls above, because UpdateTimer reads whether the soft button is
  // active.
  UpdateTimer();
  if (upgradeType_ == UpgradeType::BankTime) {
    const Gameplay::IncomeController* income = Gameplay::IncomeController::Instance();
    // The bonus is added to the current value only. It would cancel out in the gain, which is why
    // next - now leaves it out.
    const double bonus = income ? income->BonusOfflineDuration() : 0;
    if (upgradeProfit_) upgradeProfit_->SetText(Common::Extensions::ToTime(now + bonus));
    if (upgradeProfitChange_)
      upgradeProfitChange_->SetText("(+" + Common::Extensions::ToTime(next - now) + ")");
  } else {
    if (upgradeProfit_) upgradeProfit_->SetText(Common::Extensions::ToPostfixNotation(now));
    if (upgradeProfitChange_)
      upgradeProfitChange_->SetText("(+" + Common::Extensions::ToPostfixNotation(next - now) + ")");
  }
  // On a complete row next was read past the last level, so the gain is hidden.
  if (upgradeProfitChange_) upgradeProfitChange_->gameObject()->SetActive(!complete);
  // Comes last, once UpdateTimer has set interactable_ for this row.
  if (body_) body_->CheckInteractables();
}

void MenuBodyRowUpgrade::UpdateTimer() {
  // Run again only for a new finish: every run shows the countdown's panel anew, and the money changes
  // that refresh the row come every second.
  if (currentLevel_ > BuySoftOnlyLevels() && softTimer_) {
    // A stamp of 1000 with the default cooldown of 3600 ends at 4600. Soft-only levels skip this,
    // so stamps written there do not lock the button.
    const double finish = SoftUsageTime() + softCooldown_;
    if (softTimer_->FinishTime() != finish) softTimer_->Run(finish);
  }
  if (!buySoft_) return;
  Data::Progress* progress = Data::Progress::Instance();
  const bool busy = IsSoftPriceBusy();
  buySoft_->SetInteractable(!busy && progress && progress->IsEnoughMoney(Currency::Soft, softPriceAmount_));
  // A hidden button counts as not interactable, so complete rows and rows sold for hard money do
  // not report a soft purchase.
  interactable_ = buySoft_->gameObject()->activeSelf() && buySoft_->interactable();
  // During the cooldown the timer stands where the price was.
  if (!busy && buySoftPrice_) buySoftPrice_->SetText(Common::Extensions::ToPostfixNotation(softPriceAmount_));
}

// --- Purchases

void MenuBodyRowUpgrade::BuyWithSoft() {
  Data::Progress* progress = Data::Progress::Instance();
  // Past the last level, or while the cooldown locks the soft price, nothing is sold.
  if (progress && !IsComplete() && !IsSoftPriceBusy()) {
    // The price is computed anew at the click instead of trusting softPriceAmount_ from the last
    // refresh.
    const double price = CalcSoftPrice();
    if (progress->TryPayMoney(Currency::Soft, price)) {
      ApplyUpgrade();
      // Stamped only after a successful payment, so a refused one starts no cooldown. The
      // UpdateTimer call below then picks up the new stamp.
      SetSoftUsageTime(Data::SyncTime::SyncedTime());
    }
  }
  UpdateTimer();
}

void MenuBodyRowUpgrade::BuyWithHard() {
  Data::Progress* progress = Data::Progress::Instance();
  // No cooldown test or stamp here: the hour's wait belongs to soft purchases alone.
  if (!progress || IsComplete()) return;
  const int price = CalcHardPrice();
  if (progress->TryPayMoney(Currency::Hard, price)) {
    ApplyUpgrade();
    return;
  }
  // A refused payment leads to the shop for hard money, or to the NotBuilt notice when no shop
  // hook is set.
  if (Modals::BonusHooks::Get().shop)
    Modals::BonusHooks::Get().shop(Data::BoostType::MoneyHard);
  else
    Modals::BonusHooks::NotBuilt("ShopModal");
}

void MenuBodyRowUpgrade::BuyWithAds() {
  if (IsComplete()) return;
  // The level is the progress's: an advert that ends after this row was rebuilt still grants it, once.
  const UpgradeType type = upgradeType_;
  // The callback may run after the row is gone, so the row is tested before its animator is used,
  // while the grant needs only the copied type.
  engine::Ref<MenuBodyRowUpgrade> self(this);
  Common::AdsWrapperLocator::Get()->ShowRewardedVideo(
      TypeName(),
      [type, self] {
        Grant(type);
        if (self && self->iconAnimator_) self->iconAnimator_->SetTrigger("tShake");
      },
      nullptr);
}

// Adds one to the level held by the progress, not to a row's copy; static so that it works without
// a row.
void MenuBodyRowUpgrade::Grant(UpgradeType type) {
  Data::Progress* progress = Data::Progress::Instance();
  if (!progress) return;
  if (type == UpgradeType::ActiveIncome)
    progress->SetMoneySoftIncrementLevel(progress->MoneySoftIncrementLevel() + 1);
  if (type == UpgradeType::BankTime) progress->SetBankTimeLevel(progress->BankTimeLevel() + 1);
}

// Shared by the soft and hard purchases once they are paid; it takes no money itself.
void MenuBodyRowUpgrade::ApplyUpgrade() {
  Grant(upgradeType_);
  if (iconAnimator_) iconAnimator_->SetTrigger("tShake");
}

// Both pointers must be non-null. Completeness and price only decide between rows of the same
// type, and equal prices give 0.
int MenuBodyRowUpgrade::Compare(MenuBodyRowUpgrade* left, MenuBodyRowUpgrade* right) {
  if (left->upgradeType_ != right->upgradeType_) return left->upgradeType_ < right->upgradeType_ ? -1 : 1;
  if (left->IsComplete() != right->IsComplete()) return left->IsComplete() ? 1 : -1;
  const double a = left->CalcSoftPriceInitial(), b = right->CalcSoftPriceInitial();
  return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace UI::Menu
