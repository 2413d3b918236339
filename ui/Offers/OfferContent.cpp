/*
 * Fills one offer tile from a boost. Init stores the boost and draws it; Draw reads everything
 * from the boost and the player's progress again, so it can be repeated whenever the language or
 * the state changes. Awake subscribes to language changes and keeps the listener's id, which
 * OnDestroy uses to unsubscribe.
 */
#include "ui/Offers/OfferContent.h"

#include <algorithm>

#include "data/Balance.h"
#include "data/Progress.h"
#include "foundation/Extensions.h"
#include "foundation/Localizator.h"

namespace UI {

void OfferContent::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("Boost", boost_)("icon", icon_)("currentState", currentState_)(
      "useBonusHintTitleAsArgument", useBonusHintTitleAsArgument_)("bonusHint", bonusHint_)(
      "bonusHintLocalizer", bonusHintLocalizer_);
}

void OfferContent::Awake() {
  languageListener_ = Common::Localizator::OnLanguageChanged().AddListener(this, [this] { Draw(); });
}

void OfferContent::OnDestroy() {
  if (languageListener_) Common::Localizator::OnLanguageChanged().RemoveListener(languageListener_);
  languageListener_ = 0;
}

void OfferContent::Init(Data::Boosts::Boost* boost) {
  boost_ = boost;
  Draw();
}

std::string OfferContent::CurrentBankTime() {
  Data::Balance* balance = Data::Balance::Instance();
  Data::Progress* progress = Data::Progress::Instance();
  if (!balance) return std::string();
  const Data::Balance::UpgradableValue& bank = balance->BankTime();
  // Without loaded progress the time shown is that of level 0.
  const int level = progress && progress->CurrentState() ? progress->BankTimeLevel() : 0;
  // With 5 upgrades, level 7 reads entry 5 and level -2 reads entry 0. The inner max keeps the
  // upper bound from dropping below 0, which std::clamp does not allow.
  return Common::Extensions::ToTime(bank.GetValue(std::clamp(level, 0, std::max(0, bank.UpgradesCount()))),
                                    false, 0);
}

void OfferContent::Draw() {
  Data::Boosts::Boost* boost = boost_.get();
  if (!boost) return;
  if (icon_ && boost->Icon()) icon_->SetSprite(boost->Icon());
  const std::string title = boost->ModalTitle().value_or(std::string());
  if (useBonusHintTitleAsArgument_ && bonusHintLocalizer_) {
    // An empty argument list first gets one blank entry, so that argument 0 exists when the title
    // replaces it.
    if (bonusHintLocalizer_->Arguments().empty()) bonusHintLocalizer_->SetArguments({std::string()});
    bonusHintLocalizer_->SetArgument(0, title);
  } else if (bonusHint_) {
    bonusHint_->SetText(title);
  }
  if (currentState_) {
    const bool offline = boost->Type() == Data::BoostType::OfflineIncome;
    // Other boost types leave the argument as it was, which does not show because their state text
    // is hidden below.
    if (offline) currentState_->SetArgument(0, CurrentBankTime());
    currentState_->gameObject()->SetActive(offline);
  }
}

}  // namespace UI
