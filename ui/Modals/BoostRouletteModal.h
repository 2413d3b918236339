// The wheel of fortune. Its free way needs a roulette token (the daily token turns into one when the dialog
// opens); once a way is chosen the wheel winds back, spins several loops and stops with the rolled prize at
// the centre angle, shakes it, and opens the prize's own dialog, decided with the way the spin was paid for.
// The wheel itself goes to the boosts controller as it closes, and opens again fresh once the prize's dialog
// is closed. While it spins no hide request ends it. A wheel without prizes offers no way to spin.
#pragma once
#include <map>
#include <vector>

#include "data/Boosts/Roulette.h"
#include "engine/core/Transform.h"
#include "engine/time/Routine.h"
#include "foundation/Timer.h"
#include "ui/Modals/BoostModal.h"
#include "ui/Modals/RoulettePrize.h"

namespace UI::Modals {

class BoostRouletteModal : public Generic::BoostModal<BoostRouletteModal, Data::Boosts::Roulette> {
  MV_OBJECT(BoostRouletteModal, engine::Behaviour, "UI.Modals.BoostRouletteModal")
  using Base = Generic::BoostModal<BoostRouletteModal, Data::Boosts::Roulette>;

 public:
  bool IsFreeAvailable() const override;
  bool IsAdsAvailable() const override { return HasPrize() && Base::IsAdsAvailable(); }
  bool IsHardAvailable() const override { return HasPrize() && Base::IsHardAvailable(); }

  // The wheel's rotation about the screen axis, in degrees; kept whole, loops included.
  float WheelAngle() const { return wheelAngle_; }
  void SetWheelAngle(float degrees);
  float WheelCenterAngle() const { return wheelCenterAngle_; }
  bool IsSpinning() const { return spinning_; }
  bool BlockHide() const { return blockHide_; }
  const Data::Boosts::Roulette::Prize* ResultPrize() const { return resultPrize_; }
  // The prize widgets in the order shown, the rolled one first.
  const std::vector<engine::Ref<RoulettePrize>>& PrizeViews() const { return prizeViews_; }
  RoulettePrize* View(const Data::Boosts::Roulette::Prize* prize) const;
  Common::Timer* DailyTokenTimer() const { return dailyTokenTimer_.get(); }

  // A request to hide while the wheel spins is ignored: the spin decides when the dialog ends.
  void Hide() override;

  // "dailyTokenTimer", "prizesPlace", "prizesCount", "wheel", "wheelCenterAngle", "spinLoopsCount",
  // "spinBackAngle", "spinBackDuration", "spinDuration".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Init() override;
  void OnActivated() override;
  void OnDestroy() override;

 private:
  bool HasPrize() const { return resultPrize_ != nullptr; }
  void ShowPrizes(const std::vector<const Data::Boosts::Roulette::Prize*>& prizes);
  void OnDailyBoostNextTimeChanged(double next);
  engine::Routine Spin();
  void Tick(float sector, float half, float allowed);
  void HandOverPrize();

  engine::Ref<Common::Timer> dailyTokenTimer_;
  engine::Ref<engine::Transform> prizesPlace_;
  int prizesCount_ = 6;
  engine::Ref<engine::Transform> wheel_;
  float wheelCenterAngle_ = 0;
  int spinLoopsCount_ = 10;
  float spinBackAngle_ = 15;
  float spinBackDuration_ = 0.5f;
  float spinDuration_ = 3;
  bool blockHide_ = false;
  std::map<const Data::Boosts::Roulette::Prize*, engine::Ref<RoulettePrize>> uiPrizes_;
  std::vector<engine::Ref<RoulettePrize>> prizeViews_;
  int shownCount_ = 0;
  const Data::Boosts::Roulette::Prize* resultPrize_ = nullptr;
  float wheelAngle_ = 0;
  bool spinning_ = false;
  bool prizeHandedOver_ = false;
  int lastTicked_ = 0;
  bool ticked_ = false;
};

}  // namespace UI::Modals
