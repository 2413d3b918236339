// One quest card of the HUD: the quest's title with its numbers, a progress bar and an icon, in one of
// two looks (in progress, complete) and the animation from one to the other. A tap on a complete card
// claims its reward; on any other card the title shakes. The card stays readable after its quest left the
// quest engine, until its panel destroys it.
#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/render/Gradient.h"
#include "engine/time/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "foundation/LocalizeText.h"
#include "foundation/RectGeometry.h"
#include "quests/Quest.h"

namespace Quests {

class QuestView : public engine::Behaviour {
  MV_OBJECT(QuestView, engine::Behaviour, "Quests.QuestView")
 public:
  // One look of the card.
  struct StateDesign {
    float baseWidth = 0;  // a negative in-progress width fits the card to its title
    engine::Color baseColor = engine::Color::White();
    engine::Color progressFillColor = engine::Color::White();
    Common::RectGeometry titlePlace;
    Common::RectGeometry iconPlace;
    engine::Ref<engine::NamedAsset> iconSprite;
    void Fields(engine::FieldVisitor& v) {
      v("baseWidth", baseWidth)("baseColor", baseColor)("progressFillColor", progressFillColor);
      v("titlePlace", titlePlace)("iconPlace", iconPlace)("iconSprite", iconSprite);
    }
  };

  void Init(std::shared_ptr<Quest> quest);
  // Switches the look; animated, returns the seconds the animation takes (0 without one).
  float DesignComplete(bool complete, bool animated);
  // The look between the two designs: 0 in progress, 1 complete.
  void DesignComplete(float t);
  void UpdateProgress();
  // Stands `|indent|` + 1 steps into the stack; a negative indent fades the card out.
  void UpdateIndent(float duration, int indent);
  void Interact();

  float GetAlpha() const { return baseGroup ? baseGroup->alpha() : 1; }
  void SetAlpha(float alpha);
  engine::Vector2 GetAnchor() const;
  void SetAnchor(engine::Vector2 anchor);

  engine::RectTransform* RectTransform() const { return rect_.get(); }
  const std::shared_ptr<Quest>& GetQuest() const { return quest_; }
  bool IsDesignedComplete() const { return isDesignedComplete_; }
  engine::Slider* Progress() const { return progress.get(); }
  Common::LocalizeText* Title() const { return title.get(); }

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void SetTitleArguments(bool all);
  float InProgressWidth() const;
  bool Alive() const;

  engine::Ref<engine::CanvasGroup> baseGroup;
  engine::Ref<engine::Image> baseUI;
  engine::Ref<engine::Button> baseButton;
  engine::Ref<Common::LocalizeText> title;
  engine::Ref<engine::Slider> progress;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::GameObject> completeMark;
  engine::Ref<engine::NamedAsset> completionFillShape;  // the sprite of the colour circles
  engine::Gradient completionGradient;
  float stateAnimationDuration = 1;
  StateDesign designInProgress;
  StateDesign designComplete;
  engine::Vector2 stackIndent{0, -24};

  engine::Ref<engine::RectTransform> rect_;
  std::shared_ptr<Quest> quest_;
  Common::ListenerId changedListener_ = 0;
  bool isDesignedComplete_ = false;
  engine::Tween designTween_;
  engine::Tween indentTween_;
  engine::Tween shakeTween_;
};

}  // namespace Quests
