/*
 * Shows the decoration places of one building and carries a take from the tap to the grant.
 * DecorModal::UpdateUI reads progress and balance, chooses a pledge for each place and passes it
 * to a DecorItem row, whose buttons call back into Own. Own checks the way of paying and leads to
 * FinalizeOwn, which starts a coroutine on a host outside the dialog; that coroutine flies the
 * star, then pays and grants. The set behind Taking is shared by all dialogs and marks a place
 * from the start of its advert or flight, so it must be released on every way out.
 */
#include "ui/Modals/DecorModal.h"

#include <memory>
#include <set>
#include <utility>

#include "data/Balance.h"
#include "data/Progress.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Log.h"
#include "engine/time/Routine.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Screen.h"
#include "foundation/Extensions.h"
#include "foundation/IAdsWrapper.h"
#include "foundation/IGameAnalytics.h"
#include "foundation/JustBehaviour.h"
#include "foundation/Localizator.h"
#include "foundation/NumberFormat.h"
#include "gameplay/Building.h"
#include "gameplay/Decorations.h"
#include "gameplay/IncomeController.h"
#include "gameplay/Swarm.h"
#include "ui/Header.h"
#include "ui/Modals/BonusModal.h"
#include "ui/UIController.h"

namespace UI::Modals {
namespace {

using Rarity = Gameplay::Decoration::Rarity;

// The places being taken, by building and index: a second tap or dialog for one of them does nothing.
std::set<std::pair<std::string, int>>& Taking() {
  static std::set<std::pair<std::string, int>> taking;
  // A static initialiser runs once, so the hook that empties the set is registered a single time
  // however often Taking is called.
  static const bool registered = [] {
    engine::Engine::AddResetHook([] { taking.clear(); });
    return true;
  }();
  (void)registered;
  return taking;
}

// Accepts null, so a template may leave out any of the optional parts.
void SetShown(engine::Component* c, bool shown) {
  if (c) c->gameObject()->SetActive(shown);
}

// Reads the places from the building's template rather than from a building in the scene, so the
// dialog can be opened from catalogue data alone. Null when the info, its template or the
// component is missing.
Gameplay::Decorations* SlotsOf(const Data::Buildings::BuildingInfo* info) {
  engine::GameObject* tmpl = info ? info->DecorationsTemplate() : nullptr;
  return tmpl ? tmpl->GetComponent<Gameplay::Decorations>() : nullptr;
}

}  // namespace

// --- DecorItem

void DecorItem::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("highlight", highlight)("presets", presets)("title", title)("icon", icon)("bonus", bonus);
  v("ownBonus", ownBonus)("ownedUI", ownedUI)("lockedUI", lockedUI)("lockThreshold", lockThreshold);
  v("ownForFree", ownForFree)("ownForAds", ownForAds)("ownForHard", ownForHard);
  v("buyHardPriceText", buyHardPriceText)("buyHardPrice", buyHardPrice)("swarmSource", swarmSource);
}

void DecorItem::Awake() {
  const std::pair<engine::Ref<engine::Button>*, Common::Pledge> ways[] = {
      {&ownForFree, Common::Pledge::Free},
      {&ownForAds, Common::Pledge::Ads},
      {&ownForHard, Common::Pledge::Hard}};
  for (const auto& [button, cause] : ways)
    if (*button)
      (*button)->onClick().AddListener(
          [this, cause = cause] {
            // The dialog and index are read at the moment of the tap, so a row bound to another
            // place by UpdateUI needs no new listener. The cause is copied into the lambda because
            // the table of ways ends with Awake.
            if (modal) modal->Own(cause, decorIndex);
          },
          this);
}

// None hides all three buttons, which is how locked and owned places end up with no way to take
// them.
void DecorItem::SetPledge(Common::Pledge value) {
  pledge = value;
  SetShown(ownForFree.get(), value == Common::Pledge::Free);
  SetShown(ownForAds.get(), value == Common::Pledge::Ads);
  SetShown(ownForHard.get(), value == Common::Pledge::Hard);
}

