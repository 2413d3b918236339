// The fixture for screens: a fresh world (WorldTest) with a simulated 1080 x 1920 phone screen, a root
// overlay canvas with its raycaster, and an event system, plus a scripted finger. Every gesture goes
// through the one input feed and runs on virtual time, frame by frame, as a player's would. Tapping or
// holding an object checks first that a finger at its centre would hit it: a covered button fails the
// test, as it would fail a player.
#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "tests/support/World.h"

namespace mvtest {

class ScreenTest : public WorldTest {
 protected:
  void SetUp() override;

  // --- Building screens
  // A UI object under `parent` (the root canvas when null) covering the given rectangle of its parent:
  // anchors both at the parent's lower-left corner, pivot at the lower left.
  engine::RectTransform* AddRect(const std::string& name, engine::Rect rect,
                                 engine::Transform* parent = nullptr);
  template <class T> T* Add(const std::string& name, engine::Rect rect, engine::Transform* parent = nullptr) {
    return AddRect(name, rect, parent)->gameObject()->AddComponent<T>();
  }
  // The first scene object of that name (inactive ones too), or null.
  static engine::GameObject* Find(const std::string& name);
  // The screen point at the centre of an object's rectangle.
  static engine::Vector2 CenterOf(const engine::GameObject* go);

  // --- The finger
  void Press(engine::Vector2 p, int finger = 0);
  void MoveTo(engine::Vector2 p, int finger = 0);
  void Release(int finger = 0);
  void Tap(engine::Vector2 p);
  // False, with a test failure, when something else is on top at the object's centre.
  bool Tap(const engine::GameObject* go);
  void Hold(engine::Vector2 p, float seconds);
  bool Hold(const engine::GameObject* go, float seconds);
  // Down at `from`, `steps` moves spread over `seconds`, up at `to`.
  void Drag(engine::Vector2 from, engine::Vector2 to, int steps = 10, float seconds = 0.25f);
  // The device's back key, down and up.
  void Back();

  // What a finger at `p` would hit, best first.
  std::vector<engine::GameObject*> Hits(engine::Vector2 p);
  // Whether `go` (or one of its children) is the first hit at its centre; the failure text names the one
  // on top otherwise.
  ::testing::AssertionResult Reachable(const engine::GameObject* go);

  engine::Canvas* canvas = nullptr;
  engine::EventSystem* eventSystem = nullptr;
  float frame = 1.f / 60;

 private:
  std::vector<std::pair<int, engine::Vector2>> down_;
};

}  // namespace mvtest
