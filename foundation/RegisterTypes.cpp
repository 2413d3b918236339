/*
 * Makes the foundation's types known to the engine, one RegisterType call for each. The
 * registration has to run before a file that names one of these types is read. A new type needs
 * its header included here as well as a line in the function.
 */
#include "foundation/RegisterTypes.h"

#include "foundation/AnimationButton.h"
#include "foundation/Capturable.h"
#include "foundation/Example.h"
#include "foundation/HoldableButton.h"
#include "foundation/HoldableButtonHint.h"
#include "foundation/ImageFillFollower.h"
#include "foundation/JustBehaviour.h"
#include "foundation/LocalizeImage.h"
#include "foundation/LocalizeText.h"
#include "foundation/MessageModal.h"
#include "foundation/MissNote.h"
#include "foundation/ModalInput.h"
#include "foundation/NestedLayoutsRebuilder.h"
#include "foundation/OverlapsChecker.h"
#include "foundation/PointerHint.h"
#include "foundation/ProgressBar.h"
#include "foundation/ProgressBubble.h"
#include "foundation/QuestionMessageModal.h"
#include "foundation/RandomImageSelection.h"
#include "foundation/RectTransformNotchAdapter.h"
#include "foundation/RectTransformSafeAreaAdapter.h"
#include "foundation/RemoteData.h"
#include "foundation/RoundedRect.h"
#include "foundation/RoutineBehaviour.h"
#include "foundation/SimpleRaycaster.h"
#include "foundation/StateColors.h"
#include "foundation/Timer.h"
#include "foundation/ToggleHandler.h"
#include "foundation/UIGradient.h"

namespace Common {
void RegisterFoundationTypes() {
  engine::RegisterType<JustBehaviour>();
  engine::RegisterType<RoutineBehaviour>();
  engine::RegisterType<LocalizeText>();
  engine::RegisterType<LocalizeImage>();
  engine::RegisterType<Example>();
  // The Remote and UI qualifiers are resolved from inside Common, so they mean Common::Remote and
  // Common::UI.
  engine::RegisterType<Remote::SimpleTSVRemoteData>();
  engine::RegisterType<UI::RoundedRect>();
  engine::RegisterType<UI::Gradient>();
  engine::RegisterType<UI::Distortion>();
  engine::RegisterType<Capturable>();
  engine::RegisterType<SimpleRaycaster>();
  engine::RegisterType<SimpleRaycastTarget>();
  engine::RegisterType<UI::ModalInput>();
  engine::RegisterType<UI::MissNote>();
  engine::RegisterType<UI::HoldableButton>();
  engine::RegisterType<UI::HoldableButtonHint>();
  // No header above carries this type's name; it comes in through one of the others, as
  // SimpleRaycastTarget and Distortion do. Removing an include that seems unneeded can therefore
  // break a registration.
  engine::RegisterType<UI::TemporalUI>();
  engine::RegisterType<UI::PointerHint>();
  engine::RegisterType<UI::ProgressBubble>();
  engine::RegisterType<UI::AnimationButton>();
  engine::RegisterType<Timer>();
  engine::RegisterType<UI::ProgressBar>();
  engine::RegisterType<UI::ImageFillFollower>();
  engine::RegisterType<UI::ToggleHandler>();
  engine::RegisterType<UI::RandomImageSelection>();
  engine::RegisterType<UI::StateColors>();
  engine::RegisterType<UI::RectTransformNotchAdapter>();
  engine::RegisterType<UI::RectTransformSafeAreaAdapter>();
  engine::RegisterType<UI::NestedLayoutsRebuilder>();
  engine::RegisterType<UI::OverlapsChecker>();
  // The leading :: is required. Inside Common, a plain UI finds Common::UI first, and the lookup
  // of Modals would then fail there, because the dialogs live in the global UI namespace.
  engine::RegisterType<::UI::Modals::MessageModal>();
  engine::RegisterType<::UI::Modals::QuestionMessageModal>();
}
}  // namespace Common
