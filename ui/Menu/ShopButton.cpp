/*
 * Binds a button to one shop product and keeps its texts, price, discount and clickability
 * current. The shop's catalogue supplies the product and its content, while the platform store
 * supplies the offer that makes it buyable. Enabling the button or changing its product refreshes
 * everything; shop events for the same product refresh price and state, and a language change
 * refreshes the content texts. A click goes to the shop, whose settled or purchased event leads
 * back to UpdateProduct.
 */
#include "ui/Menu/ShopButton.h"

#include <cmath>
#include <regex>

#include "engine/io/Log.h"
#include "foundation/Localizator.h"
#include "foundation/NumberFormat.h"
#include "foundation/StorePrice.h"
#include "platform/InAppStore.h"

namespace UI::Menu {
namespace {

// Null covers both a missing shop and an unknown product, so callers have one case to handle.
Gameplay::ShopController::ProductEntity* Find(const std::string& productId) {
  Gameplay::ShopController* shop = Gameplay::ShopController::Instance();
  Gameplay::ShopController::ProductEntity* product = nullptr;
  return shop && shop->TryGet(productId, product) ? product : nullptr;
}

bool Purchasing(const std::string& productId) {
  Gameplay::ShopController* shop = Gameplay::ShopController::Instance();
  return shop && shop->IsPurchasing(productId);
}

}  // namespace

void ShopButton::DiscountInfo::Show(bool on) {
  for (auto& o : ui)
    if (o) o->SetActive(on);
}

void ShopButton::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("productId", productId_)("price", price_)("discount", discount_)("productStuff", productStuff_);
}

// The id is stored before the updates because both look the product up through it. Setting the
// same id again does nothing.
void ShopButton::SetProductId(const std::string& productId) {
  if (productId == productId_) return;
  productId_ = productId;
  UpdateProductStuff();
  UpdateProduct();
}

void ShopButton::Awake() {
  button_ = GetComponent<engine::Button>();
  if (button_) {
    button_->onClick().AddListener([this] { Purchase(); }, this);
    // The button stays off until UpdateProduct finds a store offer.
    button_->SetInteractable(false);
  }
  Common::InitFramework::AfterInit<Gameplay::ShopController>(this, [this] {
    if (Gameplay::ShopController* shop = Gameplay::ShopController::Instance()) {
      // The store's answer makes the product buyable again (or not, once it is owned for good).
      shop->OnPurchaseSettled.AddListener(this, [this](const std::string& id) {
        if (id == productId_) UpdateProduct();
      });
      shop->OnPurchased.AddListener(this, [this](Gameplay::ShopController::ProductEntity* product) {
        if (product && product->Id() == productId_) UpdateProduct();
      });
    }
    UpdateProduct();
  });
  languageListener_ =
      Common::Localizator::OnLanguageChanged().AddListener(this, [this] { UpdateProductStuff(); });
}

void ShopButton::OnEnable() { UpdateAll(); }

void ShopButton::OnDestroy() {
  // The language event is static and outlives this button, so the listener has to go with it; 0
  // means none is registered.
  if (languageListener_) Common::Localizator::OnLanguageChanged().RemoveListener(languageListener_);
  languageListener_ = 0;
}

void ShopButton::UpdateAll() {
  UpdateProductStuff();
  UpdateProduct();
}

void ShopButton::UpdateProductStuff() {
  Gameplay::ShopController::ProductEntity* product = Find(productId_);
  if (!product) return;
  const std::vector<Data::Boosts::Boost*> content = product->Content();
  // Boosts and UI slots pair up by index and the shorter list ends the loop: with three boosts and
  // two slots the third boost is not shown. Slots beyond the content, and texts or icons a boost
  // does not provide, keep what they had.
  for (size_t i = 0; i < content.size() && i < productStuff_.size(); ++i) {
    const ProductStuffUI& stuff = productStuff_[i];
    if (stuff.title)
      if (Data::Boosts::Text t = content[i]->ButtonTitle()) stuff.title->SetText(*t);
    if (stuff.hint)
      if (Data::Boosts::Text t = content[i]->ButtonHint()) stuff.hint->SetText(*t);
    if (stuff.icon && content[i]->Icon()) stuff.icon->SetSprite(content[i]->Icon());
  }
}

bool ShopButton::HasOffer() const {
  return Find(productId_) && Platform::InAppStore::Instance().Find(productId_).has_value();
}

// Three cases: an unknown product hides the discount and disables the button, leaving the price
// text alone; a product without an offer shows its tier price but stays disabled; an offer
// supplies both price and description, and enables the button unless a purchase is pending.
void ShopButton::UpdateProduct() {
  Gameplay::ShopController::ProductEntity* product = Find(productId_);
  const std::optional<Platform::StoreProduct> offer =
      product ? Platform::InAppStore::Instance().Find(productId_) : std::nullopt;
  std::optional<std::string> price;
  std::string description;
  if (!offer) {
    if (!product) {
      discount_.Show(false);
      if (button_) button_->SetInteractable(false);
      return;
    }
    price = Common::StorePrice::TierPrice(product->PriceTier());
    if (!product->DefaultDescription().empty())
      description = Common::Localizator::s(product->DefaultDescription());
  } else {
    price = Common::StorePrice::Localize(offer->localizedPriceText);
    description = offer->localizedDescription;
  }

  const float d = DescriptionToDiscount(description);
  if (!Common::StorePrice::IsDiscount(d)) {
    discount_.Show(false);
  } else {
    discount_.Show(true);
    // A description with "(-30%)" gives d = 0.3, so -0.3 is formatted here, without decimals.
    if (discount_.percentage) discount_.percentage->SetText(Common::NumberFormat::Current().Percent(-d, 0));
    if (discount_.oldPrice) {
      // With no price to compute from, the old price copies what the price label shows now. This
      // must precede the label's own update below.
      if (!price || price->empty()) {
        discount_.oldPrice->SetText(price_ ? price_->text() : price.value_or(""));
      } else if (std::optional<std::string> old = Common::StorePrice::Undiscounted(*price, d)) {
        discount_.oldPrice->SetText(*old);
      }
    }
  }
  if (price && price_) price_->SetText(*price);
  if (button_) button_->SetInteractable(offer.has_value() && !Purchasing(productId_));
}

void ShopButton::Purchase() {
  // A second tap before the store answered, or one arriving as the button switches off, buys nothing more.
  if (!HasOffer() || Purchasing(productId_)) return;
  Gameplay::ShopController* shop = Gameplay::ShopController::Instance();
  if (!shop) return;
  shop->Purchase(productId_);
  // The shop is asked again instead of assuming the purchase is pending, so the button stays
  // usable if the call ended without one.
  if (button_) button_->SetInteractable(!Purchasing(productId_));
}

// Only digits may stand between the brackets, apart from leading spaces or dashes and trailing
// spaces or percent signs: "Pack (-30%)" gives 30 / 100 = 0.3, while "(12.5%)" and "(30% off)" do
// not match and give 0.
float ShopButton::DescriptionToDiscount(const std::string& description) {
  static const std::regex pattern("\\([ -]*(\\d+)[% ]*\\)");
  std::smatch match;
  if (!std::regex_search(description, match, pattern)) return 0;
  const std::string digits = match[1].str();
  // Very long digit runs are no discount a player would read; they parse to infinity and show none.
  char* end = nullptr;
  const double value = std::strtod(digits.c_str(), &end);
  if (!end || *end != '\0' || !std::isfinite(value)) return 0;
  return static_cast<float>(value / 100);
}

}  // namespace UI::Menu
