// The development log window: off unless the setting asks for it, open on start, toggled by the back-quote
// key and opened by a shake through the input feed; repeated lines counted, the oldest dropped past the
// limit, long lines cut between characters, lines from worker threads in order, and its buttons and
// window on the drawn frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/draw/FrameRenderer.h"
#include "engine/draw/Utf8.h"
#include "engine/io/Json.h"
#include "engine/io/Settings.h"
#include "engine/ui/Input.h"
#include "services/ConsoleOnScreen.h"
#include "tests/support/ScreenTest.h"

namespace {

using KelvorinSDK::ConsoleOnScreen;

// Tests get their console from Console(), log lines through the engine's log, step a frame and
// then read the entries or the shown lines.
class ConsoleOnScreenTest : public mvtest::ScreenTest {
 protected:
  // The console as a development run makes it, after its first frame.
  ConsoleOnScreen* Console(const std::string& fields = "{}") {
    // Without this setting CreateIfAsked returns null.
    engine::Settings::Set(ConsoleOnScreen::settingDevelopmentConsole, "1");
    ConsoleOnScreen* console = ConsoleOnScreen::CreateIfAsked();
    EXPECT_NE(console, nullptr);
    // EXPECT_NE does not leave the function, so a null console must be returned here before the
    // fields are read into it.
    if (!console) return nullptr;
    engine::JsonDocument doc;
    EXPECT_TRUE(engine::Json::Parse(fields, doc));
    // Read mode fills the console's fields from the JSON, and this happens before the first frame
    // so that the frame already runs with them.
    engine::FieldVisitor v(engine::FieldVisitor::Mode::Read, doc, doc.GetAllocator(), nullptr);
    console->Fields(v);
    Step();
    return console;
  }
  // Puts text and repeat count into one string, such as "tick x2", so that a single comparison
  // covers content, order and counting.
  static std::vector<std::string> Messages(const ConsoleOnScreen* c) {
    std::vector<std::string> out;
    for (const auto& log : c->Logs()) out.push_back(log.message + " x" + std::to_string(log.count));
    return out;
  }
  // Presses the middle of a box. On a screen 600 high, a box with y 0 and h 20 has its middle at
  // row 10 from the top, which becomes 600 - 1 - 10 = 589 from the bottom.
  void Press(const ConsoleOnScreen::Box& box) {
    // The layout counts from the top left; the feed's points from the lower left.
    const engine::Vector2 p(static_cast<float>(box.x + box.w / 2),
                            static_cast<float>(engine::Screen::height() - 1 - (box.y + box.h / 2)));
    // Qualified because this class's own Press hides the base one. Press and release get a frame
    // each, so the console can see both.
    ScreenTest::Press(p);
    Step();
    Release();
    Step();
  }
};

TEST_F(ConsoleOnScreenTest, ANormalRunHasNoConsoleAndADevelopmentRunOpensItOnStart) {
  EXPECT_EQ(ConsoleOnScreen::CreateIfAsked(), nullptr);
  engine::Settings::Set(ConsoleOnScreen::settingDevelopmentConsole, "0");
  EXPECT_EQ(ConsoleOnScreen::CreateIfAsked(), nullptr);
  // A refused call must not leave a console object behind either.
  EXPECT_EQ(engine::FindObjectOfType<ConsoleOnScreen>(), nullptr);
  ConsoleOnScreen* console = Console();
  ASSERT_NE(console, nullptr);
  EXPECT_EQ(ConsoleOnScreen::Current(), console);
  EXPECT_TRUE(console->IsVisible());
  // Asking again hands back the existing console and makes no second one.
  EXPECT_EQ(ConsoleOnScreen::CreateIfAsked(), console);
}

TEST_F(ConsoleOnScreenTest, TheBackQuoteTogglesTheWindowAndAShakeOpensIt) {
  ConsoleOnScreen* console = Console();
  ASSERT_TRUE(console->IsVisible());
  // The rows build on each other: key state and visibility carry over, so their order matters.
  // "held down" does nothing on purpose, to show that the toggle comes from the key going down and
  // not from its being down.
  const struct {
    const char* what;
    std::function<void()> act;
    bool visible;
  } steps[] = {
      {"back-quote", [] { engine::Input::Key(engine::KeyCode::BackQuote, true); }, false},
      {"held down", [] {}, false},
      {"released", [] { engine::Input::Key(engine::KeyCode::BackQuote, false); }, false},
      {"a gentle tilt",
       [] {
         // This vector is about 2.12 long, against 1 at rest, and must not count as a shake.
         engine::Input::Acceleration({0, 1.5f, -1.5f});
       },
       false},
      {"a shake",
       [] {
         // About 3.35 long, enough to open the window. The row after it shows that coming to rest
         // does not close it again.
         engine::Input::Acceleration({0, 3.2f, -1});
       },
       true},
      {"at rest again",
       [] {
         engine::Input::Acceleration({0, 0, -1});
       },
       true},
      {"back-quote again", [] { engine::Input::Key(engine::KeyCode::BackQuote, true); }, false},
      {"released again", [] { engine::Input::Key(engine::KeyCode::BackQuote, false); }, false},
      {"and once more", [] { engine::Input::Key(engine::KeyCode::BackQuote, true); }, true},
  };
  for (const auto& s : steps) {
    s.act();
    Step();
    EXPECT_EQ(console->IsVisible(), s.visible) << s.what;
  }
}

TEST_F(ConsoleOnScreenTest, RepeatedLinesAreCountedAndTheOldestGoPastTheLimit) {
  ConsoleOnScreen* console = Console(R"({"restrictLogCount": true, "maxLogCount": 1000})");
  // Drops whatever was logged while the console started, so that the expected list holds just the
  // lines below.
  console->Clear();
  engine::Log::Info("tick");
  engine::Log::Info("tick");
  engine::Log::Warning("tick");  // the same text at another level is another entry
  engine::Log::Info("tock");
  engine::Log::Info("tick");
  Step();
  // Only neighbours with the same text and level are merged: the first two make "tick x2", while
  // the last "tick" follows "tock" and so starts a new entry.
  EXPECT_EQ(Messages(console), (std::vector<std::string>{"tick x2", "tick x1", "tock x1", "tick x1"}));

  console->Clear();
  for (int i = 1; i <= 1001; ++i) engine::Log::Info("line " + std::to_string(i));
  Step();
  ASSERT_EQ(console->Logs().size(), 1000u);
  EXPECT_EQ(console->Logs().front().message, "line 2");
  EXPECT_EQ(console->Logs().back().message, "line 1001");
}

TEST_F(ConsoleOnScreenTest, ALongLineIsShownCutBetweenCharacters) {
  ConsoleOnScreen* console = Console();
  console->Clear();
  const std::string euro = "\xE2\x82\xAC";  // three bytes
  // 20000 characters in 20002 bytes. The part expected back is 16382 characters or 16384 bytes
  // long and ends with the whole euro sign; cutting at 16382 bytes would leave just the first of
  // its three bytes.
  const std::string line = std::string(16381, 'a') + euro + std::string(3618, 'b');
  engine::Log::Info(line);
  Step();
  const auto shown = console->ShownLines(10);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], std::string(16381, 'a') + euro);
  EXPECT_EQ(engine::DecodeUtf8(shown[0]).size(), 16382u);
}

