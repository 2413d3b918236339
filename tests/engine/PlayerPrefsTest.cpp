#include "engine/io/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "tests/support/TempDir.h"

namespace {

using engine::Files;
using engine::Log;
using engine::LogLevel;
using engine::PlayerPrefs;

using mvtest::TempDir;

std::optional<std::string> Get(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class PlayerPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerPrefs::Close();
    Files::SetDataPath(dir_ / "data");  // not created yet: first use must create it
    Log::StartCapture();
  }
  void TearDown() override {
    PlayerPrefs::Close();
    Log::StopCapture();
    Files::SetDataPath("");
  }
  // What the next run would see.
  static void Reopen() { PlayerPrefs::Close(); }

  TempDir dir_;
};

TEST_F(PlayerPrefsTest, ValuesKeepTheirTypeAcrossReopen) {
  const std::string withNul("a\0b", 3);
  PlayerPrefs::SetInt("int", INT_MIN);
  PlayerPrefs::SetInt("big", INT_MAX);
  PlayerPrefs::SetFloat("float", 0.1f);  // not exact as a double: must come back as the same float
  PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  PlayerPrefs::SetFloat("inf", -std::numeric_limits<float>::infinity());
  PlayerPrefs::SetString("text", "Grüße, 塔");
  PlayerPrefs::SetString("nul", withNul);
  PlayerPrefs::SetString("empty", "");
  PlayerPrefs::SetInt("retyped", 5);
  PlayerPrefs::SetString("retyped", "five");  // a new type replaces the old value

  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "this run" : "after reopening");
    EXPECT_EQ(PlayerPrefs::GetInt("int"), INT_MIN);
    EXPECT_EQ(PlayerPrefs::GetInt("big"), INT_MAX);
    EXPECT_EQ(PlayerPrefs::GetFloat("float"), 0.1f);
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
    EXPECT_EQ(PlayerPrefs::GetFloat("inf"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(PlayerPrefs::GetString("text"), "Grüße, 塔");
    EXPECT_EQ(PlayerPrefs::GetString("nul"), withNul);
    EXPECT_EQ(PlayerPrefs::GetString("empty", "default"), "");
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
    EXPECT_EQ(PlayerPrefs::GetString("retyped"), "five");

    // Read as another type: the default, and the stored value is untouched.
    EXPECT_EQ(PlayerPrefs::GetFloat("int", 2.5f), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetString("int", "dflt"), "dflt");
    EXPECT_EQ(PlayerPrefs::GetInt("float", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("text", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetInt("retyped", 9), 9);
    EXPECT_EQ(PlayerPrefs::GetInt("absent", 3), 3);
    Reopen();
  }
  EXPECT_EQ(Log::CountCaptured(LogLevel::Error, ""), 0);
}

TEST_F(PlayerPrefsTest, DeletionsLastAcrossReopen) {
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetInt("b", 2);
  PlayerPrefs::DeleteKey("a");
  PlayerPrefs::DeleteKey("never set");
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  Reopen();
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_EQ(PlayerPrefs::GetInt("a", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);

  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
  PlayerPrefs::SetString("after", "x");  // the store still works after a DeleteAll
  Reopen();
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
  EXPECT_EQ(PlayerPrefs::GetString("after"), "x");
}

// A reset of the game's own preferences: the named keys stay with their values and types, every other goes,
// also when the deletion first fails on a locked file and Save replays it.
TEST_F(PlayerPrefsTest, DeletingAllButSomeKeysKeepsExactlyThoseAcrossReopen) {
  for (bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "the file locked by another copy" : "the file free");
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetString("User::DeviceId", "device-1");
    PlayerPrefs::SetInt("') OR 1=1; --", 7);  // kept, and looks like SQL
    PlayerPrefs::SetString("Progress", "gone");
    PlayerPrefs::SetInt("Vibrator", 1);
    sqlite3* other = nullptr;
    if (locked) {
      ASSERT_EQ(sqlite3_open((dir_ / "data/prefs.sqlite").c_str(), &other), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    PlayerPrefs::DeleteAllExcept({"User::DeviceId", "') OR 1=1; --", "never set"});
    EXPECT_FALSE(PlayerPrefs::HasKey("Progress"));
    EXPECT_FALSE(PlayerPrefs::HasKey("never set"));
    if (other) {
      sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(other);
      PlayerPrefs::Save();
    }
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetString("User::DeviceId"), "device-1");
    EXPECT_EQ(PlayerPrefs::GetInt("') OR 1=1; --"), 7);
    EXPECT_FALSE(PlayerPrefs::HasKey("Progress"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Vibrator"));
    EXPECT_FALSE(PlayerPrefs::HasKey("never set"));
  }
}

TEST_F(PlayerPrefsTest, KeysAndValuesThatLookLikeSqlAreData) {
  const std::string keys[] = {
      "'; DROP TABLE prefs; --", "Robert\"); DELETE FROM prefs; --", "?1", "key'with'quotes", "%", "_"};
  PlayerPrefs::SetInt("canary", 42);
  int i = 0;
  for (const std::string& key : keys) PlayerPrefs::SetString(key, key + " = " + std::to_string(i++));
  PlayerPrefs::DeleteKey("%");  // removes that one key, not a pattern's worth
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetInt("canary"), 42);
  i = 0;
  for (const std::string& key : keys) {
    std::string expected = key == "%" ? "" : key + " = " + std::to_string(i);
    EXPECT_EQ(PlayerPrefs::GetString(key), expected) << key;
    ++i;
  }
}

// The child sets values and dies without closing anything, as a crash would.
TEST_F(PlayerPrefsTest, AValueSurvivesTheProcessDying) {
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PlayerPrefs::SetInt("saved", 11);
    PlayerPrefs::Save();
    PlayerPrefs::SetString("set after the save", "also kept");
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(PlayerPrefs::GetInt("saved"), 11);
  EXPECT_EQ(PlayerPrefs::GetString("set after the save"), "also kept");
}

// A store that cannot be used logs once and works in memory for the run, and the file stays as it was.
TEST_F(PlayerPrefsTest, AnUnusableStoreFallsBackToMemory) {
  struct Case {
    const char* name;
    std::string garbage;  // written where the database or the data folder should be
    bool inPlaceOfFolder;
  };
  const Case cases[] = {
      {"garbage bytes", std::string(4096, '\x5a') + "not a database", false},
      {"truncated header", "SQLite format 3", false},
      {"data folder is a file", "a file, not a folder", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string blocked = c.inPlaceOfFolder ? dir / "data" : dir / "prefs.sqlite";
    Files::SetDataPath(dir.path() + (c.inPlaceOfFolder ? "/data" : ""));
    std::ofstream(blocked, std::ios::binary) << c.garbage;
    Log::ClearCaptured();

    PlayerPrefs::SetInt("gold", 5);
    PlayerPrefs::SetString("name", "Ada");
    EXPECT_EQ(PlayerPrefs::GetInt("gold"), 5);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Ada");
    EXPECT_TRUE(PlayerPrefs::HasKey("gold"));
    PlayerPrefs::DeleteKey("gold");
    EXPECT_FALSE(PlayerPrefs::HasKey("gold"));
    PlayerPrefs::Save();
    EXPECT_EQ(Log::CountCaptured(LogLevel::Error, "PlayerPrefs: cannot open"), 1);
    EXPECT_EQ(Log::CountCaptured(LogLevel::Error, ""), 1) << "one line, not one per call";

    PlayerPrefs::Close();
    EXPECT_EQ(Get(blocked), c.garbage) << "what was on disk must not be overwritten";
  }
}

// Another connection holds the write lock, so writes fail for a while: the values stay in memory and the
// next Save stores them, deletions included, without touching a row of a kind this version cannot read.
TEST_F(PlayerPrefsTest, ChangesThatFailedToStoreAreWrittenBySave) {
  PlayerPrefs::SetInt("kept", 1);
  PlayerPrefs::SetInt("deleted while locked", 2);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir_ / "data/prefs.sqlite").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "INSERT INTO prefs VALUES ('from a newer version', 9, x'00')", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  PlayerPrefs::SetInt("set while locked", 3);
  PlayerPrefs::DeleteKey("deleted while locked");
  EXPECT_EQ(PlayerPrefs::GetInt("set while locked"), 3);
  EXPECT_FALSE(PlayerPrefs::HasKey("deleted while locked"));
  EXPECT_EQ(Log::CountCaptured(LogLevel::Error, "PlayerPrefs: cannot store"), 1)
      << "once, not per failed write";

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  PlayerPrefs::Save();
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetInt("kept"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("set while locked"), 3);
  EXPECT_FALSE(PlayerPrefs::HasKey("deleted while locked"));
  EXPECT_FALSE(PlayerPrefs::HasKey("from a newer version"));
  EXPECT_EQ(Log::CountCaptured(LogLevel::Warning, "ignoring unreadable value of \"from a newer version\""), 1)
      << "the row must still be in the file";
  EXPECT_EQ(Log::CountCaptured(LogLevel::Error, ""), 1);
}

// Damage past the header: the file opens, and only a check of its pages finds the fault.
TEST_F(PlayerPrefsTest, ADamagedDatabaseIsLeftAsItIs) {
  for (int i = 0; i < 300; ++i) PlayerPrefs::SetString("row" + std::to_string(i), std::string(100, 'v'));
  PlayerPrefs::Close();
  const std::string file = dir_ / "data/prefs.sqlite";
  {
    std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(4096 * 3 + 16);
    f << std::string(400, '\xde');
  }
  const std::optional<std::string> damaged = Get(file);

  PlayerPrefs::SetInt("gold", 5);
  EXPECT_EQ(PlayerPrefs::GetInt("gold"), 5);
  EXPECT_EQ(Log::CountCaptured(LogLevel::Error, "damaged"), 1);
  PlayerPrefs::Close();
  EXPECT_EQ(Get(file), damaged);
}

}  // namespace
