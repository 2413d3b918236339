/*
 * Shows one element's steps, profit and price, sells its steps for soft currency and pays the
 * reward for finishing it. Init binds the row and subscribes to progress, money, reward and
 * language changes, which refresh the labels. Holding the buy button passes BuySoft to the base
 * row's repeat, and the resulting step change comes back through the progress event. Price updates
 * also set whether the row can be bought and have the body recount its badge.
 */
#include "ui/Menu/MenuBodyRowElement.h"

#include <cmath>

#include "data/Balance.h"
#include "data/Buildings.h"
#include "data/Elements.h"
#include "data/Progress.h"
#include "engine/io/Log.h"
#include "foundation/Extensions.h"
#include "foundation/IGameAnalytics.h"
#include "foundation/Localizator.h"
#include "gameplay/Building.h"
#include "ui/Menu/MenuBodyElements.h"

namespace UI::Menu {

using Common::Currency;

namespace {
const Data::Balance::ElementBalance& BalanceOf(const std::string& building, const Data::Element* element) {
  Data::Balance* balance = Data::Balance::Instance();
  // Without loaded balance data the mock entry stands in, so callers always get a valid reference.
  if (!balance) return Data::Balance::ElementBalance::Mock();
  return (*balance)[building][element];
}
const char* CurrencyName(Currency c) { return c == Currency::Soft ? "Soft" : "Hard"; }
}  // namespace

std::string MenuBodyRowElement::BuildingName() const {
  return CurrentBuilding() ? CurrentBuilding()->Name() : std::string();
}

void MenuBodyRowElement::Init(MenuBodyElements* body, Gameplay::Building* building, Data::Element* element) {
  MenuBodyRow::Init(body, building);
  body_ = body;
  element_ = element;
  if (element) gameObject()->SetName(element->name());
  Data::Progress* progress = Data::Progress::Instance();
  const std::string name = BuildingName();
  if (progress) {
    progress->OnElementStepChanged.AddListener(this,
                                               [this](const std::string& b, Data::Element* e, int step) {
                                                 // The event covers all buildings and elements, so
                                                 // the row drops those that are not its own.
                                                 if (e != element_.get() || b != BuildingName()) return;
                                                 currentStep_ = step;
                                                 UpdateAllInfo();
                                               });
    currentStep_ = progress->GetElementStep(name, element);
    // A change of soft money alters what is affordable but not the steps, so the progress labels
    // are left alone.
    progress->OnMoneyChanged.AddListener(this, [this](Currency c, double) {
      if (c == Currency::Soft) UpdatePriceInfo();
    });
    progress->OnElementRewardStatusChanged.AddListener(this,
                                                       [this](const std::string& b, Data::Element* e, bool) {
                                                         if (e == element_.get() && b == BuildingName())
                                                           UpdateAllInfo();
                                                       });
  }
  if (claimRewardButton_) {
    // Clearing first keeps a repeated Init from stacking handlers, which would run ClaimReward
    // several times per tap.
    claimRewardButton_->onClick().RemoveAllListeners();
    claimRewardButton_->onClick().AddListener([this] { ClaimReward(); }, this);
  }
  stepsCount_ = building ? building->GetStepsCount(element) : 0;
  if (icon_) {
    // The colour stays clear if the catalogue has no entry for this element. It tints the icon
    // only when the lookup reports the sprite as colourable; otherwise white leaves the sprite's
    // own colours.
    engine::Color color = engine::Color::Clear();
    const Data::Buildings::BuildingInfo* info = nullptr;
    if (Data::Buildings* catalogue = Data::Buildings::Instance(); catalogue && catalogue->TryGet(name, info))
      if (const auto* entry = info->Find(element)) color = entry->color;
    bool colorable = false;
    Data::Elements* elements = Data::Elements::Instance();
    icon_->SetSprite(elements ? elements->GetIcon(color, colorable) : nullptr);
    icon_->SetColor(colorable ? color : engine::Color::White());
  }
  if (title_) title_->SetID(element ? element->name() : std::string());
  if (buySoft_) {
    buySoft_->OnHold.RemoveAllListeners();
    buySoft_->OnHold.AddListener(this, [this](bool hold) { SetBuy(hold); });
    if (iconAnimator_) {
      // The handler holds a reference rather than a raw pointer, so it can tell when the animator
      // has been destroyed.
      engine::Ref<engine::Animator> animator(iconAnimator_.get());
      buySoft_->OnHold.AddListener(this, [animator](bool hold) {
        if (!animator) return;
        animator->SetBool("IsHolding", hold);
        animator->SetTrigger("Update");
      });
    }
    buySoft_->OnHold.AddListener(this, [this](bool hold) {
      if (Gameplay::Building* b = CurrentBuilding()) b->SetFocused(element_.get(), hold);
    });
  }
  Common::Localizator::OnLanguageChanged().AddListener(this, [this] { UpdateAllInfo(); });
  UpdateProgressInfo();
  UpdatePriceInfo();
}

void MenuBodyRowElement::UpdateAllInfo() {
  UpdateProgressInfo();
  UpdatePriceInfo();
}

void MenuBodyRowElement::UpdateProgressInfo() {
  if (count_) count_->SetText(std::to_string(currentStep_) + "/" + std::to_string(stepsCount_));
  if (progress_) {
    progress_->SetMinValue(0);
    progress_->SetMaxValue(static_cast<float>(stepsCount_));
    progress_->SetValueWithoutNotify(static_cast<float>(currentStep_));
  }
  // Profit grows linearly with the steps: at 2.5 per step, 4 steps show 10 per second and the
  // change shows 2.5.
  const double p = BalanceOf(BuildingName(), element_.get()).Profit();
  if (profit_) profit_->SetText(Common::Extensions::ToPostfixNotationPerSecond(p * currentStep_));
  if (profitChange_)
    profitChange_->SetText(
        Common::Extensions::ToPostfixNotationPerSecond(p * (currentStep_ + 1) - p * currentStep_));
  // Compare puts finished and claimed rows last, so the body has to sort again. The claimed flag
  // is the one the last UpdatePriceInfo stored.
  if (IsComplete() && isRewardClaimed_ && body_) body_->Sort();
}

void MenuBodyRowElement::UpdatePriceInfo() {
  // An inactive row skips this work, and OnEnable catches up when it is shown again.
  if (!element_ || !isActiveAndEnabled()) return;
  Data::Progress* progress = Data::Progress::Instance();
  const bool complete = IsComplete();
  price_ = BalanceOf(BuildingName(), element_.get()).GetPrice(currentStep_);
  if (buyPrice_) buyPrice_->SetText(Common::Extensions::ToPostfixNotation(price_));
  for (auto& o : vacantUI_)
    if (o) o->SetActive(!complete);
  for (auto& o : finishedUI_)
    if (o) o->SetActive(complete);
  if (claimRewardButton_) {
    isRewardClaimed_ = progress && progress->GetElementRewardStatus(BuildingName(), element_.get());
    claimRewardButton_->gameObject()->SetActive(complete && !isRewardClaimed_);
    if (profitIcon_) profitIcon_->gameObject()->SetActive(!isRewardClaimed_);
    if (rewardText_) rewardText_->SetText(std::to_string(rewardValue_.Count));
  }
  if (profitContent_) profitContent_->SetActive(!complete);
  if (rewardContent_) rewardContent_->SetActive(complete && !isRewardClaimed_);
  interactable_ = false;
  if (buySoft_) {
    buySoft_->gameObject()->SetActive(!complete);
    buySoft_->SetInteractable(progress && progress->IsEnoughMoney(Currency::Soft, price_));
    // Both conditions matter: a finished row hides its button, and the hidden button may still be
    // affordable.
    interactable_ = buySoft_->gameObject()->activeSelf() && buySoft_->Interactable();
  }
  // Must follow the update of interactable_, because the body counts its rows from that flag.
  if (body_) body_->CheckInteractables();
}

void MenuBodyRowElement::OnEnable() {
  MenuBodyRow::OnEnable();
  // A finished and claimed row has nothing left to change, so it is not refreshed on being shown.
  if (element_ && !(IsComplete() && isRewardClaimed_)) UpdateAllInfo();
}

// Pays first, then adds the steps, and refunds whatever the building did not take. Returning false
// makes the repeat fall back to its starting speed.
bool MenuBodyRowElement::BuySoft(int count) {
  Data::Progress* progress = Data::Progress::Instance();
  Gameplay::Building* building = CurrentBuilding();
  if (!progress || !building || !element_ || count <= 0) return false;
  const std::string name = BuildingName();
  // The step is read from the progress instead of currentStep_, so the price rests on the saved
  // state.
  const int step = progress->GetElementStep(name, element_.get());
  // Only the steps the element still has are priced: a purchase never pays for a step it cannot add.
  const int n = std::min(count, building->GetStepsCount(element_.get()) - step);
  if (n <= 0) return false;
  const auto& balance = BalanceOf(name, element_.get());
  const double price = balance.GetPrice(step, n);
  // Comparisons with NaN are false, so the sign test alone would let it through to the payment.
  if (!std::isfinite(price) || price < 0) {
    engine::Log::Error("MenuBodyRowElement: no valid price for " + element_->name() + " of " + name);
    return false;
  }
  if (!progress->TryPayMoney(Currency::Soft, price)) return false;
  const int added = building->AddSteps(element_.get(), n, true, true);
  if (added <= 0) {
    progress->AddMoney(Currency::Soft, price);
    return false;
  }
  // The building took fewer parts than the saved step promised: the steps it did not take are given back.
  if (added < n) progress->AddMoney(Currency::Soft, price - balance.GetPrice(step, added));
  return true;
}

// Holding starts a repeat whose step count comes from the base row; letting go stops it and frees
// the busy cause.
void MenuBodyRowElement::SetBuy(bool hold) {
  if (hold)
    SetRepeat([this](int n) { return BuySoft(n); });
  else
    SetRepeat(nullptr);
}

void MenuBodyRowElement::ClaimReward() {
  Data::Progress* progress = Data::Progress::Instance();
  if (!progress || !element_) return;
  const std::string name = BuildingName();
  // Paid once: a second tap in the same frame or during the button's hide animation finds it claimed.
  if (!IsComplete() || progress->GetElementRewardStatus(name, element_.get())) return;
  // The claim is recorded before the money is added, so listeners of the money change already find
  // it claimed.
  progress->SetElementRewardStatus(name, element_.get(), true);
  progress->AddMoney(rewardValue_.Currency, rewardValue_.Count);
  Common::GameAnalyticsLocator::Get()->LogHardEarning("MenuBodyRowElement_ClaimReward",
                                                      Common::IGameAnalytics::Whole(rewardValue_.Count));
  // The reward's flight to the header joins here.
  engine::Log::InfoFormat("[{0}] is Done! {1} {2} is added as a reward", element_->name(), rewardValue_.Count,
                          CurrencyName(rewardValue_.Currency));
  UpdateAllInfo();
  // While the menu is minimised this picks the best row anew, since a row with a waiting reward
  // may have held that spot until now.
  if (body_) body_->OnLayoutChanged();
}

double MenuBodyRowElement::FirstStepPrice() const {
  return BalanceOf(BuildingName(), element_.get()).GetPrice(0);
}

// Orders unfinished or unclaimed rows first, then by the price of step 0. That price does not
// depend on the steps bought, so rows keep their places while the player buys. A finished row with
// an unclaimed reward still sorts among the unfinished ones.
int MenuBodyRowElement::Compare(MenuBodyRowElement* left, MenuBodyRowElement* right) {
  const bool leftDone = left->IsComplete() && left->IsRewardClaimed();
  const bool rightDone = right->IsComplete() && right->IsRewardClaimed();
  if (leftDone != rightDone) return leftDone ? 1 : -1;
  const double a = left->FirstStepPrice(), b = right->FirstStepPrice();
  return a < b ? -1 : (b < a ? 1 : 0);
}

void MenuBodyRowElement::Fields(engine::FieldVisitor& v) {
  MenuBodyRow::Fields(v);
  v("icon", icon_)("iconAnimator", iconAnimator_)("title", title_)("count", count_)("progress", progress_);
  v("profitContent", profitContent_)("profitIcon", profitIcon_)("profit", profit_)("profitChange",
                                                                                   profitChange_);
  v("buySoft", buySoft_)("buyPrice", buyPrice_)("rewardContent", rewardContent_)("rewardText", rewardText_);
  v("claimRewardButton", claimRewardButton_)("vacantUI", vacantUI_)("finishedUI", finishedUI_)("rewardValue",
                                                                                               rewardValue_);
}

}  // namespace UI::Menu
