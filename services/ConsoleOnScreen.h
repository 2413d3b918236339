// A log window drawn over the game for development runs: every log line, written on any thread, is queued
// under a lock and moved into the window's list on the main thread, where a line equal to the one before
// only raises that one's count. The back-quote key toggles the window and a shake of the device opens it.
// A normal run has none: the window exists only when the setting "DevelopmentConsole" is on.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/draw/RgbaImage.h"
#include "engine/ui/Input.h"
#include "services/ConcurrentQueue.h"
#include "services/Log.h"

namespace KelvorinSDK {

class ConsoleOnScreen : public engine::Behaviour {
  MV_OBJECT(ConsoleOnScreen, engine::Behaviour, "KelvorinSDK.ConsoleOnScreen")
 public:
  static constexpr const char* settingDevelopmentConsole = "DevelopmentConsole";
  static constexpr const char* objectName = "ConsoleOnScreen";

  // Makes the kept console object when the development setting is on ("1" or "true"); else nothing.
  static ConsoleOnScreen* CreateIfAsked();
  // The console that draws, if any.
  static ConsoleOnScreen* Current();

  bool IsVisible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  bool IsCollapsed() const { return collapse_; }
  void SetCollapsed(bool collapse) { collapse_ = collapse; }
  void Clear() { logs_.clear(); }
  const std::vector<Log>& Logs() const { return logs_; }

  // Where the window and its two buttons are on a screen of that size, in pixels from the top left.
  struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
  };
  struct Layout {
    Box window, title, clear, collapse, lines;
    int pixelSize = 12;
    int lineHeight = 16;
  };
  Layout LayoutFor(int width, int height) const;
  // The window over the picture; nothing while hidden.
  void Draw(engine::RgbaImage& screen) const;
  // The lines the window shows now, oldest first, as they read ("message (3)" when collapsed).
  std::vector<std::string> ShownLines(size_t maxLines) const;

  // "toggleKey", "openOnStart", "shakeToOpen", "shakeAcceleration", "restrictLogCount", "maxLogCount",
  // "margin", "windowTitle", "clearLabel", "clearTooltip", "collapseLabel", "collapseTooltip",
  // "messageColor", "warningColor", "errorColor", "showMessages", "showWarnings", "showErrors".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void MoveQueued();
  void HandlePointer();
  bool Shown(engine::LogLevel type) const;
  std::vector<std::pair<std::string, engine::LogLevel>> Visible(size_t maxLines) const;
  engine::Color ColorOf(engine::LogLevel type) const;

  engine::KeyCode toggleKey = engine::KeyCode::BackQuote;
  bool openOnStart = true;
  bool shakeToOpen = true;
  float shakeAcceleration = 3.f;
  bool restrictLogCount = false;
  int maxLogCount = 1000;
  int margin = 20;
  std::string windowTitle = "Console";
  std::string clearLabel = "Clear";
  std::string clearTooltip = "Clear the contents of the console.";
  std::string collapseLabel = "Collapse";
  std::string collapseTooltip = "Hide repeated messages.";
  engine::Color messageColor = engine::Color::White();
  engine::Color warningColor{1.f, 0.85f, 0.3f, 1.f};
  engine::Color errorColor{1.f, 0.3f, 0.3f, 1.f};
  bool showMessages = true;
  bool showWarnings = true;
  bool showErrors = true;

  // Shared with the log subscriber, which may still be running on another thread as the console goes.
  std::shared_ptr<ConcurrentQueue<Log>> queue_ = std::make_shared<ConcurrentQueue<Log>>();
  int subscription_ = -1;
  std::vector<Log> logs_;
  bool visible_ = false;
  bool collapse_ = false;
};

}  // namespace KelvorinSDK
