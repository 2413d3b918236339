// A text label of the UI: the stand-in of the UI toolkit's text component. It holds what the game writes
// (the text and its colour); drawing comes with the renderer.
#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class Text : public Behaviour {
  MV_OBJECT(Text, Behaviour, "Engine.UI.Text")
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  Color color() const { return color_; }
  void SetColor(Color color) { color_ = color; }

  void Fields(FieldVisitor& v) override {
    Behaviour::Fields(v);
    v("text", text_)("color", color_);
  }

 private:
  std::string text_;
  Color color_ = Color::White();
};

}  // namespace engine
