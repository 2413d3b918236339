/*
 * Keeps one message box for the game and shows or closes it. A caller takes the box from
 * Instance(), fills and reveals it with Show, and Hide gives it up for good, so the next use has
 * to call Instance() again and not keep the old pointer.
 */
#include "services/KelvorinDialog.h"

#include "engine/core/Resources.h"
#include "engine/io/Log.h"

namespace Kelvorin {

namespace {
engine::Ref<KelvorinDialog>& TheInstance() {
  static engine::Ref<KelvorinDialog> instance;
  return instance;
}
}  // namespace

void KelvorinDialog::ResetStatics() { TheInstance().reset(); }

void KelvorinDialog::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("header", header)("text", text)("button", button);
}

KelvorinDialog* KelvorinDialog::Instance() {
  if (KelvorinDialog* held = TheInstance().get()) return held;
  KelvorinDialog* box = engine::FindObjectOfType<KelvorinDialog>(true);
  if (!box) {
    if (auto* tpl = engine::Resources::Load<engine::GameObject>(templatePath))
      if (engine::GameObject* clone = engine::Instantiate(tpl)) box = clone->GetComponent<KelvorinDialog>();
  }
  if (!box) {
    engine::Log::Error(std::string("KelvorinDialog: the template ") + templatePath + " is missing");
    return nullptr;
  }
  engine::DontDestroyOnLoad(box->gameObject());
  TheInstance() = box;
  return box;
}

void KelvorinDialog::Show(const std::string& title, const std::string& message,
                          const std::string& buttonText) {
  // The labels are filled before the object is activated, and one that is not wired up is skipped.
  if (header) header->SetText(title);
  if (text) text->SetText(message);
  if (button) button->SetText(buttonText);
  gameObject()->SetActive(true);
}

void KelvorinDialog::Hide() {
  gameObject()->SetActive(false);
  if (TheInstance().get() == this) TheInstance().reset();
  engine::Destroy(gameObject());
}

void KelvorinDialog::OnDestroy() {
  // Only the held box may clear the reference, so the end of another box leaves the current one in
  // place.
  if (TheInstance().get() == this) TheInstance().reset();
}

}  // namespace Kelvorin
