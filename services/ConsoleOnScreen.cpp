/*
 * Collects log entries and paints them over the frame as a window with a title bar and two
 * buttons. The subscriber made in OnEnable puts entries into queue_; Update drains that queue into
 * logs_, then handles the toggle key, the shake and the presses. Drawing runs apart from this:
 * Awake registers one overlay function that looks up the current console and calls Draw, which
 * reads logs_ through Visible. Draw and HandlePointer both take their geometry from LayoutFor, so
 * a change to the layout moves the painted buttons and their hit areas together.
 */
#include "services/ConsoleOnScreen.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/draw/FontFace.h"
#include "engine/draw/FrameRenderer.h"
#include "engine/draw/Utf8.h"
#include "engine/io/Settings.h"
#include "engine/ui/Screen.h"

namespace KelvorinSDK {

namespace {
engine::Ref<ConsoleOnScreen>& current() {
  static engine::Ref<ConsoleOnScreen> console;
  return console;
}

// The fourth number is the alpha: 224 of 255 lets a little of the game show through the window,
// while the bars and buttons cover it fully.
constexpr engine::Rgba8 kWindow{16, 18, 24, 224};
constexpr engine::Rgba8 kTitle{44, 54, 71, 255};
constexpr engine::Rgba8 kButton{70, 84, 108, 255};
constexpr engine::Rgba8 kButtonOn{110, 140, 190, 255};
constexpr engine::Rgba8 kLabel{235, 235, 240, 255};

// The loops are clipped to the image, so a box partly outside draws just the overlap: x = -5 with
// w = 20 fills columns 0 to 14.
void FillBox(engine::RgbaImage& screen, const ConsoleOnScreen::Box& box, engine::Rgba8 colour) {
  for (int y = std::max(0, box.y); y < std::min(screen.height(), box.y + box.h); ++y)
    for (int x = std::max(0, box.x); x < std::min(screen.width(), box.x + box.w); ++x)
      screen.Blend(x, y, colour);
}

// One line of text from `x` with its baseline at `y`, cut where it would pass `right`.
void DrawText(engine::RgbaImage& screen, const engine::FontFace& face, const std::string& text, int x, int y,
              int right, int pixelSize, engine::Rgba8 colour) {
  // The pen stays fractional and is rounded per glyph, so rounding errors don't add up: advances
  // of 8.8 from 0 put the glyphs at 0, 9, 18 and 26.
  float pen = static_cast<float>(x);
  for (char32_t c : engine::DecodeUtf8(text)) {
    const float advance = face.Advance(c) * static_cast<float>(pixelSize);
    // Stops at the first character that doesn't fit, even if a narrower one follows, so a cut text
    // is a prefix of the whole.
    if (pen + advance > static_cast<float>(right)) break;
    const engine::GlyphBitmap glyph = face.Render(c, pixelSize);
    const int left = static_cast<int>(std::lround(pen)) + glyph.left;
    const int top = y - glyph.top;
    for (int row = 0; row < glyph.height; ++row)
      for (int col = 0; col < glyph.width; ++col) {
        // The glyph's coverage takes the place of the colour's alpha, so the alpha of `colour` has
        // no effect on text.
        const uint8_t cover = glyph.coverage[static_cast<size_t>(row) * glyph.width + col];
        if (cover) screen.Blend(left + col, top + row, {colour.r, colour.g, colour.b, cover});
      }
    pen += advance;
  }
}

// Matches exact spellings: "TRUE" or "1 " counts as off.
bool IsOn(const std::string& value) { return value == "1" || value == "true" || value == "True"; }

// The first line of an entry's message, as the window has room for one line per entry.
std::string FirstLine(const Log& log) {
  std::string text = log.GetTruncatedMessage();
  const size_t end = text.find('\n');
  return end == std::string::npos ? text : text.substr(0, end);
}
}  // namespace

ConsoleOnScreen* ConsoleOnScreen::CreateIfAsked() {
  const auto setting = engine::Settings::Find(settingDevelopmentConsole);
  if (!setting || !IsOn(*setting)) return nullptr;
  // A repeated call returns the current console and makes no second object.
  if (ConsoleOnScreen* existing = current().get()) return existing;
  engine::GameObject* go = engine::GameObject::Create(objectName);
  return go->AddComponent<ConsoleOnScreen>();
}

ConsoleOnScreen* ConsoleOnScreen::Current() { return current().get(); }

void ConsoleOnScreen::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("toggleKey", toggleKey)("openOnStart", openOnStart)("shakeToOpen", shakeToOpen)(
      "shakeAcceleration", shakeAcceleration)("restrictLogCount", restrictLogCount)(
      "maxLogCount", maxLogCount)("margin", margin)("windowTitle", windowTitle)("clearLabel", clearLabel)(
      "clearTooltip", clearTooltip)("collapseLabel", collapseLabel)("collapseTooltip", collapseTooltip)(
      "messageColor", messageColor)("warningColor", warningColor)("errorColor", errorColor)(
      "showMessages", showMessages)("showWarnings", showWarnings)("showErrors", showErrors);
}

