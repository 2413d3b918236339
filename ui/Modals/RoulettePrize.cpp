/*
 * Draws one roulette slot from a prize it points to but does not own. Init stores the prize and
 * refreshes the slot, and a language change refreshes it again through UpdateUI, which takes its
 * text from Caption.
 */
#include "ui/Modals/RoulettePrize.h"

#include "data/Boosts/IncomeRate.h"
#include "data/Boosts/MoneyHard.h"
#include "data/Boosts/MoneySoft.h"
#include "foundation/Extensions.h"
#include "foundation/Localizator.h"
#include "foundation/NumberFormat.h"

namespace UI::Modals {

void RoulettePrize::Fields(engine::FieldVisitor& v) {
  engine::Behaviour::Fields(v);
  v("text", text_)("icon", icon_);
}

void RoulettePrize::Init(const Data::Boosts::Roulette::Prize* prize) {
  prize_ = prize;
  // Init may be called again with another prize; the flag keeps the language subscription to one.
  if (!listening_) {
    listening_ = true;
    Common::Localizator::OnLanguageChanged().AddListener(this, [this] { UpdateUI(); });
  }
  UpdateUI();
}

std::string RoulettePrize::Caption(const Data::Boosts::Boost& boost) {
  using namespace Data::Boosts;
  if (auto* soft = dynamic_cast<const MoneySoft*>(&boost))
    return Common::Extensions::ToPostfixNotation(soft->MoneySoftAmount(), false);
  // The multiplication sign goes in front, so a rate of 2 reads "×2".
  if (auto* rate = dynamic_cast<const IncomeRate*>(&boost))
    return "\u00D7" + Common::NumberFormat::Current().General(rate->Rate(), 7);
  if (auto* hard = dynamic_cast<const MoneyHard*>(&boost))
    return Common::NumberFormat::Current().General(hard->Amount(), 15);
  return boost.ButtonTitle().value_or("");
}

void RoulettePrize::UpdateUI() {
  // Without a prize or boost the icon and text are cleared, so nothing remains from an earlier
  // prize.
  Data::Boosts::Boost* boost = prize_ ? prize_->Boost() : nullptr;
  if (icon_) icon_->SetSprite(boost ? boost->Icon() : nullptr);
  if (text_) text_->SetText(boost ? Caption(*boost) : std::string());
}

}  // namespace UI::Modals
