/*
 * Passes a list of UI types, and also Animator and TweenAnimation, to RegisterType, then opens
 * three methods to scene files through UICalls. Each of those lambdas reads the one argument field
 * that fits its method and does not look at the argument's kind.
 */
#include "engine/ui/UIRegisterTypes.h"

#include "engine/core/TypeInfo.h"
#include "engine/render/Animator.h"
#include "engine/time/TweenAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UIEvent.h"

namespace engine {

void RegisterUITypes() {
  RegisterType<RectTransform>();
  RegisterType<Canvas>();
  RegisterType<CanvasGroup>();
  RegisterType<GraphicRaycaster>();
  RegisterType<EventSystem>();
  RegisterType<Image>();
  RegisterType<RawImage>();
  RegisterType<Text>();
  RegisterType<RectMask2D>();
  RegisterType<Selectable>();
  RegisterType<Button>();
  RegisterType<Toggle>();
  RegisterType<ToggleGroup>();
  RegisterType<Slider>();
  RegisterType<InputField>();
  RegisterType<ScrollRect>();
  RegisterType<HorizontalLayoutGroup>();
  RegisterType<VerticalLayoutGroup>();
  RegisterType<GridLayoutGroup>();
  RegisterType<LayoutElement>();
  RegisterType<ContentSizeFitter>();
  RegisterType<Animator>();
  RegisterType<TweenAnimation>();

  // The bool field defaults to false, so a call that leaves it unset deactivates the object.
  UICalls::Register<GameObject>("SetActive",
                                [](GameObject& go, const UICallArgument& a) { go.SetActive(a.boolValue); });
  // Reaches subclasses as well, since UICalls::Call climbs the base types: a ToggleGroup, for one,
  // gets here through UIBehaviour.
  UICalls::Register<Behaviour>("SetEnabled",
                               [](Behaviour& b, const UICallArgument& a) { b.SetEnabled(a.boolValue); });
  // Only the string field is used; a call carrying just an int sets an empty text.
  UICalls::Register<Text>("SetText", [](Text& t, const UICallArgument& a) { t.SetText(a.stringValue); });
}

}  // namespace engine
