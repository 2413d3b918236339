// The log file of a long or chatty run stays bounded: it rotates once, keeping the newest lines.
#include "engine/io/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/World.h"

namespace {

class LogFileTest : public mvtest::WorldTest {
 protected:
  void TearDown() override {
    engine::Log::SetFile("");
    WorldTest::TearDown();
  }
  std::string Read(const std::filesystem::path& p) {
    std::stringstream s;
    s << std::ifstream(p).rdbuf();
    return s.str();
  }
};

TEST_F(LogFileTest, ALogPastItsLimitRotatesKeepingTheNewestLinesInAtMostTwoFiles) {
  const auto path = dataDir / "player.log";
  std::ofstream(path) << std::string(900, 'x') << "\n";  // a previous run's lines count too
  engine::Log::SetFile(path.string(), 1000);
  for (int i = 0; i < 100; ++i) engine::Log::Info("line " + std::to_string(i) + std::string(40, '.'));

  const std::string current = Read(path), older = Read(path.string() + ".1");
  EXPECT_LE(current.size(), 1000u);
  EXPECT_LE(older.size(), 1000u);
  EXPECT_NE(current.find("line 99."), std::string::npos);
  EXPECT_EQ(current.find("line 0."), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".2"));
  // Whole lines only, none lost at the seam between the two files.
  const std::string both = older + current;
  const size_t last = both.find("line 99.");
  const size_t before = both.find("line 98.");
  EXPECT_LT(before, last);
  EXPECT_EQ(current.front(), 'l');
}

}  // namespace
