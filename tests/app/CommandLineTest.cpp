// The command line read strictly: a value out of range, a stray blank or an empty folder is refused with
// the reason, never turned into a run nobody asked for.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <optional>

#include <string>
#include <vector>

#include "engine/io/Log.h"
#include "engine/io/Settings.h"
#include "engine/ui/Screen.h"

namespace {

// One row of the table: the arguments after the program name and what Parse should make of them.
// The defaults let a refused row stop at its message, since frames, fast and dataDir are compared
// for accepted rows alone.
struct Case {
  std::vector<const char*> args;
  // For a refused row this is the start of the expected message, not necessarily all of it.
  std::string problem;  // empty: accepted
  long frames = 0;
  bool fast = false;
  std::string dataDir;
  bool help = false;
};

TEST(CommandLine, ReadsWhatIsAskedAndRefusesTheRestWithAReason) {
  // The number rows sit on both sides of the limits: 1 and 2147483647 pass, 0 and 2147483648 do
  // not. The last row expects help to be noted even though an unknown argument comes before it.
  const std::vector<Case> cases = {
      {{}, "", 0},
      {{"--frames", "600"}, "", 600},
      {{"--frames", "2147483647", "--fast"}, "", 2147483647, true},
      {{"--data-dir", "/tmp/x", "--frames", "1"}, "", 1, false, "/tmp/x"},
      {{"--frames", "99999999999999999999"}, "--frames takes a whole number from 1 to 2147483647"},
      {{"--frames", "2147483648"}, "--frames takes a whole number"},
      {{"--frames", " 5"}, "--frames takes a whole number"},
      {{"--frames", "+5"}, "--frames takes a whole number"},
      {{"--frames", "5 "}, "--frames takes a whole number"},
      {{"--frames", "0"}, "--frames takes a whole number"},
      {{"--frames", "-3"}, "--frames takes a whole number"},
      {{"--frames"}, "--frames needs a value"},
      {{"--data-dir", ""}, "--data-dir needs a folder"},
      {{"--data-dir"}, "--data-dir needs a value"},
      {{"--frame", "5"}, "unknown argument --frame"},
      {{"--help"}, "", 0, false, "", true},
      {{"--bogus", "-h"}, "unknown argument --bogus", 0, false, "", true},
  };
  for (const Case& c : cases) {
    // Parse gets a full argv, with the program name first; the row with no arguments shows that
    // this name is not taken for an unknown argument.
    std::vector<const char*> argv = {"mirthvale"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::string joined;
    // Brackets make blanks and empty arguments visible in a failure: "--frames" with " 5" is
    // traced as [--frames][ 5].
    for (const char* a : c.args) joined += std::string("[") + a + "]";
    SCOPED_TRACE(joined);
    App::CommandLine line;
    const std::string problem = App::CommandLine::Parse(static_cast<int>(argv.size()), argv.data(), line);
    if (c.problem.empty()) {
      EXPECT_EQ(problem, "");
      EXPECT_EQ(line.frames, c.frames);
      EXPECT_EQ(line.fast, c.fast);
      EXPECT_EQ(line.dataDir, c.dataDir);
    } else {
      // With a start position of 0, rfind can match at the very beginning or not at all, so a
      // result of 0 means "starts with". The shorter "--frames takes a whole number" thus also
      // fits the message that goes on to name the range.
      EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << problem;
    }
    // Checked outside the branches because help may be set on a refused line too.
    EXPECT_EQ(line.help, c.help);
  }
}

// A phone's screen from --screen or the setting "Screen": its size, safe area and cutouts, or the reason it
// is refused. A bad --screen stops the run; a bad setting is logged and the plain screen kept.
TEST(CommandLine, APhonesScreenFromTheCommandLineOrTheSetting) {
  struct ScreenCase {
    const char* text;
    std::string problem;  // empty: accepted
    int width = 0, height = 0;
    size_t cutouts = 0;
  };
  // Accepted cutouts may touch the screen's edge: 2250 + 90 = 2340 is exactly the height of the
  // second row. A safe area 1081 wide on a 1080 screen is one pixel too much and is refused.
  const std::vector<ScreenCase> cases = {
      {"1080x2340", "", 1080, 2340},
      {"1080x2340,safe=0:60:1080:2190,cutout=440:2250:200:90", "", 1080, 2340, 1},
      {"540x1170,cutout=0:1120:60:50,cutout=480:1120:60:50", "", 540, 1170, 2},
      {"1080", "--screen: the screen takes WIDTHxHEIGHT first"},
      {"0x1920", "--screen: the screen takes WIDTHxHEIGHT first"},
      {"99999x1920", "--screen: the screen takes WIDTHxHEIGHT first"},
      {"1080x1920,safe=0:0:1080", "--screen: safe takes X:Y:W:H in whole pixels"},
      {"1080x1920,safe=0:0:1080:1920:5", "--screen: safe takes X:Y:W:H in whole pixels"},
      {"1080x1920,safe=-1:0:1080:1920", "--screen: safe takes X:Y:W:H in whole pixels"},
      {"1080x1920,safe=0:0:1081:1920", "--screen: safe goes beyond the 1080x1920 screen"},
      {"1080x1920,cutout=10:10:0:5", "--screen: cutout needs a width and a height of at least 1"},
      {"1080x1920,safe=0:0:10:10,safe=0:0:10:10", "--screen: the screen has one safe area"},
      {"1080x1920,notch=1:1:1:1", "--screen: unknown screen part \"notch=1:1:1:1\""},
      {"1080x1920,", "--screen: unknown screen part \"\""},
  };
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.text);
    const char* argv[] = {"mirthvale", "--screen", c.text};
    App::CommandLine line;
    const std::string problem = App::CommandLine::Parse(3, argv, line);
    if (!c.problem.empty()) {
      EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << problem;
      // A refused value must not stay behind in the parsed line.
      EXPECT_EQ(line.screen, "");
      continue;
    }
    ASSERT_EQ(problem, "");
    std::optional<engine::ScreenProfile> phone = line.ScreenToSimulate();
    ASSERT_TRUE(phone.has_value());
    // Apply changes the process-wide Screen, which the following checks read.
    phone->Apply();
    EXPECT_EQ(engine::Screen::width(), c.width);
    EXPECT_EQ(engine::Screen::height(), c.height);
    EXPECT_EQ(engine::Screen::cutouts().size(), c.cutouts);
  }
  // Reads the screen left by the last accepted row, since refused rows skip Apply. That is the
  // 540x1170 phone with two cutouts; an accepted row added after it would change what is checked
  // here.
  EXPECT_EQ(engine::Screen::cutouts()[1].x, 480);
  // The safe area as given, and scaled with the phone into a window of half its size.
  const char* argv[] = {"mirthvale", "--screen", "1080x2340,safe=0:60:1080:2190,cutout=440:2250:200:90"};
  App::CommandLine line;
  ASSERT_EQ(App::CommandLine::Parse(3, argv, line), "");
  // Both sides are halved, and so is each rectangle: the safe area 0:60:1080:2190 becomes
  // 0:30:540:1095, and the cutout 440:2250:200:90 becomes 220:1125:100:45.
  line.ScreenToSimulate()->ScaledTo(540, 1170).Apply();
  EXPECT_EQ(engine::Screen::safeArea(), (engine::Rect{0, 30, 540, 1095}));
  EXPECT_EQ(engine::Screen::cutouts().at(0), (engine::Rect{220, 1125, 100, 45}));

  // Without --screen the setting speaks; a malformed one is logged and gives no phone.
  engine::Log::StartCapture();
  engine::Settings::Set("Screen", "720x1600,cutout=320:1560:80:40");
  // A default CommandLine carries no --screen text, which leaves the choice to the setting.
  EXPECT_EQ(App::CommandLine{}.ScreenToSimulate()->width, 720);
  // The cutout now ends at 1590 + 40 = 1630, beyond the height of 1600; the one before ended
  // exactly at 1600.
  engine::Settings::Set("Screen", "720x1600,cutout=320:1590:80:40");
  EXPECT_FALSE(App::CommandLine{}.ScreenToSimulate().has_value());
  EXPECT_EQ(engine::Log::CountCaptured(engine::LogLevel::Error, "cutout goes beyond the 720x1600 screen"), 1);
  engine::Settings::Set("Screen", "");
  EXPECT_FALSE(App::CommandLine{}.ScreenToSimulate().has_value());
  // Settings, log capture and screen outlast this test, so they are reset for the tests that
  // follow in the same process.
  engine::Settings::Clear();
  engine::Log::StopCapture();
  engine::Screen::SetResolution(1080, 1920);
}

}  // namespace
