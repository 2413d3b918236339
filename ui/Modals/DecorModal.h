// The decoration dialog of one building: a row per place of the building's decorations template, owned,
// locked or ready to take. Common places open one by one as the building passes the balance's completion
// thresholds and are taken free (the first few) or for a rewarded advert; the special place is bought for
// hard money once the building has passed the last threshold. A taken decoration flies as a star to the
// header and is granted when it lands; a hard-money price is paid in that same step, so a game closed
// during the flight keeps both the money and the place as they were. One place is taken once however many
// taps or dialogs ask for it.
#pragma once
#include <string>
#include <vector>

#include "data/Buildings.h"
#include "engine/core/Math.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/AnimatedModal.h"
#include "foundation/LocalizeText.h"
#include "foundation/Pledge.h"
#include "gameplay/Decoration.h"

namespace Gameplay {
class Building;
}

namespace UI::Modals {

class DecorModal;

// One row of the dialog: a decoration place with its bonus, the completion it needs and the way to take it.
class DecorItem : public engine::Behaviour {
  MV_OBJECT(DecorItem, engine::Behaviour, "UI.Modals.DecorItem")
 public:
  struct ViewPreset {
    Gameplay::Decoration::Rarity DecorationType = Gameplay::Decoration::Rarity::Common;
    engine::Color BackgroundColor;
    void Fields(engine::FieldVisitor& v) {
      v("DecorationType", DecorationType)("BackgroundColor", BackgroundColor);
    }
  };

  Common::Pledge Pledge() const { return pledge; }
  // Shows exactly the button of the way offered.
  void SetPledge(Common::Pledge value);
  int BuyHardPrice() const { return buyHardPrice; }
  // Writes the price; a price of 0 or less hides the row.
  void SetBuyHardPrice(int value);
  engine::Button* OwnForFree() const { return ownForFree.get(); }
  engine::Button* OwnForAds() const { return ownForAds.get(); }
  engine::Button* OwnForHard() const { return ownForHard.get(); }
  engine::RectTransform* SwarmSource() const { return swarmSource.get(); }
  Gameplay::Decoration* Decoration() const { return decoration.get(); }
  int DecorIndex() const { return decorIndex; }
  const std::string& TitleKey() const;

  void UpdateUI(DecorModal* owner, Gameplay::Decoration* place, int index);
  void SetOwned(bool owned);

  // "highlight", "presets", "title", "icon", "bonus", "ownBonus", "ownedUI", "lockedUI", "lockThreshold",
  // "ownForFree", "ownForAds", "ownForHard", "buyHardPriceText", "buyHardPrice", "swarmSource".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;

 private:
  engine::Ref<engine::Graphic> highlight;
  std::vector<ViewPreset> presets;
  engine::Ref<Common::LocalizeText> title;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> bonus;
  engine::Ref<engine::RectTransform> ownBonus, ownedUI, lockedUI;
  engine::Ref<engine::Text> lockThreshold;
  engine::Ref<engine::Button> ownForFree, ownForAds, ownForHard;
  engine::Ref<engine::Text> buyHardPriceText;
  int buyHardPrice = 0;
  engine::Ref<engine::RectTransform> swarmSource;
  Common::Pledge pledge = Common::Pledge::None;
  engine::Ref<DecorModal> modal;
  engine::Ref<Gameplay::Decoration> decoration;
  int decorIndex = 0;
};

class DecorModal : public Common::UI::AnimatedModal<DecorModal> {
  MV_OBJECT(DecorModal, engine::Behaviour, "UI.Modals.DecorModal")
 public:
  static constexpr const char* analyticsPlace = "DecorModal";

  // Looks the building up in the catalogue by its scene name; null (logged) without one.
  static DecorModal* Show(Gameplay::Building* building);
  // A new dialog for that building (several may be open); null without a building or a template.
  static DecorModal* Show(const Data::Buildings::BuildingInfo* buildingInfo);
  // Whether a take of that place is under way (its star flying, its advert showing).
  static bool IsTaking(const std::string& buildingName, int decorIndex);

  const std::string& BuildingName() const { return buildingName_; }
  const Data::Buildings::BuildingInfo* BuildingInfo() const { return buildingInfo; }
  const std::vector<engine::Ref<DecorItem>>& Items() const { return decorItems; }
  DecorItem* Item(int decorIndex) const;
  bool IsAnyDecorAdded() const { return isAnyDecorAdded; }

  // Takes a decoration; the rows' buttons call it with Free, Ads and Hard.
  void Own(Common::Pledge cause, int decorIndex);
  void UpdateUI();

  // "icon", "title", "decorPlace", "decorCount", "income", "closeButton".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void FinalizeOwn(int decorIndex, int hardPrice);
  DecorItem* RowAt(size_t i);

  engine::Ref<engine::Image> icon;
  engine::Ref<Common::LocalizeText> title;
  engine::Ref<engine::RectTransform> decorPlace;
  engine::Ref<engine::Text> decorCount, income;
  engine::Ref<engine::Button> closeButton;
  std::vector<engine::Ref<DecorItem>> decorItems;
  const Data::Buildings::BuildingInfo* buildingInfo = nullptr;
  std::string buildingName_;
  bool isAnyDecorAdded = false;
  Common::ListenerId languageListener_ = 0;
};

}  // namespace UI::Modals