void DecorItem::SetBuyHardPrice(int value) {
  buyHardPrice = value;
  if (buyHardPriceText) buyHardPriceText->SetText(Common::NumberFormat::Current().Integer(value));
  gameObject()->SetActive(value > 0);
}

const std::string& DecorItem::TitleKey() const {
  // A static empty string, so that the returned reference stays valid for a row without a title.
  static const std::string none;
  return title ? title->ID() : none;
}

// Binds the row to a place and fills in its texts and colours. The binding comes before the null
// check, so even a row without a place knows its owner and index.
void DecorItem::UpdateUI(DecorModal* owner, Gameplay::Decoration* place, int index) {
  modal = engine::Ref<DecorModal>(owner);
  decoration = engine::Ref<Gameplay::Decoration>(place);
  decorIndex = index;
  if (!place) return;
  const bool special = place->Type() == Rarity::LevelOwner;
  const Data::Decoration* look = place->Info();
  if (!special && !look)
    engine::Log::WarningFormat("DecorItem: the place {0} of {1} has no look", index,
                               owner ? owner->BuildingName() : std::string());
  const std::string base = special ? std::string("Decor_LevelOwner") : "Decor_" + (look ? look->name() : "");
  if (title) {
    // A title written for this building wins over the general one: a look named Lamp in a building
    // named Inn tries Decor_Lamp_Inn first and falls back to Decor_Lamp.
    const std::string own = owner ? base + "_" + owner->BuildingName() : std::string();
    title->SetID(!own.empty() && Common::Localizator::ContainsKey(own) ? own : base);
  }
  if (icon) icon->SetSprite(place->Icon());
  const Data::Balance* balance = Data::Balance::Instance();
  const Common::NumberFormat& format = Common::NumberFormat::Current();
  // The rate is a multiplier, so only the part above one is the bonus: a rate of 1.25 passes 0.25
  // to the formatter.
  if (bonus) bonus->SetText("+" + format.Percent(balance ? balance->GetBuildingIncomeRate(index) - 1 : 0, 0));
  if (lockThreshold)
    lockThreshold->SetText(format.Percent(balance ? balance->GetBuildingProgressThreshold(index) : 0, 0));
  if (special && buyHardPriceText && balance && owner)
    SetBuyHardPrice((*balance)[owner->BuildingName()].SpecialDecorHardPrice());
  if (highlight) {
    // Fully transparent unless a preset matches the place's type; the first match wins.
    engine::Color colour(0, 0, 0, 0);
    for (const ViewPreset& preset : presets)
      if (preset.DecorationType == place->Type()) {
        colour = preset.BackgroundColor;
        break;
      }
    highlight->SetColor(colour);
  }
}

void DecorItem::SetOwned(bool owned) {
  if (highlight) highlight->SetEnabled(!owned);
  SetShown(lockedUI.get(), !owned);
  SetShown(ownBonus.get(), !owned);
  SetShown(ownedUI.get(), owned);
  // Reads the pledge, so SetPledge has to come first. The free and advert buttons need no such
  // line, as an owned place is given the pledge None, which hides them.
  SetShown(ownForHard.get(), !owned && pledge == Common::Pledge::Hard);
}

// --- DecorModal

void DecorModal::Fields(engine::FieldVisitor& v) {
  AnimatedModal::Fields(v);
  v("icon", icon)("title", title)("decorPlace", decorPlace)("decorCount", decorCount)("income", income);
  v("closeButton", closeButton);
}

void DecorModal::Awake() {
  AnimatedModal::Awake();
  if (closeButton) closeButton->onClick().AddListener([this] { Hide(); }, this);
  // The texts are built in code with the current number format, so a change of language has to
  // rebuild them.
  languageListener_ = Common::Localizator::OnLanguageChanged().AddListener(this, [this] { UpdateUI(); });
}

void DecorModal::OnDestroy() {
  // The listener sits in a global event and calls into this dialog, so it must be gone before the
  // dialog is.
  if (languageListener_) Common::Localizator::OnLanguageChanged().RemoveListener(languageListener_);
  languageListener_ = 0;
  AnimatedModal::OnDestroy();
}

