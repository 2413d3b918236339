/*
 * Polls the Escape key and turns a press into one action, on the top dialog or, with an empty
 * stack, the quit question.
 */
#include "foundation/ModalInput.h"

#include "engine/io/Application.h"
#include "engine/ui/Input.h"
#include "foundation/Modal.h"
#include "foundation/QuestionMessageModal.h"

namespace Common::UI {

void ModalInput::Update() {
  if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
  if (IModal* top = Modal<>::StackTop()) {
    // A Modal<T> already hiding ignores this, so the press does not reach the dialog below.
    top->Hide();
    return;
  }
  ::UI::Modals::QuestionMessageModal::Show()
      .SetTitleId("Message_Quit_Title")
      .SetBodyId("Message_Quit_Body")
      .SetTextIdNo("Button_No")
      .ListenYes([] { engine::Application::Quit(); });
}

}  // namespace Common::UI
