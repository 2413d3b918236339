/*
 * Draws one quest as a card and moves it between its in-progress and complete looks. Init ties the
 * card to a quest; from then on the quest's changes refresh the bar and the title numbers, and a
 * language change lays the current look out again. The look itself comes from one function of a
 * number from 0 to 1, which the instant switch calls once and the animation calls on each step.
 * Look, indent and shake each keep their own tween, so restarting one kills only its predecessor.
 * The tweens hold plain pointers into the card and must therefore end with it.
 */
#include "quests/QuestView.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "foundation/Localizator.h"
#include "quests/QuestRewardModal.h"
#include "quests/QuestsController.h"

namespace Quests {
namespace {

// Tolerance for calling the bar full, so that a rounding error in the slider value does not start
// the fill-up tween.
constexpr float kBelowMax = 0.000244140625f;  // 2^-12
constexpr float kGolden = 0.618034f;

// The strips and circles of the colour sweep are named after their colour.
std::string ColorName(engine::Color c) {
  // Channels are clamped before rounding, so 0.5 gives 128 and an overbright 1.4 gives 255.
  auto byte = [](float v) {
    return std::to_string(static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255)));
  };
  return "Color(" + byte(c.r) + "," + byte(c.g) + "," + byte(c.b) + ")";
}

}  // namespace

void QuestView::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("baseGroup", baseGroup)("baseUI", baseUI)("baseButton", baseButton)("title", title)("progress", progress);
  v("icon", icon)("completeMark", completeMark)("stateAnimationDuration", stateAnimationDuration);
  v("completionFillShape", completionFillShape)("completionGradient", completionGradient);
  v("designInProgress", designInProgress)("designComplete", designComplete)("stackIndent", stackIndent);
}

void QuestView::Awake() {
  // Null when the card has no RectTransform; UpdateIndent and the anchor methods then do nothing.
  rect_ = dynamic_cast<engine::RectTransform*>(transform());
  if (baseButton) baseButton->onClick().AddListener([this] { Interact(); }, this);
}

void QuestView::OnDestroy() {
  // The quest may outlive the card (the reward dialog still shows it): nothing of the card stays on it.
  if (quest_ && changedListener_) quest_->OnChanged.RemoveListener(changedListener_);
  // The tween callbacks write to the card through plain pointers, so none may run after this
  // point.
  for (engine::Tween* t : {&designTween_, &indentTween_, &shakeTween_}) t->Kill();
}

bool QuestView::Alive() const { return engine::Object::IsAlive(handle()); }

void QuestView::Init(std::shared_ptr<Quest> quest) {
  // A card can be given another quest: the old one must stop calling it first, while quest_ still
  // points to it. A null quest leaves the card detached with its last look.
  if (quest_ && changedListener_) quest_->OnChanged.RemoveListener(changedListener_);
  quest_ = std::move(quest);
  if (!quest_) return;
  changedListener_ = quest_->OnChanged.AddListener(this, [this] { UpdateProgress(); });
  // All six arguments are filled once here, since UpdateProgress later refreshes only those that
  // move.
  SetTitleArguments(true);
  DesignComplete(false, false);
  UpdateProgress();
  // The look is applied again without animation because a fitted width depends on the length of
  // the title in the new language. This also ends a running look animation at its final state.
  Common::Localizator::OnLanguageChanged().AddListener(
      this, [this] { DesignComplete(isDesignedComplete_, false); });
}

// {0} start, {1} now, {2} left, {3} target, {4} done, {5} the whole way; 1, 2 and 4 move with progress.
void QuestView::SetTitleArguments(bool all) {
  if (!title || !quest_) return;
  const double initial = quest_->InitialValue(), value = quest_->Value(), target = quest_->TargetValue();
  // Starts from the arguments already set, so a partial refresh keeps 0, 3 and 5, and entries past
  // the sixth survive. From 5 to 20 with the value at 12, the six are 5, 12, 8, 20, 7, 15.
  std::vector<std::string> args = title->Arguments();
  args.resize(std::max<size_t>(args.size(), 6));
  if (all) {
    args[0] = quest_->FormatValue(initial);
    args[3] = quest_->FormatValue(target);
    args[5] = quest_->FormatValue(std::abs(target - initial));
  }
  args[1] = quest_->FormatValue(value);
  // Clamped at zero, so a value that overshoots the target shows nothing left rather than a
  // negative number.
  args[2] = quest_->FormatValue(std::max(0.0, target - value));
  args[4] = quest_->FormatValue(std::max(0.0, value - initial));
  title->SetArguments(std::move(args));
}