DecorModal* DecorModal::Show(Gameplay::Building* building) {
  if (!building) {
    engine::Log::Warning("DecorModal: no building to decorate");
    return nullptr;
  }
  const Data::Buildings* catalogue = Data::Buildings::Instance();
  const Data::Buildings::BuildingInfo* info = catalogue ? catalogue->Find(building->Name()) : nullptr;
  if (!info) {
    engine::Log::WarningFormat("DecorModal: {0} is not in the catalogue", building->Name());
    return nullptr;
  }
  return Show(info);
}

DecorModal* DecorModal::Show(const Data::Buildings::BuildingInfo* info) {
  if (!info) return nullptr;
  // Checked before anything is instantiated, so a failed call leaves no empty dialog behind.
  if (!SlotsOf(info)) {
    engine::Log::WarningFormat("DecorModal: {0} has no decorations template", info->Name());
    return nullptr;
  }
  DecorModal* modal = Instantiate();
  if (!modal) return nullptr;
  modal->buildingInfo = info;
  modal->buildingName_ = info->Name();
  if (Data::Progress* progress = Data::Progress::Instance())
    progress->OnDecorCountChanged.AddListener(modal, [modal](const std::string& name, int) {
      // The event reports every building, and several dialogs may be open, so each refreshes only
      // for its own name.
      if (name == modal->buildingName_) modal->UpdateUI();
    });
  modal->UpdateUI();
  return modal;
}

bool DecorModal::IsTaking(const std::string& buildingName, int decorIndex) {
  return Taking().count({buildingName, decorIndex}) > 0;
}

// Searches by the index a row was bound to, not by its position on screen, which differs once the
// special place is moved to the top.
DecorItem* DecorModal::Item(int decorIndex) const {
  for (const auto& item : decorItems)
    if (item && item->DecorIndex() == decorIndex) return item.get();
  return nullptr;
}

// Returns row i, creating rows up to it when needed. Later refreshes find them already there, so
// UpdateUI can run any number of times without adding duplicates. Null when the template has no
// row or a clone fails.
DecorItem* DecorModal::RowAt(size_t i) {
  while (decorItems.size() <= i) {
    DecorItem* row = nullptr;
    if (decorItems.empty()) {
      // The template's own row is the first one.
      row = decorPlace ? decorPlace->GetComponentInChildren<DecorItem>(true) : nullptr;
    } else if (decorItems.front()) {
      engine::GameObject* clone = engine::Instantiate(decorItems.front()->gameObject(), decorPlace.get());
      row = clone ? clone->GetComponent<DecorItem>() : nullptr;
    }
    if (!row) return nullptr;
    decorItems.emplace_back(row);
  }
  return decorItems[i].get();
}

