/*
 * Builds the result dialog from a product and one of its boosts, then writes its texts and
 * pictures. Show stores what the dialog needs and calls UpdateUI, which runs again on each
 * language change, so the dialog keeps its own copies of the product's id and icon. Texts go
 * through Field, which picks between a translation and the boost's own wording.
 */
#include "ui/Modals/InappBoostPurchaseResultModal.h"

#include "data/Boosts/OfflineIncome.h"
#include "data/Style.h"
#include "foundation/Extensions.h"
#include "foundation/Localizator.h"

namespace UI::Modals {
namespace {

// A text that is empty or only whitespace hides its label: " \n" deactivates the object, "5"
// activates it again.
void ShowText(engine::Text* label, const std::string& text) {
  if (!label) return;
  label->SetText(text);
  label->gameObject()->SetActive(text.find_first_not_of(" \t\r\n") != std::string::npos);
}

}  // namespace

void InappBoostPurchaseResultModal::Fields(engine::FieldVisitor& v) {
  AnimatedModal::Fields(v);
  v("icon", icon_)("title", title_)("hint", hint_)("bodyPlus", bodyPlus_)("bodyIcon", bodyIcon_)(
      "body", body_)("claimButton", claimButton_);
}

InappBoostPurchaseResultModal* InappBoostPurchaseResultModal::Show(
    Gameplay::ShopController::ProductEntity& puchasedProduct, Data::Boosts::Boost* boost) {
  // Checked before Instantiate, so a missing boost leaves no empty dialog on screen.
  if (!boost) {
    engine::Log::Error("InappBoostPurchaseResultModal: no boost to show for " + puchasedProduct.Id());
    return nullptr;
  }
  InappBoostPurchaseResultModal* modal = Instantiate();
  if (!modal) return nullptr;
  if (modal->claimButton_) modal->claimButton_->onClick().AddListener([modal] { modal->Hide(); }, modal);
  // The boost must be stored before UpdateUI, which returns at once without one and would leave
  // the template's content showing.
  modal->boost_ = boost;
  modal->productId_ = puchasedProduct.Id();
  modal->productIcon_ = puchasedProduct.Icon();
  modal->UpdateUI();
  Common::Localizator::OnLanguageChanged().AddListener(modal, [modal] { modal->UpdateUI(); });
  return modal;
}

std::string InappBoostPurchaseResultModal::Field(const char* field,
                                                 const Data::Boosts::Text& fallback) const {
  // The key joins prefix, boost type and field, so TitleField gives one ending in "_Title". boost_
  // is dereferenced unchecked here: call this only after UpdateUI's null test.
  const std::string key =
      std::string("InappBoostPurchaseResultModal_") + Data::ToString(boost_->Type()) + "_" + field;
  return Common::Localizator::ContainsKey(key) ? Common::Localizator::s(key) : fallback.value_or("");
}

void InappBoostPurchaseResultModal::UpdateUI() {
  Data::Boosts::Boost* boost = boost_.get();
  if (!boost) return;
  if (icon_) icon_->SetSprite(productIcon_ ? productIcon_.get() : boost->Icon());
  // Null for every other kind of boost; the result also decides below whether the plus sign and
  // the body icon are visible.
  const auto* offline = dynamic_cast<const Data::Boosts::OfflineIncome*>(boost);
  if (offline) {
    ShowText(body_.get(), Common::Extensions::ToTimeShort(offline->AddDuration()));
    if (bodyIcon_) {
      const Data::Style* style = Data::Style::Instance();
      bodyIcon_->SetSprite(style ? style->IconTime() : nullptr);
    }
  } else {
    ShowText(body_.get(), boost->ModalBody().value_or(""));
  }
  if (bodyIcon_) {
    bodyIcon_->gameObject()->SetActive(offline != nullptr);
    if (body_) bodyIcon_->SetColor(body_->color());
  }
  if (bodyPlus_) bodyPlus_->SetActive(offline != nullptr);
  ShowText(title_.get(), Field(TitleField, boost->ModalTitle()));
  ShowText(hint_.get(), Field(HintField, boost->ModalHint()));
}

}  // namespace UI::Modals