void QuestView::UpdateProgress() {
  if (!quest_) return;
  if (progress) progress->SetValue(quest_->CompleteProgress());
  SetTitleArguments(false);
}

float QuestView::InProgressWidth() const {
  const float w0 = designInProgress.baseWidth;
  // Zero or more is a fixed width. A negative one asks for a fit to the title, and its absolute
  // value serves as the fallback when there is no title to measure.
  if (w0 >= 0) return w0;
  engine::Text* text = title ? title->Target() : nullptr;
  engine::RectTransform* place = title ? dynamic_cast<engine::RectTransform*>(title->transform()) : nullptr;
  if (!text || !place) return std::abs(w0);
  // Measured at the largest size the title may take, so the card never clips it.
  const int minSize = text->resizeTextMinSize();
  text->SetResizeTextMinSize(text->resizeTextMaxSize());
  const float preferred = text->preferredWidth();
  // The measurement changed the live text component, so its own minimum size is put back.
  text->SetResizeTextMinSize(minSize);
  // Adds the title's margins to its width: a preferred width of 200 with offsets of 10 on the left
  // and -20 on the right gives 200 + 10 + 20 + 1 = 231.
  return preferred + designInProgress.titlePlace.offsetMin.x - designInProgress.titlePlace.offsetMax.x + 1;
}

// Places and width blend smoothly, while things that cannot blend switch at a threshold: title
// text and icon sprite at 0.5, the complete mark only past 0.618. Colours and the bar's visibility
// are left to the other overload.
void QuestView::DesignComplete(float t) {
  if (title) {
    if (auto* place = dynamic_cast<engine::RectTransform*>(title->transform()))
      Common::RectGeometry::LerpUnclamped(designInProgress.titlePlace, designComplete.titlePlace, t)
          .Apply(*place);
    if (quest_) title->SetID(t < 0.5f ? quest_->TranslationId() : "Quest_Complete_Hint");
  }
  if (baseUI)
    if (auto* base = dynamic_cast<engine::RectTransform*>(baseUI->transform())) {
      // Measured on each call, so the width follows the title as it changes. From 231 to a
      // complete width of 71, t = 0.25 gives 231 - 40 = 191.
      const float w0 = InProgressWidth();
      base->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal,
                                      w0 + (designComplete.baseWidth - w0) * t);
    }
  if (icon) {
    if (auto* place = dynamic_cast<engine::RectTransform*>(icon->transform()))
      Common::RectGeometry::LerpUnclamped(designInProgress.iconPlace, designComplete.iconPlace, t)
          .Apply(*place);
    icon->SetSprite(t < 0.5f ? designInProgress.iconSprite.get() : designComplete.iconSprite.get());
  }
  if (completeMark) completeMark->SetActive(t > kGolden);
}