// Redraws the whole dialog from progress and balance and keeps no state of its own between calls,
// so it may be called after any change. It does nothing while the building, progress or balance is
// missing.
void DecorModal::UpdateUI() {
  Gameplay::Decorations* slots = SlotsOf(buildingInfo);
  if (!slots) return;
  const Data::Progress* progress = Data::Progress::Instance();
  const Data::Balance* balance = Data::Balance::Instance();
  if (!progress || !balance) return;
  if (icon) icon->SetSprite(buildingInfo->Icon());
  if (title) title->SetID(buildingName_);

  const float completion = progress->GetBuildingCompleteProgress(buildingName_);
  const int owned = progress->GetDecorCount(buildingName_);
  const int passed = balance->GetCompleteThresholdsCount(completion);
  const int count = slots->Count();
  const auto& thresholds = balance->BuildingProgressThresholds();
  const bool specialOpen =
      slots->SpecificDecorCount() > 0 && !thresholds.empty() && completion >= thresholds.back();
  // The size tag takes the invariant format, so its number does not follow the player's language.
  // At font size 40, three of eight places read "3<size=25>/8</size>".
  if (decorCount)
    // The slash and the place count smaller.
    decorCount->SetText(std::to_string(owned) + "<size=" +
                        Common::NumberFormat::Invariant().Fixed(decorCount->fontSize() * 0.618034, 0) + ">/" +
                        std::to_string(count) + "</size>");
  if (income && Gameplay::IncomeController::IsInstanced())
    income->SetText(Common::Extensions::ToPostfixNotationPerSecond(
        Gameplay::IncomeController::Instance()->GetIncomePerSecond(buildingName_, true)));

  const auto& ownedList = progress->OwnedBuildings();
  const bool first = !ownedList.empty() && ownedList.front() == buildingName_;
  // How many of the leading places are free once their threshold is passed. With five basic places
  // in the first owned building, indices 0 to 3 are free and 4 needs an advert; in any other
  // building only index 0 is free.
  const int freeLimit = first ? slots->BasicDecorCount() - 1 : 1;
  for (int i = 0; i < count; ++i) {
    Gameplay::Decoration* place = (*slots)[i];
    DecorItem* row = RowAt(static_cast<size_t>(i));
    if (!row) {
      engine::Log::Error("DecorModal: the template has no DecorItem row under decorPlace");
      return;
    }
    if (!place) continue;
    const bool ownedI = progress->IsDecorOwned(buildingName_, i);
    Common::Pledge pledge = Common::Pledge::None;
    // Comes before the row's UpdateUI, which may hide the row again when the special place has no
    // positive price.
    row->gameObject()->SetActive(true);
    if (place->Type() == Rarity::LevelOwner) {
      // Changes only the order on screen; the index stays, so Own and progress still mean the same
      // place.
      row->transform()->SetAsFirstSibling();
      if (specialOpen && !ownedI) pledge = Common::Pledge::Hard;
    } else if (i < passed && !ownedI) {
      pledge = i < freeLimit ? Common::Pledge::Free : Common::Pledge::Ads;
    }
    // The order matters: SetOwned reads the pledge set here to decide on the hard-money button.
    row->SetPledge(pledge);
    row->UpdateUI(this, place, i);
    row->SetOwned(ownedI);
  }
}

void DecorModal::Own(Common::Pledge cause, int decorIndex) {
  DecorItem* row = Item(decorIndex);
  Data::Progress* progress = Data::Progress::Instance();
  if (!row || !progress) return;
  // One take per place: a second tap, or another dialog of the building, while it is under way or done.
  if (IsTaking(buildingName_, decorIndex) || progress->IsDecorOwned(buildingName_, decorIndex)) return;
  switch (cause) {
    case Common::Pledge::Hard: {
      const int price = row->BuyHardPrice();
      // Only checked here: the money goes when the decoration is granted.
      if (!progress->IsEnoughMoney(Common::Currency::Hard, price)) {
        if (BonusHooks::Get().shop)
          BonusHooks::Get().shop(Data::BoostType::MoneyHard);
        else
          BonusHooks::NotBuilt("ShopModal");
        return;
      }
      FinalizeOwn(decorIndex, price);
      break;
    }
    case Common::Pledge::Ads: {
      // Marked before the advert opens, so a second tap while it plays cannot start another one.
      Taking().insert({buildingName_, decorIndex});
      engine::Ref<DecorModal> self(this);
      // Copied, because the callbacks must release the mark even when the dialog is gone by then.
      const std::string building = buildingName_;
      Common::AdsWrapperLocator::Get()->ShowRewardedVideo(
          analyticsPlace,
          [self, building, decorIndex] {
            // Released first, since FinalizeOwn turns away a place that is still marked and then
            // sets the mark anew.
            Taking().erase({building, decorIndex});
            if (self) self->FinalizeOwn(decorIndex, 0);
          },
          [building, decorIndex] {
            // Without a reward only the mark is released, so the player can try the same place
            // again.
            Taking().erase({building, decorIndex});
          });
      break;
    }
    case Common::Pledge::Free:
      FinalizeOwn(decorIndex, 0);
      break;
    default:
      engine::Log::ErrorFormat("Upgrade cause {0} is not implemented", Common::Pledges::Name(cause));
  }
}

