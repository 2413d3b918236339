// The one input feed: touches by finger id, the mouse, the scroll wheel, keys, typed text and the device's
// acceleration. Whoever
// produces input (the app's window, the scripted player, a test) queues events here; they apply at the
// start of the next frame, right after the time step, and game code reads the state during the frame.
// Two events of the same finger, button or key wait for separate frames, so a press and a release queued
// together still make one frame with the press and the next with the release.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class KeyCode { None = 0, Backspace = 8, Tab = 9, Return = 13, Escape = 27, Space = 32, BackQuote = 96 };
enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  // --- The feed
  static void TouchDown(int fingerId, Vector2 position);
  static void TouchMove(int fingerId, Vector2 position);
  static void TouchUp(int fingerId, Vector2 position);
  static void TouchCancel(int fingerId);
  static void MouseMove(Vector2 position);
  static void MouseButton(int button, bool down);
  static void Scroll(Vector2 delta);
  static void Key(KeyCode key, bool down);
  static void TypeText(std::string text);
  // The device's acceleration in g; it holds until the next reading (a device at rest reads (0, 0, -1)).
  static void Acceleration(Vector3 value);
  // Events queued and not yet applied.
  static size_t pending();

  // --- The frame's state
  static int touchCount();
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
  static bool mousePresent();
  static Vector2 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector2 mouseScrollDelta();
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  // Text typed this frame.
  static const std::string& inputString();
  static Vector3 acceleration();
  // Seconds since start-up (unscaled) of the last applied event; 0 before any.
  static double lastInputTime();

  // Applies the queue for this frame (the frame loop calls it).
  static void Apply();
};

}  // namespace engine
