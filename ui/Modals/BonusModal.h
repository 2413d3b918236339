// The base of the dialogs that hand the player soft money (level-up, new building, offline income): the base
// amount, one optional multiplication (after a rewarded advert, or for hard money), and the payment when the
// dialog closes, whichever way it closes. The payment is made exactly once: at the hide (close control,
// claim, back key, a multiplier) or, for a dialog destroyed without hiding (a scene reload), at its
// destruction; nothing is paid after that, not even by an advert that reports success late.
#pragma once
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "data/Balance.h"
#include "data/BoostType.h"
#include "data/Progress.h"
#include "engine/io/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "foundation/AnimatedModal.h"
#include "foundation/Extensions.h"
#include "foundation/IAdsWrapper.h"
#include "foundation/IGameAnalytics.h"
#include "foundation/Localizator.h"
#include "foundation/NumberFormat.h"
#include "gameplay/Swarm.h"

namespace UI::Modals {

// Openers of screens that other work builds; an empty one is a logged no-op.
struct BonusHooks {
  std::function<void(Data::BoostType section)> shop;
  std::function<void(bool fromSettings)> rateUs;
  static BonusHooks& Get();
  static void NotBuilt(const char* what);
};

template <class T> class BonusModal : public Common::UI::AnimatedModal<T> {
 public:
  double BonusAmount() const { return bonusAmount_; }
  float BonusMultiplier() const { return bonusMultiplier_; }
  int AdsMultiplier() const { return adsMultiplier_; }
  int HardMultiplier() const { return hardMultiplier_; }
  bool IsPaid() const { return paid_; }
  engine::Button* AdsButton() const { return adsButton_.get(); }
  engine::Button* HardButton() const { return hardButton_.get(); }
  engine::Button* CloseButton() const { return closeButton_.get(); }

  void Init(double bonusAmount) {
    bonusAmount_ = bonusAmount;
    UpdateView();
  }

  // Pays; whether the money was paid.
  virtual bool ReceiveBonus(double amount) {
    if (!std::isfinite(amount)) {
      engine::Log::Warning(engine::Format("{0}: the bonus is not a number ({1}); nothing added",
                                          T::StaticType().fullName, amount));
      return false;
    }
    if (Data::Progress* progress = Data::Progress::Instance())
      progress->AddMoney(Common::Currency::Soft, std::max(0.0, amount));
    engine::Log::Info(engine::Format("{0}: {1} money soft added.", T::StaticType().fullName, amount));
    return true;
  }

  virtual void UpdateView() {
    if (bonusAmountText_) bonusAmountText_->SetText(Common::Extensions::ToPostfixNotation(bonusAmount_));
    const std::string claim = Common::Extensions::FirstCapitalized(Common::Localizator::s("Button_Claim"));
    if (adsMultiplierText_) adsMultiplierText_->SetText(claim + " x" + std::to_string(adsMultiplier_));
    if (hardMultiplierText_) hardMultiplierText_->SetText(claim + " x" + std::to_string(hardMultiplier_));
    if (adsBonusAmount_)
      adsBonusAmount_->SetText(Common::Extensions::ToPostfixNotation(bonusAmount_ * adsMultiplier_));
    if (hardBonusAmount_)
      hardBonusAmount_->SetText(Common::Extensions::ToPostfixNotation(bonusAmount_ * hardMultiplier_));
    if (hardPrice_) hardPrice_->SetText(Common::NumberFormat::Current().Fixed(HardPrice(), 0));
  }

  // The advert option: a watched video multiplies and closes; a failed or missing one leaves the dialog.
  void MultiplyByAds() {
    if (this->IsHiding() || paid_) return;
    engine::Ref<engine::Component> self(this);
    Common::AdsWrapperLocator::Get()->ShowRewardedVideo(
        T::StaticType().shortName,
        [self, this] {
          if (!self || this->IsHiding() || paid_) return;
          bonusMultiplier_ *= static_cast<float>(adsMultiplier_);
          this->Hide();
        },
        nullptr);
  }

  // The hard option: too little hard money opens the shop's hard-money section and keeps the dialog.
  void MultiplyByHard() {
    if (this->IsHiding() || paid_) return;
    const double price = HardPrice();
    Data::Progress* progress = Data::Progress::Instance();
    if (!progress || !progress->TryPayMoney(Common::Currency::Hard, price)) {
      if (BonusHooks::Get().shop)
        BonusHooks::Get().shop(Data::BoostType::MoneyHard);
      else
        BonusHooks::NotBuilt("ShopModal");
      return;
    }
    bonusMultiplier_ *= static_cast<float>(hardMultiplier_);
    this->Hide();
    Common::GameAnalyticsLocator::Get()->LogHardSpend(
        T::StaticType().shortName, "x" + std::to_string(hardMultiplier_), Common::IGameAnalytics::Whole(price));
  }

  // "adsButton", "adsMultiplierText", "adsMultiplier", "adsBonusAmount", "hardButton", "hardMultiplierText",
  // "hardMultiplier", "hardBonusAmount", "hardPrice", "bonusAmountText", "bonusAmount", and "closeButton",
  // the dialog's own close control (the claim without a multiplier).
  void Fields(engine::FieldVisitor& v) override {
    Common::UI::AnimatedModal<T>::Fields(v);
    v("adsButton", adsButton_)("adsMultiplierText", adsMultiplierText_)("adsMultiplier", adsMultiplier_)(
        "adsBonusAmount", adsBonusAmount_)("hardButton", hardButton_)(
        "hardMultiplierText", hardMultiplierText_)("hardMultiplier", hardMultiplier_)(
        "hardBonusAmount", hardBonusAmount_)("hardPrice", hardPrice_)("bonusAmountText", bonusAmountText_)(
        "bonusAmount", bonusAmount_)("closeButton", closeButton_);
  }

 protected:
  void Awake() override {
    Common::UI::AnimatedModal<T>::Awake();
    if (adsButton_) adsButton_->onClick().AddListener([this] { MultiplyByAds(); }, this);
    if (hardButton_) hardButton_->onClick().AddListener([this] { MultiplyByHard(); }, this);
    if (closeButton_) closeButton_->onClick().AddListener([this] { this->Hide(); }, this);
    languageListener_ = Common::Localizator::OnLanguageChanged().AddListener(this, [this] { UpdateView(); });
  }

  void OnWillHide() override {
    Pay(true);
    AfterPaid(true);
  }

  void OnDestroy() override {
    // Destroyed without a hide (its scene went): the player still gets what the dialog offered.
    if (!paid_) {
      Pay(false);
      AfterPaid(false);
    }
    EndLanguage();
    Common::UI::AnimatedModal<T>::OnDestroy();
  }

  void SetAdsMultiplier(int m) { adsMultiplier_ = m; }

  // What the member does once the money is paid (or refused): the level-up callback, the rating, ...
  // `hidden` is false for a dialog destroyed without hiding, which opens nothing further.
  virtual void AfterPaid(bool /*hidden*/) {}

  static double HardPrice() {
    Data::Balance* balance = Data::Balance::Instance();
    return balance ? balance->MoneyHardMultiplyIncomeBonus() : 0;
  }

 private:
  void Pay(bool withSwarm) {
    if (paid_) return;
    paid_ = true;
    const double amount = bonusAmount_ * bonusMultiplier_;
    if (ReceiveBonus(amount) && withSwarm)
      if (Gameplay::Swarm::IsInstanced())
        if (Gameplay::Swarm* swarm = Gameplay::Swarm::Instance()) {
          Gameplay::Swarm::Description::Options o;
          o.positionNormalized = engine::Vector2{0.5f, 0.618034f};
          o.amount = amount;
          o.big = true;
          swarm->Spawn(Common::Pledge::Soft, Gameplay::Swarm::Description(o));
        }
    EndLanguage();
  }
  void EndLanguage() {
    if (languageListener_) Common::Localizator::OnLanguageChanged().RemoveListener(languageListener_);
    languageListener_ = 0;
  }

  engine::Ref<engine::Button> adsButton_;
  engine::Ref<engine::Text> adsMultiplierText_;
  int adsMultiplier_ = 2;
  engine::Ref<engine::Text> adsBonusAmount_;
  engine::Ref<engine::Button> hardButton_;
  engine::Ref<engine::Text> hardMultiplierText_;
  int hardMultiplier_ = 5;
  engine::Ref<engine::Text> hardBonusAmount_;
  engine::Ref<engine::Text> hardPrice_;
  engine::Ref<engine::Text> bonusAmountText_;
  engine::Ref<engine::Button> closeButton_;
  float bonusMultiplier_ = 1;
  double bonusAmount_ = 1250;
  bool paid_ = false;
  Common::ListenerId languageListener_ = 0;
};

}  // namespace UI::Modals
