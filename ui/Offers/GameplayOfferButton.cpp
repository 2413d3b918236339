/*
 * Ties a button to one shop product. Awake wires the tap and, once the shop is initialised,
 * redraws on boost changes, purchases and promotions. Draw turns the product's state into whether
 * the button can be pressed and the offer object is visible. Open checks the product again, loads
 * its dialog template, shows it and hands the product id to the offer panel inside. The click
 * event is static, so one listener hears the taps of all these buttons.
 */
#include "ui/Offers/GameplayOfferButton.h"

#include "data/Progress.h"
#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "ui/Modals/SpecialOfferModal.h"
#include "ui/Offers/SpecialOffer.h"

namespace UI {

Common::EventConcrete<GameplayOfferButton*>& GameplayOfferButton::OnClicked() { return Clicked(); }

Common::EventOf<GameplayOfferButton, GameplayOfferButton*>& GameplayOfferButton::Clicked() {
  static Common::EventOf<GameplayOfferButton, GameplayOfferButton*> clicked;
  // The initialiser of a function static runs once, so the reset hook is added once however often
  // Clicked is called. The hook drops the listeners, which would otherwise outlive the reset
  // together with the static event.
  static const bool registered = [] {
    engine::Engine::AddResetHook([] { clicked.RemoveAllListeners(); });
    return true;
  }();
  (void)registered;
  return clicked;
}

void GameplayOfferButton::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("productId", productId_)("icon", icon_)("button", button_)("offerUI", offerUI_);
}

Gameplay::ShopController::ProductEntity* GameplayOfferButton::Product() {
  if (!searched_) {
    Gameplay::ShopController* shop = Gameplay::ShopController::Instance();
    if (!shop) return nullptr;
    // Set only when there is a shop: a call made too early is tried again later, while an id the
    // shop does not know is remembered as null and not searched again.
    searched_ = true;
    Gameplay::ShopController::ProductEntity* product = nullptr;
    if (shop->TryGet(productId_, product)) product_ = product;
  }
  return product_;
}

void GameplayOfferButton::Awake() {
  if (button_)
    button_->onClick().AddListener(
        [this] {
          Clicked().Invoke(this);
          Open();
        },
        this);
  Common::InitFramework::AfterInit<Gameplay::ShopController>(this, [this] {
    Gameplay::ShopController* shop = Gameplay::ShopController::Instance();
    if (!shop) return;
    if (Data::Progress* progress = Data::Progress::Instance()) {
      progress->OnTemporalBoostsChanged.RemoveListeners(this);
      progress->OnTemporalBoostsChanged.AddListener(
          this, [this](const std::vector<Data::Progress::TemporalBoostInfo>&) { Draw(); });
    }
    shop->OnPurchased.AddListener(this, [this](Gameplay::ShopController::ProductEntity*) { Draw(); });
    shop->OnPromo.AddListener(this, [this](Gameplay::ShopController::ProductEntity*) { Draw(); });
    Draw();
  });
}

void GameplayOfferButton::Draw() {
  Gameplay::ShopController::ProductEntity* product = Product();
  if (!product) return;
  // A product still promoted but with part of its grants running gives false, so the button is
  // disabled and the offer object hidden.
  isActivatable_ = product->IsPromoting() && !product->IsOwnedPartially();
  if (icon_ && product->IconThumbNail()) icon_->SetSprite(product->IconThumbNail());
  if (button_) button_->SetInteractable(isActivatable_);
  if (offerUI_) offerUI_->SetActive(isActivatable_);
}

bool GameplayOfferButton::Open() {
  // Two touches in one frame, or a tap while an offer is up, open nothing more.
  if (Modals::SpecialOfferModal::IsAnyOpen()) return false;
  Gameplay::ShopController::ProductEntity* product = Product();
  if (!product || !product->IsPromoting() || product->OfferModalTemplate().empty()) return false;
  auto* tmpl = engine::Resources::Load<engine::GameObject>(product->OfferModalTemplate());
  auto* dialog = tmpl ? tmpl->GetComponent<Modals::SpecialOfferModal>() : nullptr;
  Common::UI::IModal* shown = nullptr;
  // A template that does not load, one without the modal component and a refused show all end in
  // the same log line; `shown` is read only after TryShow succeeds.
  if (!dialog || !Common::UI::Modal<>::TryShow(dialog, shown)) {
    engine::Log::ErrorFormat("GameplayOfferButton: no offer dialog at {0}", product->OfferModalTemplate());
    return false;
  }
  // Init replaces the id the panel carried in its template, so one dialog template can serve
  // several products.
  if (SpecialOffer* offer = shown->Self()->gameObject()->GetComponentInChildren<SpecialOffer>(true))
    offer->Init(productId_);
  return true;
}

}  // namespace UI