// Starts the flight of the star and leaves payment and grant to the coroutine. The price is passed
// along rather than taken here, so nothing has been spent if the game ends before the star lands.
void DecorModal::FinalizeOwn(int decorIndex, int hardPrice) {
  DecorItem* row = Item(decorIndex);
  if (!row || IsTaking(buildingName_, decorIndex)) return;
  isAnyDecorAdded = true;
  Taking().insert({buildingName_, decorIndex});
  // The star starts from the middle of the screen unless the row names a source, for instance at
  // 960 by 540 on a 1920 by 1080 screen.
  engine::Vector2 from{engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f};
  if (engine::RectTransform* source = row->SwarmSource()) {
    const engine::Canvas* canvas = Canvas();
    // An overlay canvas is already laid out in screen pixels, so the conversion takes no camera;
    // the other modes need the canvas's own.
    const engine::Camera* camera =
        canvas && canvas->renderMode() != engine::Canvas::RenderMode::ScreenSpaceOverlay
            ? canvas->worldCamera()
            : nullptr;
    from = engine::RectTransformUtility::WorldToScreenPoint(camera, source->position());
  }
  // The coroutine gets this reference and the other values as parameters, not captures: parameters
  // are copied into its frame, while captures would vanish with the temporary lambda at the first
  // suspension.
  engine::Ref<DecorModal> self(this);
  // On the persistent host, so that the grant outlives the dialog.
  Common::JustBehaviour::Instance()->StartCoroutine([](engine::Ref<DecorModal> self, std::string building,
                                                       int index, int price,
                                                       engine::Vector2 from) -> engine::Routine {
    if (self) self->SetIsInteractable(false);
    co_await engine::NextFrame{};
    engine::Ref<Gameplay::Swarm> swarm(Gameplay::Swarm::IsInstanced() ? Gameplay::Swarm::Instance()
                                                                      : nullptr);
    // Shared with the listener, so the flag lives as long as either side still holds it.
    auto landed = std::make_shared<bool>(false);
    Common::ListenerId listening = 0;
    if (swarm) {
      // Subscribed before the spawn, so the landing cannot be missed.
      listening = swarm->OnDespawnPledge.AddListener([landed](Common::Pledge p) {
        if (p == Common::Pledge::Star) *landed = true;
      });
      Gameplay::Swarm::Description::Options o;
      o.positionScreen = from;
      o.amount = 1;
      o.big = false;
      swarm->Spawn(Common::Pledge::Star, Gameplay::Swarm::Description(o));
    }
    co_await engine::WaitForSecondsRealtime{0.5f};
    // The dialog closes while the star may still be flying; from here on only the copied name and
    // index are used.
    if (self) self->Hide();
    // A swarm that goes (its scene reloaded) lands nothing more: the take goes on without it.
    while (!*landed && swarm) co_await engine::NextFrame{};
    if (swarm && listening) swarm->OnDespawnPledge.RemoveListener(listening);
    // No suspension lies between this release and OwnDecor below, so no other take can slip in.
    // Releasing it before the checks also frees the place on both early returns.
    Taking().erase({building, index});

    Data::Progress* progress = Data::Progress::Instance();
    // Progress may have changed during the flight; a place owned by now is neither charged nor
    // granted again.
    if (!progress || progress->IsDecorOwned(building, index)) co_return;
    // Paid and granted in one step: there is no moment at which one has happened without the other.
    if (price > 0 && !progress->TryPayMoney(Common::Currency::Hard, price)) {
      engine::Log::WarningFormat("DecorModal: too little hard money left for the decoration {0} of {1}",
                                 index, building);
      co_return;
    }
    progress->OwnDecor(building, index);
    // Only a paid take is a hard spend; free and advert takes arrive with a price of 0.
    if (price > 0) Common::GameAnalyticsLocator::Get()->LogHardSpend(analyticsPlace, building, price);
    co_await engine::WaitForSecondsRealtime{1};
    if (UIController::IsInstanced())
      if (Header* header = UIController::Instance()->header()) header->ShakeSoftFlow();
  }(self, buildingName_, decorIndex, hardPrice, from));
}

}  // namespace UI::Modals
