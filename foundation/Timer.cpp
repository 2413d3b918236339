#include "foundation/Timer.h"

#include <algorithm>
#include <cmath>

#include "engine/time/Tween.h"
#include "foundation/Extensions.h"
#include "foundation/Localizator.h"
#include "foundation/SyncedClock.h"

namespace Common {

bool Timer::IsRunning() const { return SyncedClock::Now() < finishTime_; }

LocalizeText* Timer::LabelLocalize() const {
  return timerLabel_ ? timerLabel_->gameObject()->GetComponent<LocalizeText>() : nullptr;
}

void Timer::SetFinishTime(double finish) {
  finishTime_ = finish;
  const bool running = IsRunning();
  ShowPanel(running);
  if (LocalizeText* localize = LabelLocalize()) localize->SetEnabled(!running);
  if (hasRoutine_) {
    if (running) return;
    hasRoutine_ = false;
    // From inside the countdown the routine ends by itself right after this call.
    if (!insideRoutine_) StopCoroutine(countdownRoutine_);
    countdownRoutine_ = {};
    onFinish_.Invoke();
    return;
  }
  if (running && isActiveAndEnabled()) {
    onStart_.Invoke();
    hasRoutine_ = true;
    countdownRoutine_ = StartCoroutine(Countdown());
    if (!countdownRoutine_) hasRoutine_ = false;
  }
}

void Timer::ShowPanel(bool show) {
  engine::GameObject* panel = timerUI_.get();
  if (!panel) return;
  engine::Ref<engine::GameObject> ref(panel);
  engine::Ref<engine::Transform> t(panel->transform());
  auto getter = [t] { return t ? t->localScale() : engine::Vector3(); };
  auto setter = [t](engine::Vector3 s) {
    if (t) t->SetLocalScale(s);
  };
  if (show) {
    panel->transform()->SetLocalScale({0, 0, 0});
    engine::Sequence seq = engine::Tweens::Sequence().AppendCallback([ref] {
      if (ref) ref->SetActive(true);
    });
    seq.Append(
        engine::Tweens::To(getter, setter, engine::Vector3(1, 1, 1), 1.f).SetEase(engine::Ease::InOutExpo));
    tween_.Replace(seq);
  } else {
    engine::Sequence seq = engine::Tweens::Sequence().Append(
        engine::Tweens::To(getter, setter, engine::Vector3(0, 0, 0), 0.25f).SetEase(engine::Ease::InQuad));
    seq.AppendCallback([ref] {
      if (ref) ref->SetActive(false);
    });
    tween_.Replace(seq);
  }
}

engine::Routine Timer::Countdown() {
  if (LocalizeText* localize = LabelLocalize()) localize->SetEnabled(false);
  const double duration = std::max(1.0, finishTime_ - SyncedClock::Now());
  while (true) {
    const double left = std::max(0.0, finishTime_ - SyncedClock::Now());
    if (timerLabel_) ShowTimeLeft(left);
    // An endless countdown keeps a full fill rather than a NaN one.
    if (timerFill_)
      timerFill_->SetFillAmount(std::isfinite(duration) ? static_cast<float>(left / duration) : 1.f);
    co_await engine::NextFrame{};
    if (left <= 0) break;
  }
  if (LocalizeText* localize = LabelLocalize()) localize->SetEnabled(true);
  insideRoutine_ = true;
  Stop();
  insideRoutine_ = false;
}

void Timer::ShowTimeLeft(double left) {
  // The text moves with the shown second and the blinking colon, not with every frame.
  // From a day on the text holds the translated unit: a new language builds it again.
  if (!shown_.listening) {
    shown_.listening = true;
    Localizator::OnLanguageChanged().AddListener(this, [this] { shown_.key = kNoText; });
  }
  const long long key = Extensions::TimeColonedKey(left, true);
  const bool full = timeFormat_ == TimeFormat::ColnedFull;
  if (key != shown_.key || full != shown_.full) {
    shown_.key = key;
    shown_.full = full;
    shown_.text = Extensions::ToTimeColoned(left, true, full);
  }
  timerLabel_->SetText(shown_.text);
}

void Timer::OnEnable() { SetFinishTime(finishTime_); }

void Timer::OnDisable() {
  // The engine stops the routine with the component; enabling again starts a fresh one.
  if (hasRoutine_) StopCoroutine(countdownRoutine_);
  hasRoutine_ = false;
  countdownRoutine_ = {};
}

void Timer::Fields(engine::FieldVisitor& v) {
  engine::Behaviour::Fields(v);
  v("timeFormat", timeFormat_)("timerUI", timerUI_)("timerLabel", timerLabel_)("timerFill", timerFill_);
  v("onStart", onStart_)("onFinish", onFinish_);
}

}  // namespace Common
