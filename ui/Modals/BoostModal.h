// The boost dialogs. `Generic::BoostModal<T, B>` is the base of every dialog that offers one boost of class
// B: it offers the ways to take it (free once or with a token, a rewarded advert, hard money), records the
// way chosen and hands the boost to the boosts controller once, when the dialog ends. `BoostModal` is the
// plain dialog of any boost without a dialog of its own, drawn from a per-type template when one exists.
//
// The hand-over happens at most once whichever way the dialog ends: a hide (claim, free, back key), or a
// destruction without a hide (its scene went) once a way was chosen, since the player may already have paid
// for it. An advert that reports success after the dialog started hiding or is gone reaches nothing: the
// callback holds a handle to the dialog, not the dialog itself.
#pragma once
#include <string>
#include <vector>

#include "data/Boosts/Boost.h"
#include "data/Progress.h"
#include "engine/core/Resources.h"
#include "engine/io/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/AnimatedModal.h"
#include "foundation/IAdsWrapper.h"
#include "foundation/IGameAnalytics.h"
#include "foundation/Localizator.h"
#include "foundation/Pledge.h"
#include "gameplay/BoostsController.h"
#include "ui/Modals/BonusModal.h"

namespace UI::Modals {

// Plays one of a boost's sounds in the interface's group, unless the player switched sound off.
void PlayBoostSounds(const std::vector<engine::Ref<engine::NamedAsset>>& clips);

// A boost dialog as the wheel of fortune sees the dialog of the prize it opened: the wheel's token already
// paid for the prize, so the prize redeems no token of its own type.
class IWonPrizeDialog {
 public:
  virtual ~IWonPrizeDialog() = default;
  virtual void MarkWonPrize() = 0;
};

namespace Generic {

template <class T, class B> class BoostModal : public Common::UI::AnimatedModal<T>, public IWonPrizeDialog {
 public:
  // Opens T from its default path, set up for `boost`; a cause other than None opens it already decided.
  static T* Show(B* boost, Common::Pledge preactivatedCause) {
    return Open(boost, preactivatedCause, T::Instantiate());
  }

  B* Boost() const { return boost_.get(); }
  Common::Pledge ActivationCause() const { return activationCause_; }
  bool IsActivated() const { return activationCause_ != Common::Pledge::None; }
  bool IsActivatedWithController() const { return isActivatedWithController_; }
  Common::Pledge FreeActivationCause() const { return freeActivationCause_; }
  int HardPrice() const { return activateForHardPriceAmount_; }
  bool IsWonPrize() const { return wonPrize_; }
  void MarkWonPrize() override { wonPrize_ = true; }

  engine::Button* FreeButton() const { return activateForFree_.get(); }
  engine::Button* AdsButton() const { return activateForAds_.get(); }
  engine::Button* HardButton() const { return activateForHard_.get(); }
  engine::Button* ClaimButton() const { return claim_.get(); }
  engine::Text* TokensCountLabel() const { return tokensCountLabel_.get(); }

  virtual bool IsFreeAvailable() const {
    Data::Progress* progress = Data::Progress::IsInstanced() ? Data::Progress::Instance() : nullptr;
    if (progress && boost_ && progress->GetBoostTokens(boost_->Type()) > 0) return true;
    Gameplay::BoostsController::UsageInfo* usage = Usage();
    return usage && !usage->IsUsed(Common::Pledge::Free);
  }
  virtual bool IsAdsAvailable() const { return !IsFreeAvailable(); }
  virtual bool IsHardAvailable() const { return !IsFreeAvailable(); }

  // --- The three ways
  void ActivateForFree() {
    if (!CanChoose()) return;
    SetActivationCause(freeActivationCause_);
    this->Hide();
  }
  void ActivateForAds() {
    if (!CanChoose() || !boost_) return;
    engine::Ref<engine::Component> self(this);
    Common::AdsWrapperLocator::Get()->ShowRewardedVideo(
        Data::ToString(boost_->Type()),
        [self, this] {
          if (!self || !CanChoose()) return;
          SetActivationCause(Common::Pledge::Ads);
        },
        nullptr);
  }
  void ActivateForHard() {
    if (!CanChoose() || !boost_) return;
    const int price = std::max(0, activateForHardPriceAmount_);
    Data::Progress* progress = Data::Progress::Instance();
    if (!progress || !progress->TryPayMoney(Common::Currency::Hard, price)) {
      if (BonusHooks::Get().shop)
        BonusHooks::Get().shop(Data::BoostType::MoneyHard);
      else
        BonusHooks::NotBuilt("ShopModal");
      return;
    }
    SetActivationCause(Common::Pledge::Hard);
    Common::GameAnalyticsLocator::Get()->LogHardSpend("BoostModal", boost_->name(), price);
  }

  // "activationUI", "activateForFree", "activateForAds", "activateForHard", "activateForHardPrice",
  // "activateForHardPriceAmount", "tokensCountLabel", "claim", "icon", "title", "body", "hint".
  void Fields(engine::FieldVisitor& v) override {
    Common::UI::AnimatedModal<T>::Fields(v);
    v("activationUI", activationUI_)("activateForFree", activateForFree_)("activateForAds", activateForAds_)(
        "activateForHard", activateForHard_)("activateForHardPrice", activateForHardPrice_)(
        "activateForHardPriceAmount", activateForHardPriceAmount_)("tokensCountLabel", tokensCountLabel_)(
        "claim", claim_)("icon", icon_)("title", title_)("body", body_)("hint", hint_);
  }

 protected:
  static T* Open(B* boost, Common::Pledge cause, T* modal) {
    if (!modal) return nullptr;
    if (!boost) {
      engine::Log::Error(T::StaticType().fullName + ": there is no boost to show; the dialog closes");
      engine::Destroy(modal->gameObject());
      return nullptr;
    }
    static_cast<BoostModal*>(modal)->Init(boost, cause);
    return modal;
  }

  void Init(B* boost, Common::Pledge preactivatedCause) {
    boost_ = boost;
    SetActivationCause(preactivatedCause);
    Init();
    UpdateUI();
    if (Gameplay::BoostsController::UsageInfo* usage = Usage())
      // A cooldown that ends while the dialog is open brings its ways back.
      usage->OnActivatable.AddListener(this, [this](Common::Pledge, bool) { UpdateUI(); });
    if (Data::Progress* progress = Data::Progress::Instance()) {
      progress->OnBoostTokensChanged.AddListener(
          this, [this](Data::BoostType type, int count) { OnBoostTokensChanged(type, count); });
      OnBoostTokensChanged(boost->Type(), progress->GetBoostTokens(boost->Type()));
    }
    initialized_ = true;
    Common::Localizator::OnLanguageChanged().AddListener(this, [this] { UpdateUI(); });
  }

  virtual void Init() {
    AddWay(activateForFree_, [this] { ActivateForFree(); });
    AddWay(activateForAds_, [this] { ActivateForAds(); });
    AddWay(activateForHard_, [this] { ActivateForHard(); });
    if (claim_) claim_->onClick().AddListener([this] { this->Hide(); }, this);
    if (activateForHardPrice_)
      activateForHardPrice_->SetText(std::to_string(std::max(0, activateForHardPriceAmount_)));
    ShowActivationState();
  }

  virtual void UpdateUI() {
    if (!boost_) return;
    if (icon_) icon_->SetSprite(boost_->Icon());
    ShowText(title_, boost_->ModalTitle());
    ShowText(body_, boost_->ModalBody());
    ShowText(hint_, boost_->ModalHint());
    const bool open = !IsActivated();
    ShowButton(activateForFree_, open && IsFreeAvailable());
    ShowButton(activateForAds_, open && IsAdsAvailable());
    ShowButton(activateForHard_, open && IsHardAvailable());
  }

  virtual void OnActivated() {
    if (boost_) PlayBoostSounds(boost_->ActivationSounds());
  }

  void SetActivationCause(Common::Pledge cause) {
    const bool changed = initialized_ && cause != activationCause_;
    activationCause_ = cause;
    ShowActivationState();
    if (IsActivated() && changed) OnActivated();
    if (initialized_) UpdateUI();
  }

  void OnWillHide() override { HandOver(); }

  void OnDestroy() override {
    // Destroyed without a hide once a way was chosen: the player keeps what was chosen (and paid for).
    if (!this->IsHiding()) HandOver();
    Common::UI::AnimatedModal<T>::OnDestroy();
  }

  // Hands the chosen boost to the controller, once; whether this call did.
  bool HandOver() {
    if (!IsActivated() || isActivatedWithController_ || !boost_) return false;
    isActivatedWithController_ = true;
    if (!Gameplay::BoostsController::IsInstanced()) {
      engine::Log::Error(T::StaticType().fullName + ": no boosts controller takes " + boost_->name());
      return false;
    }
    Gameplay::BoostsController::Instance()->Activate(boost_.get(), activationCause_, !wonPrize_);
    return true;
  }

  Gameplay::BoostsController::UsageInfo* Usage() const {
    Gameplay::BoostsController::UsageInfo* usage = nullptr;
    if (boost_ && Gameplay::BoostsController::IsInstanced())
      Gameplay::BoostsController::Instance()->TryGet(boost_->Type(), usage);
    return usage;
  }

  engine::Button* Claim() const { return claim_.get(); }
  bool Initialized() const { return initialized_; }

 private:
  bool CanChoose() const { return initialized_ && !IsActivated() && !this->IsHiding(); }

  template <class F> void AddWay(const engine::Ref<engine::Button>& button, F action) {
    if (!button) return;
    button->onClick().AddListener(action, this);
    engine::GameObject* go = button->gameObject();
    for (const auto& listed : activationUI_)
      if (listed.get() == go) return;
    activationUI_.push_back(go);
  }

  void ShowActivationState() {
    const bool activated = IsActivated();
    for (const auto& go : activationUI_)
      if (go) go->SetActive(!activated);
    if (claim_) claim_->gameObject()->SetActive(activated);
  }

  void OnBoostTokensChanged(Data::BoostType type, int count) {
    if (!boost_ || type != boost_->Type()) return;
    if (tokensCountLabel_) {
      tokensCountLabel_->SetText(std::to_string(count));
      tokensCountLabel_->gameObject()->SetActive(count > 0);
    }
    freeActivationCause_ = count > 0 ? Common::Pledge::Token : Common::Pledge::Free;
    if (initialized_) UpdateUI();
  }

  static void ShowText(const engine::Ref<engine::Text>& label, const Data::Boosts::Text& text) {
    if (!label) return;
    const std::string value = text.value_or("");
    label->SetText(value);
    label->gameObject()->SetActive(value.find_first_not_of(" \t\r\n") != std::string::npos);
  }
  static void ShowButton(const engine::Ref<engine::Button>& button, bool shown) {
    if (button) button->gameObject()->SetActive(shown);
  }

  std::vector<engine::Ref<engine::GameObject>> activationUI_;
  engine::Ref<engine::Button> activateForFree_, activateForAds_, activateForHard_;
  engine::Ref<engine::Text> activateForHardPrice_;
  int activateForHardPriceAmount_ = 0;
  engine::Ref<engine::Text> tokensCountLabel_;
  engine::Ref<engine::Button> claim_;
  engine::Ref<engine::Image> icon_;
  engine::Ref<engine::Text> title_, body_, hint_;
  Common::Pledge activationCause_ = Common::Pledge::None;
  bool isActivatedWithController_ = false;
  Common::Pledge freeActivationCause_ = Common::Pledge::Free;
  engine::Ref<B> boost_;
  bool initialized_ = false;
  bool wonPrize_ = false;
};

}  // namespace Generic

// The plain boost dialog: "UI/Modals/Boost" + the boost's type name + "Modal" when that template exists,
// else its default template.
class BoostModal : public Generic::BoostModal<BoostModal, Data::Boosts::Boost> {
  MV_OBJECT(BoostModal, engine::Behaviour, "UI.Modals.BoostModal")
 public:
  static BoostModal* Show(Data::Boosts::Boost* boost, Common::Pledge preactivatedCause);
  // The template path of the boost's own variant.
  static std::string VariantPath(const Data::Boosts::Boost& boost);

  // Opens the dialog that fits the boost's class: the wheel's, the randomized soft money's, the
  // upgrade's, or the plain one. The boosts controller's Interact comes here.
  static void ShowFor(Data::Boosts::Boost* boost, Common::Pledge preactivatedCause);
};

}  // namespace UI::Modals
