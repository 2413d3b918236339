// A countdown to a moment of the synchronised clock: while it runs it shows its panel, writes the time left
// as a clock text and drains a fill image each frame, and it raises OnStart and OnFinish. Writing
// FinishTime is the one way to start, move or stop it; the shop's and the boosts' timers derive from it.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/time/DateTime.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"
#include "foundation/CachedTween.h"
#include "foundation/LocalizeText.h"

namespace Common {

class Timer : public engine::Behaviour {
  MV_OBJECT(Timer, engine::Behaviour, "Common.Timer")
 public:
  enum class TimeFormat : int32_t { ColnedShort = 0, ColnedFull = 1 };

  double FinishTime() const { return finishTime_; }
  void SetFinishTime(double finish);
  bool IsRunning() const;
  void Run(double finish) { SetFinishTime(finish); }
  void Run(const engine::DateTime& finish) { SetFinishTime(finish.ToUnixSeconds()); }
  void Stop() { SetFinishTime(-1); }

  engine::UIEvent<>& OnStart() { return onStart_; }
  engine::UIEvent<>& OnFinish() { return onFinish_; }

  void SetTimeFormat(TimeFormat f) { timeFormat_ = f; }
  void SetTimerUI(engine::GameObject* ui) { timerUI_ = ui; }
  void SetTimerLabel(engine::Text* label) { timerLabel_ = label; }
  void SetTimerFill(engine::Image* fill) { timerFill_ = fill; }

  // "timeFormat", "timerUI", "timerLabel", "timerFill", "onStart", "onFinish".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine Countdown();
  void ShowPanel(bool show);
  void ShowTimeLeft(double left);
  Common::LocalizeText* LabelLocalize() const;

  TimeFormat timeFormat_ = TimeFormat::ColnedShort;
  engine::Ref<engine::GameObject> timerUI_;
  engine::Ref<engine::Text> timerLabel_;
  engine::Ref<engine::Image> timerFill_;
  engine::UIEvent<> onStart_, onFinish_;
  double finishTime_ = -1;
  CachedTween tween_;
  // The label's last text and what it was built from.
  static constexpr long long kNoText = -2;  // no clock text key is below -1
  struct Shown {
    long long key = kNoText;
    bool full = false;
    bool listening = false;
    std::string text;
  } shown_;
  engine::RoutineHandle countdownRoutine_{};
  bool hasRoutine_ = false;
  bool insideRoutine_ = false;
};

}  // namespace Common
