// A demo component for trying the translations: a button on it switches between Russian and English.
#pragma once
#include "engine/core/Behaviour.h"
#include "foundation/Localizator.h"

namespace Common {

class Example : public engine::Behaviour {
  MV_OBJECT(Example, engine::Behaviour, "Common.Example")
 public:
  void ToggleLanguage() {
    if (Localizator::Language() == SystemLanguage::Russian)
      Localizator::LocalizatorSetEnglish();
    else
      Localizator::LocalizatorSetRussian();
  }
};

}  // namespace Common
