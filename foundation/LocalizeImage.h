// A UI image that shows a picture per language (a logo with a translated word, say): the picture listed
// for the current language, else the default one, again whenever the language changes.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Resources.h"
#include "engine/ui/Image.h"
#include "foundation/SystemLanguage.h"

namespace Common {

class LocalizeImage : public engine::Behaviour {
  MV_OBJECT(LocalizeImage, engine::Behaviour, "Common.LocalizeImage")
 public:
  void UpdateImage();

  // --- Set-up helpers for the data (no game code calls them) ---
  // The table's languages that have no picture here.
  std::vector<SystemLanguage> LanguagesWithoutSprite() const;
  // Adds an entry without a picture: Russian when it is missing, else the first language without one.
  void AddLanguage();
  // Removes the language's entry from both lists.
  void RemoveLanguage(SystemLanguage language);

  const std::vector<SystemLanguage>& Languages() const { return languages_; }
  const std::vector<engine::Ref<engine::NamedAsset>>& Sprites() const { return sprites_; }
  void SetSprites(std::vector<SystemLanguage> languages, std::vector<engine::Ref<engine::NamedAsset>> sprites,
                  engine::NamedAsset* defaultSprite);

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void OnEnable() override { UpdateImage(); }

 private:
  std::vector<SystemLanguage> languages_;
  std::vector<engine::Ref<engine::NamedAsset>> sprites_;  // parallel to languages_
  engine::Ref<engine::NamedAsset> defaultSprite_;
  engine::Ref<engine::Image> image_;
  bool imageSearched_ = false;
};

}  // namespace Common
