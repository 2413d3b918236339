// One row of the Elements tab: an element of the current building with its progress, its income and the
// price of its next step, a buy button that buys while held, and, once the element is complete, its
// one-time reward. Buying pays soft money, adds the steps to the building (which records them in the
// progress) and lets every observer redraw from the progress's events.
#pragma once
#include <string>
#include <vector>

#include "data/Element.h"
#include "engine/render/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "foundation/Currency.h"
#include "foundation/HoldableButton.h"
#include "foundation/LocalizeText.h"
#include "ui/Menu/MenuBodyRow.h"

namespace UI::Menu {

class MenuBodyElements;

class MenuBodyRowElement : public MenuBodyRow {
  MV_OBJECT(MenuBodyRowElement, MenuBodyRow, "UI.Menu.MenuBodyRowElement")
 public:
  struct RewardPreset {
    Common::Currency Currency = Common::Currency::Hard;
    int Count = 0;
    void Fields(engine::FieldVisitor& v) { v("Currency", Currency)("Count", Count); }
  };

  void Init(MenuBodyElements* body, Gameplay::Building* building, Data::Element* element);
  // Buys `count` steps, paying only for those the building takes; false when nothing was bought.
  bool BuySoft(int count);
  void SetBuy(bool hold);
  // Pays the reward of a complete element once.
  void ClaimReward();
  void UpdateProgressInfo();
  void UpdatePriceInfo();
  void UpdateAllInfo();
  // Rows not yet done (complete and claimed) first, then by the price of the element's first step.
  static int Compare(MenuBodyRowElement* left, MenuBodyRowElement* right);

  bool IsComplete() const { return currentStep_ >= stepsCount_; }
  bool IsRewardClaimed() const { return isRewardClaimed_; }
  double BuyPrice() const { return price_; }
  int CurrentStep() const { return currentStep_; }
  int StepsCount() const { return stepsCount_; }
  Data::Element* element() const { return element_.get(); }
  Common::UI::HoldableButton* buySoft() const { return buySoft_.get(); }
  engine::Button* claimRewardButton() const { return claimRewardButton_.get(); }
  const RewardPreset& rewardValue() const { return rewardValue_; }

  // "icon", "iconAnimator", "title", "count", "progress", "profitContent", "profitIcon", "profit",
  // "profitChange", "buySoft", "buyPrice", "rewardContent", "rewardText", "claimRewardButton", "vacantUI",
  // "finishedUI", "rewardValue".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnEnable() override;

 private:
  std::string BuildingName() const;
  double FirstStepPrice() const;

  engine::Ref<engine::Image> icon_;
  engine::Ref<engine::Animator> iconAnimator_;
  engine::Ref<Common::LocalizeText> title_;
  engine::Ref<engine::Text> count_;
  engine::Ref<engine::Slider> progress_;
  engine::Ref<engine::GameObject> profitContent_;
  engine::Ref<engine::Image> profitIcon_;
  engine::Ref<engine::Text> profit_, profitChange_;
  engine::Ref<Common::UI::HoldableButton> buySoft_;
  engine::Ref<engine::Text> buyPrice_;
  engine::Ref<engine::GameObject> rewardContent_;
  engine::Ref<engine::Text> rewardText_;
  engine::Ref<engine::Button> claimRewardButton_;
  std::vector<engine::Ref<engine::GameObject>> vacantUI_, finishedUI_;
  RewardPreset rewardValue_;

  engine::Ref<MenuBodyElements> body_;
  engine::Ref<Data::Element> element_;
  double price_ = 0;
  bool isRewardClaimed_ = false;
  int currentStep_ = 0;
  int stepsCount_ = 0;
};

}  // namespace UI::Menu
