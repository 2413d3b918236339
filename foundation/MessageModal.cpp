/*
 * Creates toasts, places them and animates each one until it hides itself. Show clones a toast,
 * positions it against the newest entry of a shared list, appends it there, fills its texts and
 * starts the Appearance coroutine, which moves and poses it frame by frame. The list holds engine
 * references, so a destroyed toast reads as null until messages() or an OnDestroy prunes it.
 */
#include "foundation/MessageModal.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/time/Time.h"

namespace UI::Modals {
namespace {

std::list<engine::Ref<MessageModal>>& Messages() {
  static std::list<engine::Ref<MessageModal>> list;
  // As the initialiser of a static, the lambda registers the hook once, on the first call.
  static const bool registered = [] {
    engine::Engine::AddResetHook([] { Messages().clear(); });
    return true;
  }();
  (void)registered;
  return list;
}

bool Blank(const std::string& key) {
  // all_of is true for an empty range, so an empty key counts as blank. The unsigned char
  // parameter matters because isspace is undefined for negative values.
  return std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isspace(c); });
}

void ShowText(Common::LocalizeText* text, const std::string& key) {
  if (!text) return;
  if (Blank(key)) {
    text->gameObject()->SetActive(false);
    return;
  }
  text->gameObject()->SetActive(true);
  text->SetID(key);
  text->UpdateText();
}

}  // namespace

std::list<engine::Ref<MessageModal>> MessageModal::messages() {
  Messages().remove_if([](const engine::Ref<MessageModal>& m) { return !m; });
  // Returns a copy, so a caller can iterate while toasts come and go.
  return Messages();
}

MessageModal* MessageModal::Show(const std::string& titleKey, const std::string& bodyKey) {
  // Taken before the new toast joins the list, so back() is the toast to go under, and already
  // pruned of null references.
  auto existing = messages();
  MessageModal* toast = Instantiate();
  if (!toast) return nullptr;
  engine::RectTransform* rt = toast->uiBaseRectTransform();
  if (!existing.empty() && rt) {
    // The factor compounds: a toast that has seen two newer ones moves at 1.1 × 1.1 = 1.21 times
    // its first speed.
    for (auto& m : existing) m->appearanceVelocity_ = m->appearanceVelocity_ * 1.1f;
    MessageModal* newest = existing.back().get();
    if (engine::RectTransform* last = newest->uiBaseRectTransform()) {
      float x = last->anchoredPosition().x;
      float y = last->anchoredPosition().y - (last->rect().height + rt->rect().height);
      if (auto* parent = dynamic_cast<engine::RectTransform*>(rt->parent())) {
        float parentHeight = parent->rect().height;
        // y counts from the anchor, which lies parentHeight × anchorMin.y above the parent's
        // bottom. With height 1000, anchor 0.5 and y = -520, the sum is -20, so y becomes 480.
        if (y + parentHeight * rt->anchorMin().y < 0) y += parentHeight;
      }
      rt->SetAnchoredPosition({x, y});
    }
  }
  Messages().emplace_back(toast);
  ShowText(toast->messageTitle(), titleKey);
  ShowText(toast->messageBody(), bodyKey);
  toast->StartCoroutine(toast->Appearance());
  return toast;
}

MessageModal* MessageModal::Show(const std::string& messageId) {
  return Show(messageId + "_Title", messageId + "_Body");
}
MessageModal* MessageModal::ShowHardNotEnough() { return Show("Message_HardNotEnough_Title", ""); }
MessageModal* MessageModal::ShowNotAvailable() { return Show("Message_NotAvailable", ""); }

void MessageModal::Awake() {
  Modal::Awake();
  if (uiBase_) uiBaseRectTransform_ = uiBase_->rectTransform();
}

void MessageModal::OnDestroy() {
  Modal::OnDestroy();
  // Compares the pointer as well, so this toast goes even if its reference still reads as alive
  // here.
  Messages().remove_if([this](const engine::Ref<MessageModal>& m) { return !m || m.get() == this; });
}

// Alpha 1 − |2√(t/d) − 1|³ (0 at the start, 1 at a quarter, 0 at the end) and scale
// 1 − 0.381966 (t/d − 0.381966)²; a zero duration shows the end pose.
void MessageModal::Pose(float t) {
  float d = messageDuration_;
  float u = d > 0 ? std::clamp(t / d, 0.f, 1.f) : 1.f;
  if (uiBase_) uiBase_->SetAlpha(1 - std::pow(std::fabs(2 * std::sqrt(u) - 1), 3.f));
  if (uiBaseRectTransform_) {
    // The scale starts near 0.944, peaks at 1 when u is 0.381966 and ends near 0.854.
    float s = 1 - 0.381966f * (u - 0.381966f) * (u - 0.381966f);
    uiBaseRectTransform_->SetLocalScale({s, s, s});
  }
}

engine::Routine MessageModal::Appearance() {
  float t = 0;
  bool first = true;
  while (true) {
    // The first pass adds no time, so the animation begins exactly at t = 0, fully transparent.
    if (!first) t += engine::Time::deltaTime();
    first = false;
    if (t >= messageDuration_) {
      // Hide destroys the object, as this class has no hide animation, so the coroutine ends
      // without touching its members again.
      Hide();
      co_return;
    }
    if (uiBaseRectTransform_)
      uiBaseRectTransform_->SetAnchoredPosition(uiBaseRectTransform_->anchoredPosition() +
                                                appearanceVelocity_ * engine::Time::deltaTime());
    Pose(t);
    co_await engine::NextFrame{};
  }
}

void MessageModal::Fields(engine::FieldVisitor& v) {
  Modal::Fields(v);
  v("messageDuration", messageDuration_)("appearanceVelocity", appearanceVelocity_)("uiBase", uiBase_)(
      "messageTitle", messageTitle_)("messageBody", messageBody_);
}

}  // namespace UI::Modals
