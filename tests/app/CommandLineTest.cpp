// The command line read strictly: a value out of range, a stray blank or an empty folder is refused with
// the reason, never turned into a run nobody asked for.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
  std::vector<const char*> args;
  std::string problem;  // empty: accepted
  long frames = 0;
  bool fast = false;
  std::string dataDir;
  bool help = false;
};

TEST(CommandLine, ReadsWhatIsAskedAndRefusesTheRestWithAReason) {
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
    std::vector<const char*> argv = {"mirthvale"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::string joined;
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
      EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << problem;
    }
    EXPECT_EQ(line.help, c.help);
  }
}

}  // namespace