void ConsoleOnScreen::Awake() {
  // The static makes the registration happen once per process, however many consoles wake. The
  // function asks Current() on each call and holds no console itself, so it draws nothing after
  // the console is gone.
  static const bool overlay = [] {
    engine::FrameRenderer::SetOverlay("ConsoleOnScreen", [](engine::RgbaImage& screen) {
      if (ConsoleOnScreen* console = Current()) console->Draw(screen);
    });
    return true;
  }();
  (void)overlay;
  // The first console to wake becomes the one that draws; a later one leaves it in place.
  if (!current()) current() = this;
  transform()->SetParent(nullptr);
  engine::DontDestroyOnLoad(gameObject());
}

void ConsoleOnScreen::Start() {
  if (openOnStart) visible_ = true;
}

void ConsoleOnScreen::OnEnable() {
  // A subscription number of 0 or more means subscribed; without this check a second enable would
  // queue each line twice.
  if (subscription_ >= 0) return;
  std::shared_ptr<ConcurrentQueue<Log>> queue = queue_;
  // Captures the queue and not `this`, so the callback touches no member of the console. Log here
  // is this namespace's entry type; engine::Log is the logger.
  subscription_ = engine::Log::Subscribe([queue](const engine::LogLine& line) {
    Log entry;
    entry.message = line.text;
    entry.type = line.level;
    queue->Enqueue(std::move(entry));
  });
}

void ConsoleOnScreen::OnDisable() {
  if (subscription_ < 0) return;
  engine::Log::Unsubscribe(subscription_);
  subscription_ = -1;
}

void ConsoleOnScreen::OnDestroy() {
  // Another console's end must not unset the one that draws.
  if (current().get() == this) current().reset();
}

void ConsoleOnScreen::MoveQueued() {
  Log entry;
  while (queue_->TryDequeue(entry)) {
    // Only neighbours are merged: A, A, B, A becomes three entries with the counts 2, 1 and 1. The
    // count stops at INT32_MAX, as going past it would overflow.
    if (!logs_.empty() && logs_.back().Equals(entry)) {
      if (logs_.back().count < INT32_MAX) ++logs_.back().count;
      continue;
    }
    logs_.push_back(std::move(entry));
  }
  if (restrictLogCount) {
    // The cap counts entries, not their repeats, and the oldest go first: 1003 entries with a cap
    // of 1000 lose the first 3. A cap of 0 or less empties the list.
    const size_t cap = static_cast<size_t>(std::max(0, maxLogCount));
    if (logs_.size() > cap) logs_.erase(logs_.begin(), logs_.end() - static_cast<long>(cap));
  }
}

void ConsoleOnScreen::Update() {
  // Runs while the window is hidden too, so the queue doesn't pile up. Being first, it also lets a
  // press on Clear remove the entries that came in this frame.
  MoveQueued();
  if (engine::Input::GetKeyDown(toggleKey)) visible_ = !visible_;
  if (shakeToOpen) {
    const engine::Vector3 a = engine::Input::acceleration();
    // Squares are compared, which saves the root: with the default 3 the limit is 9, so (0, 0, 1)
    // gives 1 and does nothing, while (2, 2, 1) gives 9 and opens. A shake never closes the
    // window.
    const double magnitudeSquared = double(a.x) * a.x + double(a.y) * a.y + double(a.z) * a.z;
    if (magnitudeSquared >= double(shakeAcceleration) * shakeAcceleration) visible_ = true;
  }
  if (visible_) HandlePointer();
}

void ConsoleOnScreen::HandlePointer() {
  // Screen points count from the lower left; the layout from the top left.
  std::vector<engine::Vector2> presses;
  for (const engine::Touch& t : engine::Input::touches())
    if (t.phase == engine::TouchPhase::Began) presses.push_back(t.position);
  if (engine::Input::GetMouseButtonDown(0)) presses.push_back(engine::Input::mousePosition());
  const int height = engine::Screen::height();
  const Layout layout = LayoutFor(engine::Screen::width(), height);
  for (const engine::Vector2& p : presses) {
    // Turns the point upside down: on a screen 720 high, y = 650 becomes 69, which lies in the
    // button row that starts at 68.
    const int x = static_cast<int>(p.x), y = height - 1 - static_cast<int>(p.y);
    if (layout.clear.Contains(x, y)) Clear();
    if (layout.collapse.Contains(x, y)) collapse_ = !collapse_;
  }
}

bool ConsoleOnScreen::Shown(engine::LogLevel type) const {
  switch (type) {
    case engine::LogLevel::Info:
      return showMessages;
    case engine::LogLevel::Warning:
      return showWarnings;
    case engine::LogLevel::Error:
      return showErrors;
  }
  return true;
}

engine::Color ConsoleOnScreen::ColorOf(engine::LogLevel type) const {
  switch (type) {
    case engine::LogLevel::Info:
      return messageColor;
    case engine::LogLevel::Warning:
      return warningColor;
    case engine::LogLevel::Error:
      return errorColor;
  }
  return messageColor;
}

