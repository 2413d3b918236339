// Whether a scene prop that moves every frame is worth moving now: whether its object stands in the main
// camera's picture (with half a picture of margin on each side), asked again only every few frames, so a
// prop off screen costs a counter and a branch. Without a main camera nothing can tell, and props move.
#pragma once

namespace engine {
class Transform;
}

namespace Gameplay {

class PropVisibility {
 public:
  static constexpr int kRecheckFrames = 15;
  bool Visible(const engine::Transform* transform);
  // Asked now, for props that act seldom.
  static bool OnScreen(const engine::Transform* transform);

 private:
  int framesLeft_ = 0;
  bool visible_ = true;
};

}  // namespace Gameplay
