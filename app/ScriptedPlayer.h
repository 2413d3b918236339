// Plays a script of a player's actions through the one input feed, on virtual time with a fixed frame
// time, one command a line ('#' starts a comment):
//   wait 6s | wait 250ms | wait 30f        let time pass (seconds, milliseconds or frames)
//   wait-for PATH 30s | wait-gone PATH 30s  let frames pass until the object is shown (or no longer is),
//                                          failing after the time
//   tap PATH | tap X,Y                     a finger down and up at the centre of the object, or at a point
//   hold PATH 2s                           down, held for the time, up
//   drag X,Y X,Y 0.3s                      down at the first screen point, moved to the second, up
//   back                                   the device's back key
//   backquote                              the back-quote key of a keyboard
//   shake                                  the device shaken once (a jolt of 4 g for a frame)
//   expect-text PATH TEXT                  the object's text (or its first child text) is exactly TEXT
//   wait-pointer 30s                       let frames pass until a hint's hand is shown and has popped in
//   follow PATH | follow PATH 2s           where the hand points, the first hit must be the object (or a
//                                          child of it); a tap gesture is followed by a tap there, a press
//                                          gesture by a hold of the time (1 s when none is given)
//   screenshot NAME                        the current frame as a PNG file (".png" added when missing)
// A PATH names objects from a root by name, joined with '/'; it may leave out the leading ones
// ("Menu/Buy" finds "Canvas/Menu/Buy"); a segment "[N]" stands for the N-th active child of the one before
// ("Content/[0]/Buy" is the buy button of the first row shown). Screen points are pixels from the lower-left
// corner.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace App {

class ScriptedPlayer {
 public:
  struct Options {
    float frameTime = 1.f / 60;
    std::string screenshotDir;  // where relative screenshot names go; empty: the working folder
  };
  explicit ScriptedPlayer(Options options) : options_(std::move(options)) {}
  ScriptedPlayer() : ScriptedPlayer(Options{}) {}

  // Runs every line; stops at the first that fails (logged with its line number). True when all ran.
  bool Run(const std::string& script);
  bool RunFile(const std::string& path);
  const std::vector<std::string>& failures() const { return failures_; }
  long framesRun() const { return frames_; }

  // The object a path names (active ones first), or null.
  static engine::GameObject* Find(const std::string& path);
  // Where a finger touches an object: its rectangle's centre on screen; a scene object's place as the main
  // camera sees it (its renderer's box centre when it has one).
  static bool ScreenPointOf(const engine::GameObject* go, engine::Vector2& out);
  // The hand a hint shows now (the newest one not being disposed), or null.
  static engine::GameObject* ShownPointer();
  // What a finger at a screen point hits first, or null.
  static engine::GameObject* FirstHit(engine::Vector2 point);

 private:
  bool RunLine(const std::string& line);
  void Frames(int n);
  void Seconds(float s);
  bool Fail(const std::string& why);
  Options options_;
  std::vector<std::string> failures_;
  long frames_ = 0;
  int lineNumber_ = 0;
};

}  // namespace App
