/*
 * Keeps one edited UTF-8 string in step with the graphics that show it and with its listeners. Set
 * cuts a new text to the limit, drops it if nothing changed, then stores, shows and announces it.
 * While focused, Update folds a frame's backspace and typing into a single Set. Activating and
 * deactivating also move the EventSystem's selection.
 */
#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"

namespace engine {
namespace {
// Bytes of the first n code points of UTF-8 text.
size_t PrefixBytes(const std::string& s, int n) {
  size_t i = 0;
  // Each pass takes a lead byte and its continuation bytes (10xxxxxx), so a cut never splits a
  // character: for "aé", n = 1 gives 1 byte and n = 2 gives 3.
  for (int k = 0; k < n && i < s.size(); ++k) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}
int CodePoints(const std::string& s) {
  int n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}
}  // namespace

std::string InputField::Limited(std::string t) const {
  if (characterLimit_ > 0 && CodePoints(t) > characterLimit_) t.resize(PrefixBytes(t, characterLimit_));
  return t;
}

void InputField::Set(std::string t, bool notify) {
  t = Limited(std::move(t));
  // A listener that sets the same text again stops here, since text_ is stored before the event.
  if (t == text_) return;
  text_ = std::move(t);
  Show();
  if (notify) onValueChanged_.Invoke(text_);
}

void InputField::SetCharacterLimit(int n) {
  characterLimit_ = std::max(0, n);
  Set(text_, true);
}
void InputField::SetTextComponent(Text* t) {
  textComponent_ = t;
  Show();
}
void InputField::SetPlaceholder(Graphic* g) {
  placeholder_ = g;
  Show();
}

void InputField::Show() {
  if (textComponent_) textComponent_->SetText(text_);
  if (placeholder_) placeholder_->gameObject()->SetActive(text_.empty());
}

void InputField::ActivateInputField() {
  if (focused_ || !IsActive() || !IsInteractable()) return;
  focused_ = true;
  focusFrame_ = Time::frameCount();
  if (auto* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the calls below, so a nested call returns at the guard and onEndEdit fires once
  // per edit.
  focused_ = false;
  if (auto* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
    es->SetSelectedGameObject(nullptr);
  onEndEdit_.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  ActivateInputField();
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  // Fields fills text_ directly, so the limit is applied here, without onValueChanged.
  text_ = Limited(text_);
  Show();
}

void InputField::OnDisable() {
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::Update() {
  if (!focused_) return;
  // A press that began this frame elsewhere ends the edit; the one that focused the field does not.
  if (Time::frameCount() != focusFrame_) {
    for (const Touch& t : Input::touches())
      if (t.phase == TouchPhase::Began && !isPointerInside()) {
        DeactivateInputField();
        return;
      }
  }
  std::string next = text_;
  if (Input::GetKeyDown(KeyCode::Backspace) && !next.empty()) {
    // Back over continuation bytes to the lead byte, so a multi-byte character goes whole.
    size_t cut = next.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(next[cut]) & 0xC0) == 0x80) --cut;
    next.resize(cut);
  }
  for (char c : Input::inputString())
    if (c != '\n' && c != '\r' && c != '\b') next += c;
  if (next != text_) Set(next, true);
  // Runs after Set, so onEndEdit carries this frame's typing.
  if (Input::GetKeyDown(KeyCode::Return)) DeactivateInputField();
}

void InputField::Fields(FieldVisitor& v) {
  Selectable::Fields(v);
  v("text", text_)("characterLimit", characterLimit_)("textComponent", textComponent_)(
      "placeholder", placeholder_)("onValueChanged", onValueChanged_)("onEndEdit", onEndEdit_);
  if (v.IsReading()) characterLimit_ = std::max(0, characterLimit_);
}

}  // namespace engine