ConsoleOnScreen::Layout ConsoleOnScreen::LayoutFor(int width, int height) const {
  Layout l;
  // The margin is at most a quarter of the shorter side, so it can't use up the window; the inner
  // max keeps clamp's upper bound from going below 0. With 1280 x 720 and margin 20: text 16, line
  // height 20, bar 40, window (20, 20, 1240, 680), Clear (28, 68, 112, 40), Collapse (148, 68,
  // 112, 40), lines (28, 116, 1224, 576).
  const int m = std::clamp(margin, 0, std::max(0, std::min(width, height) / 4));
  l.pixelSize = std::max(12, std::min(width, height) / 45);
  l.lineHeight = l.pixelSize * 5 / 4;
  const int bar = l.lineHeight * 2;
  l.window = {m, m, std::max(0, width - 2 * m), std::max(0, height - 2 * m)};
  l.title = {l.window.x, l.window.y, l.window.w, bar};
  const int buttonWidth = l.pixelSize * 7;
  l.clear = {l.window.x + l.pixelSize / 2, l.window.y + bar + l.pixelSize / 2, buttonWidth, bar};
  l.collapse = {l.clear.x + buttonWidth + l.pixelSize / 2, l.clear.y, buttonWidth, bar};
  const int linesTop = l.clear.y + bar + l.pixelSize / 2;
  l.lines = {l.window.x + l.pixelSize / 2, linesTop, std::max(0, l.window.w - l.pixelSize),
             std::max(0, l.window.y + l.window.h - linesTop - l.pixelSize / 2)};
  return l;
}

std::vector<std::pair<std::string, engine::LogLevel>> ConsoleOnScreen::Visible(size_t maxLines) const {
  std::vector<std::pair<std::string, engine::LogLevel>> shown;
  // Walks from the newest entry back, so that the limit drops the oldest lines; the reverse at the
  // end restores reading order.
  for (auto it = logs_.rbegin(); it != logs_.rend() && shown.size() < maxLines; ++it) {
    if (!Shown(it->type)) continue;
    const std::string text = FirstLine(*it);
    if (collapse_) {
      shown.emplace_back(it->count > 1 ? text + " (" + std::to_string(it->count) + ")" : text, it->type);
      continue;
    }
    // Uncollapsed, an entry is written out once per repeat. The size check matters inside this
    // loop too, as a count can be huge: count 3 with room for 2 gives two lines.
    for (int i = 0; i < it->count && shown.size() < maxLines; ++i) shown.emplace_back(text, it->type);
  }
  std::reverse(shown.begin(), shown.end());
  return shown;
}

std::vector<std::string> ConsoleOnScreen::ShownLines(size_t maxLines) const {
  std::vector<std::string> lines;
  for (auto& [text, type] : Visible(maxLines)) lines.push_back(text);
  return lines;
}

void ConsoleOnScreen::Draw(engine::RgbaImage& screen) const {
  if (!visible_ || screen.empty()) return;
  const Layout l = LayoutFor(screen.width(), screen.height());
  FillBox(screen, l.window, kWindow);
  FillBox(screen, l.title, kTitle);
  FillBox(screen, l.clear, kButton);
  FillBox(screen, l.collapse, collapse_ ? kButtonOn : kButton);
  const engine::FontPair* font = engine::FontFiles::Default();
  // Without a font the boxes are still drawn, just with no text.
  if (!font) return;
  const engine::FontFace& face = font->Face(false);
  // Centres a text of pixelSize in a bar: for 16 in 40 the baseline lies 28 below the top. The
  // buttons are as high as the title, so all three share it.
  const int baseline = l.pixelSize + (l.title.h - l.pixelSize) / 2;
  DrawText(screen, face, windowTitle, l.title.x + l.pixelSize / 2, l.title.y + baseline,
           l.title.x + l.title.w, l.pixelSize, kLabel);
  DrawText(screen, face, clearLabel, l.clear.x + l.pixelSize / 2, l.clear.y + baseline, l.clear.x + l.clear.w,
           l.pixelSize, kLabel);
  DrawText(screen, face, collapseLabel, l.collapse.x + l.pixelSize / 2, l.collapse.y + baseline,
           l.collapse.x + l.collapse.w, l.pixelSize, kLabel);
  // The newest lines at the bottom; each in its entry's colour.
  const size_t room = static_cast<size_t>(std::max(0, l.lines.h / std::max(1, l.lineHeight)));
  // A lines box 576 high with a line height of 20 has room for 28 lines.
  const auto shown = Visible(room);
  int y = l.lines.y + l.pixelSize;
  for (const auto& [text, type] : shown) {
    DrawText(screen, face, text, l.lines.x, y, l.lines.x + l.lines.w, l.pixelSize,
             engine::Rgba8::From(ColorOf(type)));
    y += l.lineHeight;
  }
}

}  // namespace KelvorinSDK
