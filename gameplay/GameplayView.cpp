#include "gameplay/GameplayView.h"

#include "engine/core/Engine.h"

namespace Gameplay {

Common::EventConcrete<>& GameplayView::OnScreenTap() {
  static Common::EventOf<GameplayView> event;
  static const bool registered = [] {
    engine::Engine::AddResetHook([] { event.RemoveAllListeners(); });
    return true;
  }();
  (void)registered;
  return event;
}

}  // namespace Gameplay
