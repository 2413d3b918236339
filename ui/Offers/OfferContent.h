// One tile of an offer panel: the picture and title of one boost the product grants, and for an
// offline-income boost the player's present bank time beside it. Redrawn when the language changes.
#pragma once
#include "data/Boosts/Boost.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/LocalizeText.h"

namespace UI {

class OfferContent : public engine::Behaviour {
  MV_OBJECT(OfferContent, engine::Behaviour, "UI.OfferContent")
 public:
  void Init(Data::Boosts::Boost* boost);
  void Draw();
  Data::Boosts::Boost* Boost() const { return boost_.get(); }
  // The bank's time at the player's bank level (a level outside the table counts as its nearest end).
  static std::string CurrentBankTime();

  // "Boost", "icon", "currentState", "useBonusHintTitleAsArgument", "bonusHint", "bonusHintLocalizer".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Ref<Data::Boosts::Boost> boost_;
  engine::Ref<engine::Image> icon_;
  engine::Ref<Common::LocalizeText> currentState_;
  bool useBonusHintTitleAsArgument_ = false;
  engine::Ref<engine::Text> bonusHint_;
  engine::Ref<Common::LocalizeText> bonusHintLocalizer_;
  Common::ListenerId languageListener_ = 0;
};

}  // namespace UI
