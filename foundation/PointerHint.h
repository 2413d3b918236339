// The pointing hand that the tutorial places on buttons: it plays a tap or a press gesture, and draws on
// a canvas of its own above the rest of the interface. Its gesture clips are told apart by name.
#pragma once
#include <string>

#include "engine/render/Animation.h"
#include "foundation/TemporalUI.h"

namespace Common::UI {

class PointerHint : public TemporalUI {
  MV_OBJECT(PointerHint, TemporalUI, "Common.UI.PointerHint")
 public:
  void ShowTap();
  void ShowPress();

  const std::string& tapAnimationName() const { return tapAnimationName_; }
  const std::string& pressAnimationName() const { return pressAnimationName_; }
  const std::string& lastAnimation() const { return lastAnimation_; }

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  void Play(const std::string& name);

  engine::Ref<engine::Animation> animation_;
  std::string tapAnimationName_;
  std::string pressAnimationName_;
  std::string lastAnimation_;
};

}  // namespace Common::UI
