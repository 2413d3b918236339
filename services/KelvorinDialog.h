// The kit's message box (the template "GDPR/KelvorinDialog", one at a time): a header, a text and a
// button that closes it.
#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"

namespace Kelvorin {

class KelvorinDialog : public engine::Behaviour {
  MV_OBJECT(KelvorinDialog, engine::Behaviour, "Kelvorin.KelvorinDialog")
 public:
  static constexpr const char* templatePath = "GDPR/KelvorinDialog";

  // The box in the scene, else a clone of the template; none without the template (logged).
  static KelvorinDialog* Instance();
  static void ResetStatics();

  void Show(const std::string& title, const std::string& text, const std::string& buttonText);
  void Hide();

  engine::Ref<engine::Text> header, text, button;

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnDestroy() override;
};

}  // namespace Kelvorin
