/*
 * Sets the Image on the same object once, in Awake; without an Image it does nothing.
 */
#include "foundation/RandomImageSelection.h"

#include "engine/ui/Image.h"
#include "engine/util/Random.h"

namespace Common::UI {

void RandomImageSelection::Awake() {
  auto* image = GetComponent<engine::Image>();
  if (!image) return;
  if (spritesCollection_.empty()) {
    image->SetSprite(nullptr);
    return;
  }
  // The empty case has returned above, so there is an index to draw.
  int i = engine::Random::Range(0, static_cast<int>(spritesCollection_.size()));
  image->SetSprite(spritesCollection_[static_cast<size_t>(i)].get());
}

}  // namespace Common::UI
