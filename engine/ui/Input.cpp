/*
 * Queues raw input and turns it, at each Apply, into the state that the query methods read. The
 * feed methods only append, so what they report stays invisible until Apply runs. Apply wipes the
 * per-frame values, then takes events from the queue, holding some back so that a press and
 * release arriving together show up in successive calls. Held buttons, keys and live touches carry
 * over from one call to the next. All of it sits in one shared state that an engine reset
 * replaces.
 */
#include "engine/ui/Input.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/Engine.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

// One record serves every kind of event; members that a kind doesn't use keep their defaults.
struct Event {
  enum class Kind {
    TouchDown,
    TouchMove,
    TouchUp,
    TouchCancel,
    MouseMove,
    MouseButton,
    Scroll,
    Key,
    Text,
    Motion
  };
  Kind kind;
  int id = 0;  // finger, button or key
  Vector2 v;
  bool down = false;
  std::string text;
  Vector3 motion;
};

// `buttons` and `keys` hold what is pressed now, while their Down and Up sets hold the changes
// made by the latest Apply. Touches stay in the order they began.
struct InputState {
  std::vector<Event> queue;
  std::vector<Touch> touches;
  bool mousePresent = false;
  Vector2 mouse;
  std::set<int> buttons, buttonsDown, buttonsUp;
  Vector2 scroll;
  std::set<int> keys, keysDown, keysUp;
  std::string typed;
  Vector3 acceleration{0, 0, -1};
  double lastInput = 0;
};

InputState& S() {
  static InputState s;
  static const bool registered = [] {
    Engine::AddResetHook([] { S() = InputState{}; });
    return true;
  }();
  (void)registered;
  return s;
}

void Push(Event e) { S().queue.push_back(std::move(e)); }

// The pointer goes into the `touches` vector, so it must not be kept past an insertion or removal.
Touch* FindTouch(int id) {
  for (auto& t : S().touches)
    if (t.fingerId == id) return &t;
  return nullptr;
}

}  // namespace

void Input::TouchDown(int id, Vector2 p) { Push({Event::Kind::TouchDown, id, p}); }
void Input::TouchMove(int id, Vector2 p) { Push({Event::Kind::TouchMove, id, p}); }
void Input::TouchUp(int id, Vector2 p) { Push({Event::Kind::TouchUp, id, p}); }
void Input::TouchCancel(int id) { Push({Event::Kind::TouchCancel, id, {}}); }
void Input::MouseMove(Vector2 p) { Push({Event::Kind::MouseMove, 0, p}); }
void Input::MouseButton(int button, bool down) { Push({Event::Kind::MouseButton, button, {}, down}); }
void Input::Scroll(Vector2 d) { Push({Event::Kind::Scroll, 0, d}); }
void Input::Key(KeyCode key, bool down) { Push({Event::Kind::Key, static_cast<int>(key), {}, down}); }
void Input::TypeText(std::string text) { Push({Event::Kind::Text, 0, {}, false, std::move(text)}); }
void Input::Acceleration(Vector3 value) {
  Event e{Event::Kind::Motion};
  e.motion = value;
  Push(std::move(e));
}
// Counts held-back events too, so it can stay above zero after Apply.
size_t Input::pending() { return S().queue.size(); }

