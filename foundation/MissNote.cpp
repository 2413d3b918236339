/*
 * Subscribes to a notifier's count and animates the badge's scale and active state to match. Each
 * SetCount builds a new tween sequence and hands it to tween_ in place of the last one. The
 * lambdas capture engine references and test them, so they do nothing once the badge is gone.
 */
#include "foundation/MissNote.h"

#include <string>

namespace Common::UI {

void MissNote::Init(IMissNoteNotifier* notifier) {
  ExtensionsEvent::AddListener(
      notifier ? &notifier->OnMissedActionsCountChanged() : nullptr, this,
      [this](int count) { SetCount(count); }, 0);
}

void MissNote::SetCount(int count) {
  engine::Ref<engine::GameObject> badge(gameObject());
  engine::Ref<engine::Transform> t(transform());
  auto getter = [t] { return t ? t->localScale() : engine::Vector3(); };
  auto setter = [t](engine::Vector3 s) {
    if (t) t->SetLocalScale(s);
  };
  if (count != 0) {
    // Activation precedes the growth so that it can be seen; when hiding, deactivation follows the
    // shrinking for the same reason.
    engine::Sequence show = engine::Tweens::Sequence().AppendCallback([badge] {
      if (badge) badge->SetActive(true);
    });
    show.Append(
        engine::Tweens::To(getter, setter, engine::Vector3(1, 1, 1), 0.25f).SetEase(engine::Ease::OutBack));
    tween_.Replace(show);
  } else {
    engine::Sequence hide = engine::Tweens::Sequence().Append(
        engine::Tweens::To(getter, setter, engine::Vector3(0, 0, 0), 0.125f).SetEase(engine::Ease::InQuad));
    hide.AppendCallback([badge] {
      if (badge) badge->SetActive(false);
    });
    tween_.Replace(hide);
  }
  // A count of 0 also writes "!", which shows while the badge shrinks.
  if (countLabel_) countLabel_->SetText(count <= 0 ? "!" : std::to_string(count));
}

void MissNote::Fields(engine::FieldVisitor& v) {
  engine::Behaviour::Fields(v);
  v("countLabel", countLabel_);
}

}  // namespace Common::UI
