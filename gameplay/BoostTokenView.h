// The daily boost token circling the tower: it orbits at the camera's height, bobbing, until tapped; then
// it flies into the HUD button of its boost type and the token is collected at the end of the flight.
// The HUD registers a finder for its buttons' rectangles, so the scene does not depend on the interface.
#pragma once
#include <functional>

#include "data/BoostType.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/time/Tween.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Event.h"

namespace Gameplay {

class BoostTokenView : public engine::Behaviour, public engine::IPointerClickHandler {
  MV_OBJECT(BoostTokenView, engine::Behaviour, "Gameplay.BoostTokenView")
 public:
  // The HUD button's rectangle for a boost type, or null.
  using TargetFinder = std::function<engine::RectTransform*(Data::BoostType)>;
  static void SetTargetFinder(TargetFinder finder);

  Common::EventOf<BoostTokenView> onClick;
  Common::EventOf<BoostTokenView> onFinish;

  Data::BoostType BoostType() const { return boostType; }
  bool IsFlying() const { return flying_; }

  void Init(Data::BoostType type);
  void Hide();
  void Click();
  void OnPointerClick(engine::PointerEventData& e) override;

  // "orbitRadius", "moveSpeed", "verticalPhase", "verticalOffset", "animationSpeedIdle",
  // "animationSpeedFinish", "animator", "particles".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnDestroy() override;

 private:
  void Orbit(float s);
  void Fly(float s);
  void Consume();

  float orbitRadius = 10;
  float moveSpeed = 10;
  engine::Vector2 verticalPhase{1, 0.5f};
  float verticalOffset = 0;
  float animationSpeedIdle = 1;
  float animationSpeedFinish = 1;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::ParticleSystem> particles;
  engine::Ref<engine::RectTransform> targetUI;
  Data::BoostType boostType = Data::BoostType::IncomeRate;
  engine::Tween tween;
  engine::Vector3 cachedPosition;
  float s_ = 0;
  bool flying_ = false;
  bool hiding_ = false;
};

}  // namespace Gameplay