float QuestView::DesignComplete(bool complete, bool animated) {
  // Recorded before anything moves: the flag names the look being headed for, and the language
  // listener uses it to rebuild that look even in the middle of an animation.
  isDesignedComplete_ = complete;
  // An older animation would go on writing the same colours, sizes and texts as the new one.
  designTween_.Kill();
  const StateDesign& design = complete ? designComplete : designInProgress;
  engine::Image* fill = progress && progress->fillRect()
                            ? progress->fillRect()->gameObject()->GetComponent<engine::Image>()
                            : nullptr;
  if (!animated) {
    if (fill) fill->SetColor(design.progressFillColor);
    if (baseUI) baseUI->SetColor(design.baseColor);
    if (progress) progress->gameObject()->SetActive(!complete);
    DesignComplete(complete ? 1.f : 0.f);
    return 0;
  }
  const engine::Ref<QuestView> self(this);
  auto alive = [self] { return static_cast<bool>(self); };
  engine::Sequence s = engine::Tweens::Sequence();
  // The way back is a plain chain: 0.1 s for the fill colour, 0.1 s for the background, then 1 s
  // for the look running from 1 to 0. It takes 1.2 s when both images exist, whatever
  // stateAnimationDuration says.
  if (!complete) {
    if (progress) progress->gameObject()->SetActive(true);
    if (fill)
      s.Append(engine::Tweens::To([fill] { return fill->color(); },
                                  [fill](engine::Color c) { fill->SetColor(c); }, design.progressFillColor,
                                  0.1f));
    if (baseUI) {
      engine::Image* base = baseUI.get();
      s.Append(engine::Tweens::To([base] { return base->color(); },
                                  [base](engine::Color c) { base->SetColor(c); }, design.baseColor, 0.1f));
    }
    s.Append(engine::Tweens::To([] { return 1.f; }, [this](float t) { DesignComplete(t); }, 0.f, 1.f));
  } else {
    // The time is split into 40% for the strips, 35% for the circles and the remaining 25% for the
    // change of look. With T = 1 the circles start at 0.4 and the look changes from 0.75 to 1.
    const float T = stateAnimationDuration, a = 0.4f * T, b = 0.35f * T;
    float c = b;
    // The bar first fills up when it stands short of its end.
    if (progress && progress->value() < progress->maxValue() - kBelowMax) {
      engine::Slider* bar = progress.get();
      s.Insert(0, engine::Tweens::To([bar] { return bar->value(); },
                                     [bar](float v) { bar->SetValueWithoutNotify(v); }, bar->maxValue(),
                                     0.25f * bar->maxValue())
                      .SetEase(engine::Ease::OutQuad));
      // A bar that had to fill up gets shorter circles: with T = 1 they last 0.2625 s instead of
      // 0.35 s, and the change of look moves forward to 0.6625.
      c = 0.75f * b;
    }
    // Colour sweep: strips of the gradient's colours run over the bar one after the other, each leaving
    // its colour on the fill, and the icon turns once per strip.
    if (fill && progress) {
      engine::Transform* strips = fill->transform()->parent();
      std::vector<engine::GradientColorKey> keys = completionGradient.colorKeys();
      // The last strip carries the background's present colour, so the fill has blended into the
      // card by the time the bar is hidden.
      keys.push_back({baseUI ? baseUI->color() : design.baseColor, 1});
      float p = 0;
      for (const auto& key : keys) {
        // e is where this key falls within the strip phase and p is the same for the key before
        // it. With a = 0.4 and keys at 0.5 and 1, the first strip runs from 0 to 0.2 and the
        // second from 0.1236 to 0.3236, overlapping the first.
        const float e = a * key.time;
        auto* go = engine::GameObject::Create(ColorName(key.color));
        auto* strip = go->AddComponent<engine::RectTransform>();
        strip->SetParent(strips, false);
        // Both anchors start on the left edge, which makes a strip of full height and no width;
        // moving the upper anchor to (1, 1) widens it to the right edge.
        strip->SetAnchorMin({0, 0});
        strip->SetAnchorMax({0, 1});
        strip->SetOffsetMin({0, 0});
        strip->SetOffsetMax({0, 0});
        auto* image = go->AddComponent<engine::Image>();
        image->SetColor(key.color);
        image->SetRaycastTarget(false);
        // The callbacks keep Refs because the strip is destroyed by its own completion and may
        // also go with the card; a dead Ref turns each of them into a no-op.
        const engine::Ref<engine::RectTransform> ref(strip);
        const engine::Ref<engine::Image> fillRef(fill);
        const engine::Color color = key.color;
        s.Insert(p * kGolden,
                 engine::Tweens::To([ref] { return ref ? ref->anchorMax() : engine::Vector2(1, 1); },
                                    [ref](engine::Vector2 v) {
                                      if (ref) ref->SetAnchorMax(v);
                                    },
                                    engine::Vector2(1, 1), std::max(0.f, e - p))
                     .SetEase(engine::Ease::OutQuad)
                     .OnComplete([ref, fillRef, color] {
                       if (fillRef) fillRef->SetColor(color);
                       if (ref) engine::Destroy(ref->gameObject());
                     }));
        if (icon) {
          engine::Transform* turn = icon->transform();
          // The turn begins as the strip arrives: p * 0.618034 + (e - p) equals e - 0.381966 * p.
          // The two constants add up to 1, so change them together.
          s.Insert(std::max(0.f, e - 0.381966f * p),
                   engine::Tweens::To(
                       [] { return 0.f; },
                       [turn](float deg) { turn->SetLocalRotation(engine::Quaternion::Euler(0, 0, -deg)); },
                       360.f, a)
                       .SetEase(engine::Ease::OutQuad));
        }
        p = e;
      }
    }
    engine::Slider* bar = progress.get();
    // Hidden at the moment the strips' phase ends and the circles start.
    s.InsertCallback(a, [bar] {
      if (bar) bar->gameObject()->SetActive(false);
    });
    // Colour circles: from the icon outward, each circle of the gradient covers the card and leaves its
    // colour on the background; the card's own parts stay drawn over them.
    if (baseUI) {
      auto* background = dynamic_cast<engine::RectTransform*>(baseUI->transform());
      // Counted before any circle is added. The loop at the end moves the first child to the back
      // this many times: A, B, circle with a count of 2 becomes circle, A, B, which keeps the
      // order of A and B.
      const int earlier = background ? background->childCount() : 0;
      const engine::Rect box = background ? background->rect() : engine::Rect{};
      engine::Vector2 c0 = box.center();
      if (icon && background)
        if (auto* iconRect = dynamic_cast<engine::RectTransform*>(icon->transform())) {
          // Goes through world space because the icon need not be a direct child of the
          // background. Without an icon the circles grow from the card's centre.
          const engine::Vector3 world = iconRect->TransformPoint(engine::Vector3(iconRect->rect().center()));
          const engine::Vector3 local = background->InverseTransformPoint(world);
          c0 = engine::Vector2(local.x, local.y);
        }
      const float diag = engine::Vector2(box.width, box.height).Magnitude();
      // The distance from the card's centre to the start point plus half the diagonal, which is
      // enough to reach the farthest corner. On an 80 by 60 card (diagonal 100) with the icon 30
      // off centre, r is 80. The check avoids dividing by zero on an empty rect.
      const float r = diag > 0 ? diag * ((box.center() - c0).Magnitude() / diag + 0.5f) : 0;
      std::vector<engine::GradientColorKey> keys = completionGradient.colorKeys();
      keys.push_back({design.baseColor, 1});
      for (const auto& key : keys) {
        if (!background) break;
        auto* go = engine::GameObject::Create(ColorName(key.color));
        auto* circle = go->AddComponent<engine::RectTransform>();
        circle->SetParent(background, false);
        // With the anchors on the background's pivot, the anchored position counts from the origin
        // of its local space, the space c0 is given in.
        const engine::Vector2 center = background->pivot();
        circle->SetAnchorMin(center);
        circle->SetAnchorMax(center);
        circle->SetAnchoredPosition(c0);
        circle->SetSizeDelta({1, 1});
        auto* image = go->AddComponent<engine::Image>();
        image->SetColor(key.color);
        image->SetSprite(completionFillShape.get());
        image->SetRaycastTarget(false);
        const engine::Ref<engine::RectTransform> ref(circle);
        const engine::Ref<engine::Image> imageRef(image), baseRef(baseUI.get());
        const engine::Color color = key.color;
        // The circles all start together, and a later key takes longer to reach full size, so the
        // colours show as nested rings. With a = 0.4 and c = 0.35, keys at 0.5 and 1 finish at
        // 0.575 and 0.75.
        s.Insert(a, engine::Tweens::To([ref] { return ref ? ref->sizeDelta() : engine::Vector2(); },
                                       [ref](engine::Vector2 v) {
                                         if (ref) ref->SetSizeDelta(v);
                                       },
                                       engine::Vector2(2 * r, 2 * r), c * key.time)
                        .SetEase(engine::Ease::InQuad)
                        .OnComplete([ref, imageRef, baseRef, color] {
                          // The background takes the colour while the circle still covers it, so
                          // the fade that follows uncovers the same colour without a jump.
                          if (baseRef) baseRef->SetColor(color);
                          if (!imageRef) return;
                          // This fade is started on its own, outside the sequence: the returned
                          // duration does not include it, and it needs its own link to stop when
                          // the image is gone.
                          engine::Tweens::To([imageRef] { return imageRef ? imageRef->color().a : 0.f; },
                                             [imageRef](float alpha) {
                                               if (!imageRef) return;
                                               engine::Color col = imageRef->color();
                                               col.a = alpha;
                                               imageRef->SetColor(col);
                                             },
                                             0.f, 0.25f)
                              .SetLink([imageRef] { return static_cast<bool>(imageRef); })
                              .OnComplete([ref] {
                                if (ref) engine::Destroy(ref->gameObject());
                              });
                        }));
      }
      // The card's own parts draw over the circles.
      for (int i = 0; background && i < earlier; ++i) background->GetChild(0)->SetAsLastSibling();
    }
    // Starts when the slowest circle is done and keeps its quarter of T even if the circles were
    // shortened.
    s.Insert(a + c, engine::Tweens::To([] { return 0.f; }, [this](float t) { DesignComplete(t); }, 1.f,
                                       std::max(0.f, T - b - a)));
  }
  // Ends the sequence once the card is gone, since the tweens above use this and plain pointers to
  // its parts.
  s.SetLink(alive);
  designTween_ = s;
  return s.Duration();
}

