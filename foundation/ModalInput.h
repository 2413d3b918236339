// Maps the device's back key to the dialogs: each frame the key went down, the top dialog hides, or with
// no dialog open the player is asked whether to quit.
#pragma once
#include "engine/core/Behaviour.h"

namespace Common::UI {

class ModalInput : public engine::Behaviour {
  MV_OBJECT(ModalInput, engine::Behaviour, "Common.UI.ModalInput")
 protected:
  void Update() override;
};

}  // namespace Common::UI