void Input::Apply() {
  auto& s = S();
  // Last frame's ended touches go; the others stand still until an event moves them.
  std::erase_if(s.touches, [](const Touch& t) {
    // Removal waits for the next Apply so that readers get to see the final phase.
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (auto& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  s.buttonsDown.clear();
  s.buttonsUp.clear();
  s.keysDown.clear();
  s.keysUp.clear();
  s.scroll = {};
  s.typed.clear();
  // One event per finger, button, key and the mouse's position per frame; the rest of a channel's events
  // wait, in order, while the other channels go ahead.
  std::set<std::pair<int, int>> seen, blocked;
  std::vector<Event> later;
  for (Event& e : s.queue) {
    using K = Event::Kind;
    // Scroll and text keep -1 and are never held back: they add up, so several in one call lose
    // nothing.
    int channel = -1;
    switch (e.kind) {
      case K::TouchDown:
      case K::TouchMove:
      case K::TouchUp:
      case K::TouchCancel:
        // The four touch kinds share a channel, which keeps one finger's events in order;
        // different fingers don't delay each other.
        channel = 0;
        break;
      case K::MouseButton:
        channel = 1;
        break;
      case K::MouseMove:
        channel = 2;
        break;
      case K::Key:
        channel = 3;
        break;
      case K::Motion:
        channel = 4;
        break;
      default:
        break;
    }
    if (channel >= 0) {
      std::pair<int, int> key{channel, e.id};
      // The first event of a key passes and later ones wait. With down, move and up queued for
      // finger 3, this call applies the down, the next the move and the third the up.
      if (blocked.count(key) || !seen.insert(key).second) {
        blocked.insert(key);
        later.push_back(std::move(e));
        continue;
      }
    }
    switch (e.kind) {
      case K::TouchDown: {
        // A down for a finger still listed counts as a move, so an id never has two touches. A
        // touch that ended in the previous call is already erased, so its finger begins anew.
        if (Touch* t = FindTouch(e.id)) {
          t->deltaPosition = e.v - t->position;
          t->position = e.v;
          t->phase = TouchPhase::Moved;
        } else {
          s.touches.push_back({e.id, e.v, {}, TouchPhase::Began});
        }
        break;
      }
      case K::TouchMove:
        // A move, up or cancel for a finger that isn't listed changes no touch.
        if (Touch* t = FindTouch(e.id)) {
          t->deltaPosition = e.v - t->position;
          t->position = e.v;
          t->phase = TouchPhase::Moved;
        }
        break;
      case K::TouchUp:
        if (Touch* t = FindTouch(e.id)) {
          t->deltaPosition = e.v - t->position;
          t->position = e.v;
          t->phase = TouchPhase::Ended;
        }
        break;
      case K::TouchCancel:
        if (Touch* t = FindTouch(e.id)) t->phase = TouchPhase::Canceled;
        break;
      case K::MouseMove:
        s.mousePresent = true;
        s.mouse = e.v;
        break;
      case K::MouseButton:
        s.mousePresent = true;
        // The Down and Up sets change only when the held set does. A repeated down therefore
        // doesn't report a second press, and an up without a down reports nothing. Keys below work
        // the same way.
        if (e.down && s.buttons.insert(e.id).second) s.buttonsDown.insert(e.id);
        if (!e.down && s.buttons.erase(e.id)) s.buttonsUp.insert(e.id);
        break;
      case K::Scroll:
        s.scroll += e.v;
        break;
      case K::Key:
        if (e.down && s.keys.insert(e.id).second) s.keysDown.insert(e.id);
        if (!e.down && s.keys.erase(e.id)) s.keysUp.insert(e.id);
        break;
      case K::Text:
        s.typed += e.text;
        break;
      case K::Motion:
        s.acceleration = e.motion;
        break;
    }
    // Held-back events skip this line and count as input in the call that applies them.
    s.lastInput = Time::realtimeSinceStartup();
  }
  s.queue = std::move(later);
}

int Input::touchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int i) {
  auto& t = S().touches;
  // An index out of range gives a default Touch.
  return i >= 0 && i < static_cast<int>(t.size()) ? t[static_cast<size_t>(i)] : Touch{};
}
// This is the live list, which the next Apply changes in place; copy it to keep a frame's touches.
const std::vector<Touch>& Input::touches() { return S().touches; }
bool Input::mousePresent() { return S().mousePresent; }
Vector2 Input::mousePosition() { return S().mouse; }
bool Input::GetMouseButton(int b) { return S().buttons.count(b) > 0; }
bool Input::GetMouseButtonDown(int b) { return S().buttonsDown.count(b) > 0; }
bool Input::GetMouseButtonUp(int b) { return S().buttonsUp.count(b) > 0; }
Vector2 Input::mouseScrollDelta() { return S().scroll; }
bool Input::GetKey(KeyCode k) { return S().keys.count(static_cast<int>(k)) > 0; }
bool Input::GetKeyDown(KeyCode k) { return S().keysDown.count(static_cast<int>(k)) > 0; }
bool Input::GetKeyUp(KeyCode k) { return S().keysUp.count(static_cast<int>(k)) > 0; }
const std::string& Input::inputString() { return S().typed; }
Vector3 Input::acceleration() { return S().acceleration; }
double Input::lastInputTime() { return S().lastInput; }

}  // namespace engine
