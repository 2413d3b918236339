// One slot of the wheel of fortune: the prize's icon and a short text of what it gives (an amount of money,
// an income multiplier, or the boost's button title).
#pragma once
#include <string>

#include "data/Boosts/Roulette.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace UI::Modals {

class RoulettePrize : public engine::Behaviour {
  MV_OBJECT(RoulettePrize, engine::Behaviour, "UI.Modals.RoulettePrize")
 public:
  void Init(const Data::Boosts::Roulette::Prize* prize);
  const Data::Boosts::Roulette::Prize* Prize() const { return prize_; }
  engine::Image* Icon() const { return icon_.get(); }
  engine::Text* Label() const { return text_.get(); }

  // What the slot writes for a prize's boost.
  static std::string Caption(const Data::Boosts::Boost& boost);

  // "text", "icon".
  void Fields(engine::FieldVisitor& v) override;

 private:
  void UpdateUI();

  engine::Ref<engine::Text> text_;
  engine::Ref<engine::Image> icon_;
  // Points into the roulette asset, which outlives every dialog that shows it.
  const Data::Boosts::Roulette::Prize* prize_ = nullptr;
  bool listening_ = false;
};

}  // namespace UI::Modals
