/*
 * Sorts the attached animation's clips into tap and press by name, then plays one on request.
 * Awake has to find the names before ShowTap or ShowPress can start a clip. Play remembers the
 * last request, and OnEnable repeats it.
 */
#include "foundation/PointerHint.h"

#include <algorithm>
#include <cctype>

#include "engine/io/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/util/Format.h"

namespace Common::UI {

namespace {
std::string Lower(std::string s) {
  // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
  // char above 127 can become.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
}  // namespace

void PointerHint::Awake() {
  animation_ = GetComponent<engine::Animation>();
  if (engine::Canvas* canvas = GetComponent<engine::Canvas>()) {
    // Drawn above the rest of the interface it points into.
    const int rootOrder = canvas->rootCanvas()->sortingOrder();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(rootOrder + 1);
  }
  if (!animation_) return;
  for (engine::AnimationState* state : animation_->states()) {
    const std::string name = Lower(state->name());
    // "tap" is tested first, so a name holding both words counts as tap; among several matches the
    // last one wins.
    if (name.find("tap") != std::string::npos)
      tapAnimationName_ = state->name();
    else if (name.find("press") != std::string::npos)
      pressAnimationName_ = state->name();
    else
      engine::Log::Warning(engine::Format("Unknown hint gesture animation {0}", state->name()));
  }
}

void PointerHint::OnEnable() {
  TemporalUI::OnEnable();
  if (!lastAnimation_.empty() && animation_) animation_->Play(lastAnimation_);
}

void PointerHint::ShowTap() { Play(tapAnimationName_); }
void PointerHint::ShowPress() { Play(pressAnimationName_); }

void PointerHint::Play(const std::string& name) {
  // Remembered even if nothing can play now; an empty name makes OnEnable play nothing.
  lastAnimation_ = name;
  if (animation_ && !name.empty()) animation_->Play(name);
}

}  // namespace Common::UI
