// The game in a desktop window (SDL2, software renderer): each frame's picture shown in a streaming
// texture, and the mouse, touches, Escape (the back key), Backspace, Return and typed text fed into the one
// input feed. Resizing the window resizes the simulated screen. Only the executable links it.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/ui/ScreenProfile.h"

namespace App {

class DesktopWindow {
 public:
  // Null, with the reason logged, when there is no display or SDL cannot make a window.
  static std::unique_ptr<DesktopWindow> Open(int width, int height, const std::string& title);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // A phone's screen shown in the window: its safe area and cutouts scaled to the window's size, now and
  // after every resize.
  void Simulate(const engine::ScreenProfile& phone);
  // Feeds the waiting window events into the input feed; true when the window asked to close.
  bool PollEvents();
  // Draws the current frame and shows it.
  void Present();
  // What the window shows, read back from it, as a PNG file.
  bool WriteReadBack(const std::string& path);

 private:
  DesktopWindow() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::optional<engine::ScreenProfile> phone_;
};

}  // namespace App
