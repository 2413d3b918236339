/*
 * Builds a small UI scene and plays touch and key input into it one frame at a time. SetUp must
 * run first, since AddRect falls back on its canvas as parent. Gestures are composed from Press,
 * MoveTo and Release, which keep each finger's last position in down_ so that a release happens
 * where the finger was. The object versions of Tap and Hold go through Reachable, which uses Hits
 * to ask the event system what lies at the centre.
 */
#include "tests/support/ScreenTest.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Behaviour.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Screen.h"

namespace mvtest {

using engine::Vector2;

void ScreenTest::SetUp() {
  WorldTest::SetUp();
  engine::Screen::SetResolution(1080, 1920);
  auto* root = engine::GameObject::Create("Canvas");
  canvas = root->AddComponent<engine::Canvas>();
  root->AddComponent<engine::GraphicRaycaster>();
  eventSystem = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  Step(frame);
}

// With the anchors and pivot all at the lower left, position and size equal the rectangle: {100,
// 200, 300, 50} spans x 100 to 400 and y 200 to 250 in the parent.
engine::RectTransform* ScreenTest::AddRect(const std::string& name, engine::Rect r,
                                           engine::Transform* parent) {
  auto* go = engine::GameObject::Create(name);
  auto* rt = go->AddComponent<engine::RectTransform>();
  rt->SetParent(parent ? parent : canvas->transform(), false);
  rt->SetLocalScale({1, 1, 1});
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({0, 0});
  rt->SetPivot({0, 0});
  rt->SetSizeDelta({r.width, r.height});
  rt->SetAnchoredPosition({r.x, r.y});
  return rt;
}

engine::GameObject* ScreenTest::Find(const std::string& name) {
  for (engine::GameObject* go : engine::detail::AllSceneObjects(true))
    if (go->name() == name) return go;
  return nullptr;
}

// An object without a RectTransform gives (0, 0), which is also a real screen point, so the result
// alone does not show that the lookup failed.
Vector2 ScreenTest::CenterOf(const engine::GameObject* go) {
  auto* rt = dynamic_cast<engine::RectTransform*>(go->transform());
  if (!rt) return {};
  return engine::RectTransformUtility::ScreenRect(rt, nullptr).center();
}

void ScreenTest::Press(Vector2 p, int finger) {
  engine::Input::TouchDown(finger, p);
  down_.push_back({finger, p});
  Step(frame);
}

void ScreenTest::MoveTo(Vector2 p, int finger) {
  engine::Input::TouchMove(finger, p);
  for (auto& d : down_)
    if (d.first == finger) d.second = p;
  Step(frame);
}

// The finger must have been pressed before; otherwise the test fails and no touch-up is sent.
void ScreenTest::Release(int finger) {
  auto it = std::find_if(down_.begin(), down_.end(), [finger](auto& d) { return d.first == finger; });
  if (it == down_.end()) {
    ADD_FAILURE() << "finger " << finger << " is not down";
    return;
  }
  engine::Input::TouchUp(finger, it->second);
  down_.erase(it);
  Step(frame);
}

void ScreenTest::Tap(Vector2 p) {
  Press(p);
  Release();
}

bool ScreenTest::Tap(const engine::GameObject* go) {
  auto reachable = Reachable(go);
  if (!reachable) {
    ADD_FAILURE() << reachable.message();
    return false;
  }
  Tap(CenterOf(go));
  return true;
}

void ScreenTest::Hold(Vector2 p, float seconds) {
  Press(p);
  // Press has already run one frame, so t starts there. Half a second at 60 frames per second
  // gives 29 more, 30 in all before the release; the small margin stops float rounding from adding
  // another.
  for (float t = frame; t < seconds - 1e-4f; t += frame) Step(frame);
  Release();
}

bool ScreenTest::Hold(const engine::GameObject* go, float seconds) {
  auto reachable = Reachable(go);
  if (!reachable) {
    ADD_FAILURE() << reachable.message();
    return false;
  }
  Hold(CenterOf(go), seconds);
  return true;
}

// At least one move is made, and the last lands exactly on `to`. From x 0 to 100 in 4 steps the
// finger visits 25, 50, 75 and 100. The frame after the touch-down comes on top of `seconds`, and
// with no duration each move takes a normal frame.
void ScreenTest::Drag(Vector2 from, Vector2 to, int steps, float seconds) {
  steps = std::max(1, steps);
  float dt = seconds / static_cast<float>(steps);
  engine::Input::TouchDown(0, from);
  down_.push_back({0, from});
  Step(frame);
  for (int i = 1; i <= steps; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(steps);
    Vector2 p = from + (to - from) * t;
    engine::Input::TouchMove(0, p);
    down_.back().second = p;
    Step(dt > 0 ? dt : frame);
  }
  Release(0);
}

// Down and up get a frame each, so that code polling once per frame sees both.
void ScreenTest::Back() {
  engine::Input::Key(engine::KeyCode::Escape, true);
  Step(frame);
  engine::Input::Key(engine::KeyCode::Escape, false);
  Step(frame);
}

// Asks the current event system, not the fixture's member, and returns an empty list when there is
// none.
std::vector<engine::GameObject*> ScreenTest::Hits(Vector2 p) {
  std::vector<engine::GameObject*> out;
  auto* es = engine::EventSystem::current();
  if (!es) return out;
  engine::PointerEventData e;
  e.position = p;
  std::vector<engine::RaycastResult> results;
  es->RaycastAll(e, results);
  for (auto& r : results)
    if (r.gameObject) out.push_back(r.gameObject.get());
  return out;
}

::testing::AssertionResult ScreenTest::Reachable(const engine::GameObject* go) {
  if (!go) return ::testing::AssertionFailure() << "no object to reach";
  if (!go->activeInHierarchy()) return ::testing::AssertionFailure() << go->name() << " is not active";
  Vector2 c = CenterOf(go);
  auto hits = Hits(c);
  if (hits.empty()) return ::testing::AssertionFailure() << "nothing is hit at the centre of " << go->name();
  // Only the topmost hit counts, but it may be a descendant, so a label drawn over its own button
  // does not block the button.
  if (!hits.front()->transform()->IsChildOf(go->transform()))
    return ::testing::AssertionFailure()
           << go->name() << " is covered by " << hits.front()->name() << " at (" << c.x << ", " << c.y << ")";
  return ::testing::AssertionSuccess();
}

}  // namespace mvtest
