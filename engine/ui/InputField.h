// A text the player types: a click focuses it; while focused, the frame's typed text is appended (up to
// the character limit; 0 is none), backspace removes the last character, and return or a press elsewhere
// ends the edit. The text component shows the text; the placeholder shows while it is empty.
#pragma once
#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class InputField : public Selectable, public IPointerClickHandler {
  MV_OBJECT(InputField, Selectable, "Engine.UI.InputField")
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string t) { Set(std::move(t), true); }
  void SetTextWithoutNotify(std::string t) { Set(std::move(t), false); }
  int characterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int n);
  Text* textComponent() const { return textComponent_.get(); }
  void SetTextComponent(Text* t);
  Graphic* placeholder() const { return placeholder_.get(); }
  void SetPlaceholder(Graphic* g);
  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();
  UIEvent<std::string>& onValueChanged() { return onValueChanged_; }
  UIEvent<std::string>& onEndEdit() { return onEndEdit_; }

  void OnPointerClick(PointerEventData& e) override;

  // "text", "characterLimit", "textComponent", "placeholder", "onValueChanged", "onEndEdit".
  void Fields(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Set(std::string t, bool notify);
  void Show();
  std::string Limited(std::string t) const;

  std::string text_;
  int characterLimit_ = 0;
  Ref<Text> textComponent_;
  Ref<Graphic> placeholder_;
  UIEvent<std::string> onValueChanged_;
  UIEvent<std::string> onEndEdit_;
  bool focused_ = false;
  int focusFrame_ = -1;
};

}  // namespace engine
