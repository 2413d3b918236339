// A speech bubble with a translated message and a progress bar. Its pivot and its pointer tail follow its
// horizontal place on the screen, pulled toward the middle, so the bubble stays on the screen near an edge.
#pragma once
#include <string>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "foundation/LocalizeText.h"
#include "foundation/TemporalUI.h"

namespace Common::UI {

class ProgressBubble : public TemporalUI {
  MV_OBJECT(ProgressBubble, TemporalUI, "Common.UI.ProgressBubble")
 public:
  // The bar's value from which the bubble counts as full.
  static constexpr float finishedValue = 0.99975586f;

  bool IsFinished() const;
  void Place(std::optional<engine::Vector2> position = std::nullopt,
             std::optional<engine::Vector2> anchor = std::nullopt,
             std::optional<float> angle = std::nullopt) override;
  void SetMessage(const std::string& key, std::vector<std::string> arguments = {});
  void SetMessage(const std::string& key, LocalizeText::CaseType letters,
                  std::vector<std::string> arguments = {});
  void SetProgress(float progress);
  void AddProgress(float delta);
  float Progress() const;
  // The pivot's x for a bubble at this horizontal screen point on a screen this wide.
  static float PivotFor(float screenX, float screenWidth);

  void SetParts(LocalizeText* text, engine::Slider* bar, engine::RectTransform* tail) {
    localizeText_ = text;
    progressBar_ = bar;
    tail_ = tail;
  }

  // "localizeText", "progressBar", "tail".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void Update() override;
  float ShowSceleEase(float t) override;

 private:
  void UpdatePivot();

  engine::Ref<LocalizeText> localizeText_;
  engine::Ref<engine::Slider> progressBar_;
  engine::Ref<engine::RectTransform> tail_;
};

}  // namespace Common::UI