void QuestView::UpdateIndent(float duration, int indent) {
  indentTween_.Kill();
  const int n = std::abs(indent);
  engine::RectTransform* rect = rect_.get();
  if (!rect) return;
  const engine::Ref<QuestView> self(this);
  engine::Sequence s = engine::Tweens::Sequence();
  // The step count ignores the sign: with a stackIndent of (0, -24), indent 0 stands at -24 and
  // indent 2 at -72, while -1 moves to -48 as it fades out. The fade runs alongside and takes
  // 1.618 times as long, so 0.81 s for a move of 0.5 s.
  s.Append(engine::Tweens::To([rect] { return rect->anchoredPosition(); },
                              [rect](engine::Vector2 p) { rect->SetAnchoredPosition(p); },
                              stackIndent * static_cast<float>(n + 1), duration)
               .SetEase(engine::Ease::OutQuint));
  s.Join(engine::Tweens::To([this] { return GetAlpha(); }, [this](float a) { SetAlpha(a); },
                            indent < 0 ? 0.f : 1.f, duration * 1.618034f));
  s.SetLink([self] { return static_cast<bool>(self); });
  indentTween_ = s;
}

void QuestView::Interact() {
  QuestsController* controller = QuestsController::IsInstanced() ? QuestsController::Instance() : nullptr;
  if (quest_ && controller && controller->IsFinalizable(*quest_)) {
    // The reward dialog takes the claim; one already open ignores the tap, and without its template the tap
    // claims at once.
    if (!UI::Modals::QuestRewardModal::Instance() && !UI::Modals::QuestRewardModal::Show(quest_))
      controller->FinalizeQuest(quest_);
    return;
  }
  if (!title) return;
  engine::Transform* shaken = title->transform();
  // A second tap restarts the shake. The swing is worked out from t and not from the current
  // scale, so interrupted shakes do not add up.
  shakeTween_.Kill();
  const engine::Ref<QuestView> self(this);
  // Ten swings that fade out over 1.5 s, then back to the resting size.
  engine::Sequence s = engine::Tweens::Sequence();
  s.Append(engine::Tweens::To([] { return 0.f; },
                              [shaken](float t) {
                                // Width and height move in opposite directions. At the first peak,
                                // t = 0.025, the swing is 0.25 * 0.975, about 0.244, giving a
                                // scale of 1.244 by 0.756.
                                const float swing = 0.25f * (1 - t) * std::sin(t * 10 * 2 * 3.1415927f);
                                shaken->SetLocalScale(engine::Vector3(1 + swing, 1 - swing, 1));
                              },
                              1.f, 1.5f)
               .SetEase(engine::Ease::Linear));
  s.Append(engine::Tweens::To([shaken] { return shaken->localScale(); },
                              [shaken](engine::Vector3 v) { shaken->SetLocalScale(v); },
                              engine::Vector3(1, 1, 1), 0.1f));
  s.SetLink([self] { return static_cast<bool>(self); });
  shakeTween_ = s;
}

void QuestView::SetAlpha(float alpha) {
  if (baseGroup) baseGroup->SetAlpha(alpha);
}

// The pivot can answer for the anchors too, because SetAnchor gives all three the same value.
engine::Vector2 QuestView::GetAnchor() const { return rect_ ? rect_->pivot() : engine::Vector2(); }

void QuestView::SetAnchor(engine::Vector2 anchor) {
  if (!rect_) return;
  rect_->SetAnchorMin(anchor);
  rect_->SetAnchorMax(anchor);
  rect_->SetPivot(anchor);
}

}  // namespace Quests