TEST_F(ConsoleOnScreenTest, LinesWrittenOnWorkerThreadsArriveInEachThreadsOrder) {
  ConsoleOnScreen* console = Console();
  console->Clear();
  std::vector<std::thread> workers;
  for (int w = 0; w < 3; ++w)
    workers.emplace_back([w] {
      for (int i = 0; i < 300; ++i)
        engine::Log::Info("worker " + std::to_string(w) + " line " + std::to_string(i));
    });
  // With the workers joined first, their lines have been written before the frame that the checks
  // rely on.
  for (auto& t : workers) t.join();
  Step();
  // Holds the line number due next from each worker. The workers may interleave in whatever way,
  // but within one of them the numbers must run from 0 without a gap.
  std::vector<int> next(3, 0);
  int seen = 0;
  for (const auto& log : console->Logs()) {
    // Lines from elsewhere in the engine are passed over.
    if (log.message.rfind("worker ", 0) != 0) continue;
    // "worker " takes up indexes 0 to 6, so the digit is at 7; this holds while worker numbers
    // have one digit.
    const int w = log.message[7] - '0';
    EXPECT_EQ(log.message, "worker " + std::to_string(w) + " line " + std::to_string(next[w]++));
    ++seen;
  }
  // 3 workers with 300 lines each. Without this count, lines lost at the end of a worker's run
  // would go unnoticed.
  EXPECT_EQ(seen, 900);
}

TEST_F(ConsoleOnScreenTest, TheButtonsClearAndCollapseAndTheWindowIsDrawnOverTheGame) {
  ConsoleOnScreen* console = Console();
  console->Clear();
  engine::Log::Error("disk full");
  engine::Log::Error("disk full");
  engine::Log::Info("saved");
  Step();
  const auto layout = console->LayoutFor(engine::Screen::width(), engine::Screen::height());
  // Uncollapsed, an entry with count 2 is listed twice; collapsed, it becomes one line with "(2)".
  EXPECT_EQ(console->ShownLines(10), (std::vector<std::string>{"disk full", "disk full", "saved"}));
  Press(layout.collapse);
  EXPECT_TRUE(console->IsCollapsed());
  EXPECT_EQ(console->ShownLines(10), (std::vector<std::string>{"disk full (2)", "saved"}));

  // Drawn: the window's dark panel inside the margin, the game outside it; the first line in red.
  engine::RgbaImage frame = engine::FrameRenderer::RenderScreen();
  // A point 5 pixels in from the lower right corner of the window. The three channels must add up
  // to less than 180, a mean below 60.
  const engine::Rgba8 inside =
      frame.At(layout.window.x + layout.window.w - 5, layout.window.y + layout.window.h - 5);
  EXPECT_LT(inside.r + inside.g + inside.b, 3 * 60);
  // Scans the left half of the first line's rows and stops at the first pixel that is clearly red.
  bool red = false;
  for (int y = layout.lines.y; y < layout.lines.y + layout.lineHeight && !red; ++y)
    for (int x = layout.lines.x; x < layout.lines.x + layout.lines.w / 2 && !red; ++x) {
      const engine::Rgba8 p = frame.At(x, y);
      red = p.r > 150 && p.g < 120 && p.b < 120;
    }
  EXPECT_TRUE(red);

  Press(layout.clear);
  // Looks for the old message and not for an empty list, so lines logged in the meantime do no
  // harm.
  for (const auto& log : console->Logs()) EXPECT_NE(log.message, "disk full");
  // Hidden, it draws nothing and its buttons take no presses.
  console->SetVisible(false);
  engine::Log::Info("after");
  Press(layout.collapse);
  // Still collapsed from the earlier press; a button that worked while hidden would have switched
  // it back.
  EXPECT_TRUE(console->IsCollapsed());
  const engine::RgbaImage hidden = engine::FrameRenderer::RenderScreen();
  EXPECT_NE(hidden.At(layout.window.x + layout.window.w - 5, layout.window.y + layout.window.h - 5), inside);
}

}  // namespace
