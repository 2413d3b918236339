/*
 * Chooses a sprite by finding the current language in one list and taking the same index in a
 * second list. UpdateImage does this on enabling and on each language change, while the set-up
 * helpers edit both lists and leave redrawing to the caller.
 */
#include "foundation/LocalizeImage.h"

#include <algorithm>

#include "engine/io/Log.h"
#include "foundation/Localizator.h"

namespace Common {

void LocalizeImage::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("Languages", languages_)("Sprites", sprites_)("DefaultSprite", defaultSprite_)("Image", image_);
}

void LocalizeImage::Awake() {
  // For the component's whole life: the owner handle drops the listener once it is destroyed.
  Localizator::OnLanguageChanged().AddListener(this, [this] { UpdateImage(); });
}

void LocalizeImage::SetSprites(std::vector<SystemLanguage> languages,
                               std::vector<engine::Ref<engine::NamedAsset>> sprites,
                               engine::NamedAsset* defaultSprite) {
  languages_ = std::move(languages);
  sprites_ = std::move(sprites);
  defaultSprite_ = defaultSprite;
}

void LocalizeImage::UpdateImage() {
  if (!engine::Object::IsAlive(handle())) return;
  if (!image_ && !imageSearched_) {
    // The component lookup happens once; an Image added after a failed search is not picked up.
    imageSearched_ = true;
    image_ = GetComponent<engine::Image>();
  }
  if (!image_) return;
  auto found = std::find(languages_.begin(), languages_.end(), Localizator::Language());
  engine::NamedAsset* sprite = defaultSprite_.get();
  if (found != languages_.end()) {
    auto index = static_cast<size_t>(found - languages_.begin());
    if (index < sprites_.size()) {
      sprite = sprites_[index].get();
    } else {
      // The two lists are edited side by side; a missing picture falls back rather than reading past the end.
      engine::Log::Warning(
          engine::Format("LocalizeImage: {0} lists {1} without a picture; the default is shown",
                         gameObject()->name(), SystemLanguages::Name(*found)));
    }
  }
  image_->SetSprite(sprite);
}

// Looks only at the language list, so an entry whose picture is still empty counts as present. The
// second search keeps a language that heads several table columns, such as Unknown, from being
// returned twice.
std::vector<SystemLanguage> LocalizeImage::LanguagesWithoutSprite() const {
  std::vector<SystemLanguage> out;
  for (SystemLanguage language : Localizator::Languages())
    if (std::find(languages_.begin(), languages_.end(), language) == languages_.end() &&
        std::find(out.begin(), out.end(), language) == out.end())
      out.push_back(language);
  return out;
}

void LocalizeImage::AddLanguage() {
  SystemLanguage language = SystemLanguage::Russian;
  if (std::find(languages_.begin(), languages_.end(), language) != languages_.end()) {
    auto missing = LanguagesWithoutSprite();
    if (missing.empty()) return;
    language = missing.front();
  }
  languages_.push_back(language);
  // Only grows the picture list: two languages with one picture become three with three, the last
  // two empty. Surplus pictures are kept, and the new entry pairs with the one at its index.
  if (sprites_.size() < languages_.size()) sprites_.resize(languages_.size());
}

void LocalizeImage::RemoveLanguage(SystemLanguage language) {
  auto found = std::find(languages_.begin(), languages_.end(), language);
  if (found == languages_.end()) return;
  // Taken before the erase, which invalidates the iterator. Erasing the same index in both lists
  // keeps the later pairs aligned, and a shorter picture list is left alone.
  auto index = static_cast<size_t>(found - languages_.begin());
  languages_.erase(found);
  if (index < sprites_.size()) sprites_.erase(sprites_.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace Common
