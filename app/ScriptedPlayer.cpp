/*
 * Plays a text script against the running engine. Run splits the text into lines, and RunLine
 * turns each into lookups, input events and engine steps. Game time passes only in Frames, so
 * input is fed first and then given frames in which the game can react. Objects are looked up by
 * path when their command runs and turned into a screen point, so a tap goes through the same
 * input as a finger. A line that fails reports through Fail, whose false ends the run; failures_
 * and frames_ keep adding up over several runs, while lineNumber_ starts again.
 */
#include "app/ScriptedPlayer.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/draw/FrameRenderer.h"
#include "engine/draw/PngFile.h"
#include "engine/io/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "foundation/PointerHint.h"

namespace App {

namespace {

// "6s", "250ms", "30f" → seconds or frames; false when it is none of those.
bool ParseDuration(const std::string& text, float frameTime, float& seconds) {
  // Reads what is left once the suffix is cut off, and all of it must be a number. The limit of
  // 86400 applies before the unit does: a day in seconds, but only 86.4 s when written in
  // milliseconds.
  auto number = [&](size_t suffix, float& v) {
    std::string n = text.substr(0, text.size() - suffix);
    if (n.empty()) return false;
    char* end = nullptr;
    v = std::strtof(n.c_str(), &end);
    return end && *end == 0 && std::isfinite(v) && v >= 0 && v <= 86400;
  };
  float v = 0;
  if (text.size() > 2 && text.ends_with("ms") && number(2, v)) {
    seconds = v / 1000;
    return true;
  }
  if (text.size() > 1 && text.ends_with("s") && number(1, v)) {
    seconds = v;
    return true;
  }
  // Only whole frames are taken: "1.5f" is refused, while "30f" becomes 0.5 s at 1/60 s a frame,
  // which Seconds rounds back to 30 frames.
  if (text.size() > 1 && text.ends_with("f") && number(1, v) && v == std::floor(v)) {
    seconds = v * frameTime;
    return true;
  }
  return false;
}

// Splits at the first comma and refuses leftover text, so "100,200,3" fails at the second comma.
// `p` may be half written when the answer is false; tap relies on that answer to try its argument
// as a path instead.
bool ParsePoint(const std::string& text, engine::Vector2& p) {
  auto comma = text.find(',');
  if (comma == std::string::npos) return false;
  char* end = nullptr;
  std::string xs = text.substr(0, comma), ys = text.substr(comma + 1);
  p.x = std::strtof(xs.c_str(), &end);
  if (xs.empty() || *end) return false;
  p.y = std::strtof(ys.c_str(), &end);
  if (ys.empty() || *end) return false;
  return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace

namespace {
// The position of an object among its parent's active children; -1 for a root or an inactive object.
int ActiveIndex(const engine::GameObject* go) {
  engine::Transform* parent = go->transform()->parent();
  if (!parent || !go->activeSelf()) return -1;
  // Siblings that are switched off themselves are not counted: with children off, on, on, the last
  // one has index 1. An inactive parent makes no difference.
  int index = 0;
  for (int i = 0; i < parent->childCount(); ++i) {
    engine::GameObject* sibling = parent->GetChild(i)->gameObject();
    if (sibling == go) return index;
    if (sibling->activeSelf()) ++index;
  }
  return -1;
}

// Whether the object and its parents end with these path segments ("[N]": the N-th active child).
bool EndsWith(const engine::GameObject* go, const std::vector<std::string>& segments) {
  const engine::GameObject* at = go;
  // Compares from the last segment upwards, one parent a step. For "Menu/Buy" the object must be
  // named Buy and its parent Menu; what lies above Menu is not looked at, which is why leading
  // names can be left out.
  for (size_t k = segments.size(); k-- > 0;) {
    // The path has more segments than the object has parents.
    if (!at) return false;
    const std::string& s = segments[k];
    if (s.size() > 2 && s.front() == '[' && s.back() == ']') {
      char* end = nullptr;
      long n = std::strtol(s.c_str() + 1, &end, 10);
      // The number must end right at the closing bracket, so "[1x]" matches nothing. ActiveIndex
      // answers -1 for a root or an inactive object, which no accepted n equals.
      if (end != s.c_str() + s.size() - 1 || n < 0 || ActiveIndex(at) != n) return false;
    } else if (at->name() != s) {
      return false;
    }
    engine::Transform* parent = at->transform()->parent();
    at = parent ? parent->gameObject() : nullptr;
  }
  return true;
}
}  // namespace

engine::GameObject* ScriptedPlayer::Find(const std::string& path) {
  if (path.empty()) return nullptr;
  std::vector<std::string> segments;
  for (size_t from = 0;;) {
    size_t to = path.find('/', from);
    // Empty pieces are kept: a leading or doubled slash makes a segment that only an object with
    // an empty name matches.
    segments.push_back(path.substr(from, to == std::string::npos ? std::string::npos : to - from));
    if (to == std::string::npos) break;
    from = to + 1;
  }
  engine::GameObject* inactive = nullptr;
  for (engine::GameObject* go : engine::detail::AllSceneObjects(true)) {
    if (!EndsWith(go, segments)) continue;
    if (go->activeInHierarchy()) return go;
    // The first inactive match is kept in case no active one turns up, so that a command can
    // report "is not active" instead of "no object".
    if (!inactive) inactive = go;
  }
  return inactive;
}

bool ScriptedPlayer::ScreenPointOf(const engine::GameObject* go, engine::Vector2& out) {
  if (!go) return false;
  if (auto* rt = dynamic_cast<engine::RectTransform*>(go->transform())) {
    out = engine::RectTransformUtility::ScreenRect(rt, nullptr).center();
    return true;
  }
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return false;
  engine::Vector3 world = go->transform()->position();
  if (auto* r = go->GetComponent<engine::Renderer>()) world = r->bounds().center;
  engine::Vector3 s = camera->WorldToScreenPoint(world);
  // Written as a negation so that a depth that is not a number is refused too.
  if (!(s.z > 0)) return false;  // behind the camera
  out = {s.x, s.y};
  return true;
}

engine::GameObject* ScriptedPlayer::ShownPointer() {
  // The loop does not stop at a match: the last hint in the list that passes is the answer.
  engine::GameObject* shown = nullptr;
  for (Common::UI::PointerHint* hint : engine::FindObjectsOfType<Common::UI::PointerHint>())
    if (!hint->IsDisposed() && !hint->IsAppearing() && hint->gameObject()->activeInHierarchy())
      shown = hint->gameObject();
  return shown;
}

engine::GameObject* ScriptedPlayer::FirstHit(engine::Vector2 point) {
  engine::EventSystem* es = engine::EventSystem::current();
  if (!es) return nullptr;
  engine::PointerEventData e;
  e.position = point;
  std::vector<engine::RaycastResult> results;
  es->RaycastAll(e, results);
  for (auto& r : results)
    if (r.gameObject) return r.gameObject.get();
  return nullptr;
}

void ScriptedPlayer::Frames(int n) {
  for (int i = 0; i < n; ++i) engine::Engine::Step(options_.frameTime);
  frames_ += n;
}

void ScriptedPlayer::Seconds(float s) {
  // Rounds to the nearest frame: at 1/60 s, 250 ms is 15 frames and 5 ms is none.
  Frames(std::max(0, static_cast<int>(std::lround(s / options_.frameTime))));
}

bool ScriptedPlayer::Fail(const std::string& why) {
  std::string text = "Script line " + std::to_string(lineNumber_) + ": " + why;
  engine::Log::Error(text);
  failures_.push_back(text);
  return false;
}

bool ScriptedPlayer::RunLine(const std::string& raw) {
  // Everything from the first '#' is dropped, so neither a path nor an expected text can contain
  // one.
  std::string line = raw.substr(0, raw.find('#'));
  std::istringstream in(line);
  std::string cmd;
  if (!(in >> cmd)) return true;
  std::vector<std::string> args;
  for (std::string a; in >> a;) args.push_back(a);
  // Reads args[0], so a command must check its argument count before calling this. It reports the
  // failure itself; callers just return false.
  auto target = [&](engine::Vector2& p) {
    engine::GameObject* go = Find(args[0]);
    if (!go) return Fail("no object at " + args[0]);
    if (!go->activeInHierarchy()) return Fail(args[0] + " is not active");
    if (!ScreenPointOf(go, p)) return Fail(args[0] + " has no place on the screen");
    return true;
  };
  if (cmd == "wait" && args.size() == 1) {
    float s = 0;
    if (!ParseDuration(args[0], options_.frameTime, s))
      return Fail("wait takes a time such as 6s, 250ms or 30f");
    Seconds(s);
    return true;
  }
  if ((cmd == "wait-for" || cmd == "wait-gone") && args.size() == 2) {
    float s = 0;
    if (!ParseDuration(args[1], options_.frameTime, s))
      return Fail(cmd + " takes a path and a time such as 30s");
    const bool wanted = cmd == "wait-for";
    const int most = std::max(0, static_cast<int>(std::lround(s / options_.frameTime)));
    // The check comes before each frame and once more after the last: "30f" allows 30 frames and
    // 31 checks, and a time of 0 only looks at the present state. The path is looked up anew each
    // time because objects can come and go between frames.
    for (int i = 0;; ++i) {
      engine::GameObject* go = Find(args[0]);
      // A missing object counts as not shown, so wait-gone accepts one that was destroyed as well
      // as one that was hidden.
      if ((go && go->activeInHierarchy()) == wanted) return true;
      if (i >= most) break;
      Frames(1);
    }
    return Fail(args[0] + (wanted ? " did not show within " : " was still shown after ") + args[1]);
  }
  if (cmd == "tap" && args.size() == 1) {
    engine::Vector2 p;
    // A screen point taps whatever is there (the tower under the interface); a path taps that object.
    if (!ParsePoint(args[0], p) && !target(p)) return false;
    engine::Input::TouchDown(0, p);
    // The press gets a frame of its own, so that down and up do not fall into the same step.
    Frames(1);
    engine::Input::TouchUp(0, p);
    Frames(2);
    return true;
  }
  if (cmd == "hold" && args.size() == 2) {
    engine::Vector2 p;
    float s = 0;
    if (!ParseDuration(args[1], options_.frameTime, s)) return Fail("hold takes a time such as 2s");
    // The point is taken once: the finger stays there even if the object moves during the hold.
    if (!target(p)) return false;
    engine::Input::TouchDown(0, p);
    Frames(1);
    Seconds(s);
    engine::Input::TouchUp(0, p);
    Frames(2);
    return true;
  }
  if (cmd == "drag" && args.size() == 3) {
    engine::Vector2 from, to;
    float s = 0;
    if (!ParsePoint(args[0], from) || !ParsePoint(args[1], to) ||
        !ParseDuration(args[2], options_.frameTime, s))
      return Fail("drag takes two points and a time: drag 100,200 100,900 0.3s");
    // At least one step, so that a drag of 0 s still moves to its end point before the finger
    // lifts.
    int steps = std::max(1, static_cast<int>(std::lround(s / options_.frameTime)));
    engine::Input::TouchDown(0, from);
    Frames(1);
    for (int k = 1; k <= steps; ++k) {
      // Starts at 1/steps because the press already stands at `from`, and reaches 1 on the last
      // step. A drag from 100,200 to 100,900 in 0.3 s takes 18 steps of about 39 pixels.
      float t = static_cast<float>(k) / static_cast<float>(steps);
      engine::Input::TouchMove(0, from + (to - from) * t);
      Frames(1);
    }
    engine::Input::TouchUp(0, to);
    Frames(2);
    return true;
  }
  if (cmd == "back" && args.empty()) {
    engine::Input::Key(engine::KeyCode::Escape, true);
    Frames(1);
    engine::Input::Key(engine::KeyCode::Escape, false);
    Frames(2);
    return true;
  }
  if (cmd == "backquote" && args.empty()) {
    engine::Input::Key(engine::KeyCode::BackQuote, true);
    Frames(1);
    engine::Input::Key(engine::KeyCode::BackQuote, false);
    Frames(2);
    return true;
  }
  if (cmd == "shake" && args.empty()) {
    // A sharp jolt for a frame, then the device at rest again.
    engine::Input::Acceleration({0, 4, -1});
    Frames(1);
    engine::Input::Acceleration({0, 0, -1});
    Frames(2);
    return true;
  }
  if (cmd == "wait-pointer" && args.size() == 1) {
    float s = 0;
    if (!ParseDuration(args[0], options_.frameTime, s)) return Fail("wait-pointer takes a time such as 30s");
    const int most = std::max(0, static_cast<int>(std::lround(s / options_.frameTime)));
    for (int i = 0;; ++i) {
      if (ShownPointer()) return true;
      if (i >= most) break;
      Frames(1);
    }
    return Fail("no pointer showed within " + args[0]);
  }
  if (cmd == "follow" && (args.size() == 1 || args.size() == 2)) {
    float hold = 1;
    if (args.size() == 2 && !ParseDuration(args[1], options_.frameTime, hold))
      return Fail("follow takes a path and a hold time such as 2s");
    // Neither the object nor the hand is waited for here; a script that expects a hint to appear
    // puts wait-pointer first.
    engine::GameObject* meant = Find(args[0]);
    if (!meant) return Fail("no object at " + args[0]);
    engine::GameObject* hand = ShownPointer();
    if (!hand) return Fail("no pointer is shown to follow to " + args[0]);
    const engine::Vector3 tip = hand->transform()->position();
    const engine::Vector2 p = engine::RectTransformUtility::WorldToScreenPoint(nullptr, tip);
    // Asks what a finger would really hit at the hand's place, so the line fails when something
    // else covers the object.
    engine::GameObject* hit = FirstHit(p);
    if (!hit || !hit->transform()->IsChildOf(meant->transform()))
      return Fail("the pointer shows " + (hit ? hit->name() : std::string("nothing")) + ", not " + args[0]);
    auto* hint = hand->GetComponent<Common::UI::PointerHint>();
    // Without the test for an empty name, a hint with no animation and no press animation would
    // count as a press. For a tap gesture the hold time is ignored.
    const bool press =
        hint && !hint->lastAnimation().empty() && hint->lastAnimation() == hint->pressAnimationName();
    engine::Input::TouchDown(0, p);
    Frames(1);
    if (press) Seconds(hold);
    engine::Input::TouchUp(0, p);
    Frames(2);
    return true;
  }
  if (cmd == "expect-text" && !args.empty()) {
    engine::GameObject* go = Find(args[0]);
    if (!go) return Fail("no object at " + args[0]);
    // The expected text is the rest of the line after the path, spaces kept.
    size_t at = line.find(args[0], line.find(cmd) + cmd.size()) + args[0].size();
    // The search above starts behind the command word, since a path such as "text" also occurs
    // inside "expect-text".
    std::string expected = line.substr(at);
    expected.erase(0, expected.find_first_not_of(" \t"));
    // RunFile reads the file as bytes, so a carriage return at the line's end is still there and
    // is cut off here. With nothing after the path, the expected text is empty and the object must
    // show an empty text.
    expected.erase(expected.find_last_not_of(" \t\r") + 1);
    engine::Text* text = go->GetComponent<engine::Text>();
    if (!text) text = go->GetComponentInChildren<engine::Text>(true);
    if (!text) return Fail(args[0] + " has no text");
    if (text->text() != expected)
      return Fail(args[0] + " shows \"" + text->text() + "\", not \"" + expected + "\"");
    return true;
  }
  if (cmd == "screenshot" && args.size() == 1) {
    std::filesystem::path p = args[0];
    // The ending is added, not replaced: "shot.jpg" becomes "shot.jpg.png".
    if (p.extension() != ".png") p += ".png";
    if (p.is_relative() && !options_.screenshotDir.empty())
      p = std::filesystem::path(options_.screenshotDir) / p;
    std::string error;
    if (!engine::PngFile::Write(p.string(), engine::FrameRenderer::RenderScreen(), &error))
      return Fail("cannot write " + p.string() + ": " + error);
    engine::Log::Info("Screenshot " + p.string() + " written");
    return true;
  }
  // Also reached when a known command has the wrong number of arguments, such as "wait" alone.
  return Fail("cannot read \"" + line + "\"");
}

bool ScriptedPlayer::Run(const std::string& script) {
  std::istringstream in(script);
  std::string line;
  lineNumber_ = 0;
  while (std::getline(in, line)) {
    // Blank and comment lines count as well, so the number in a message matches the line in the
    // file.
    ++lineNumber_;
    if (!RunLine(line)) return false;
  }
  return true;
}

bool ScriptedPlayer::RunFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    engine::Log::Error("Script " + path + " cannot be read");
    // No line has been read yet, so this is recorded directly rather than through Fail, which
    // would add a line number.
    failures_.push_back("cannot read " + path);
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return Run(text.str());
}

}  // namespace App
