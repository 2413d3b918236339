// Shows some objects of a page only a while after the page appears (the deny button of a consent page):
// when enabled it hides them, cancels a pending show and shows them after `Delay` seconds of game time.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"

namespace Kelvorin {

class DelayShow : public engine::Behaviour {
  MV_OBJECT(DelayShow, engine::Behaviour, "Kelvorin.DelayShow")
 public:
  std::vector<engine::Ref<engine::GameObject>> delayShown;
  float Delay = 0;

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnEnable() override;
};

}  // namespace Kelvorin
