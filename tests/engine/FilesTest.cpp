/*
 * Exercises the file layer in a temporary folder: whole-file reads and writes, replacement with a
 * backup, listing, dates, folders, path joining and the default data path. Failures are real ones,
 * such as a missing folder or a full device, or come from an injected write fault. That fault, the
 * log capture and the data path are set through static calls and outlive a single test, so they
 * have to be put back. Replace gets the closest attention: the tests check its end state, what a
 * concurrent reader sees meanwhile, and that a failure leaves source, destination and backup
 * alone.
 */
#include "engine/io/Files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/Log.h"
#include "tests/support/TempDir.h"

namespace {

using engine::FileError;
using engine::FileResult;
using engine::Files;
using engine::Log;

using mvtest::TempDir;

// Set-up and checks go through the standard library, not through the class under test.
void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Gives no value when the file cannot be opened, so a missing file stays distinct from an empty
// one.
std::optional<std::string> Get(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  // Inserting an empty buffer sets the fail bit on `out`, but str() still returns the empty text,
  // so an empty file reads back as "".
  out << in.rdbuf();
  return out.str();
}

// Folder listings come in no guaranteed order, so both sides of a comparison are sorted.
std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::StartCapture(); }
  void TearDown() override {
    // Cleared here because a failed ASSERT leaves the test body early, and the fault may refer to
    // that test's locals, which are gone by now.
    Files::SetWriteFault(nullptr);
    Log::StopCapture();
  }
  // GoogleTest builds a new fixture object for each test, so no test sees another's files.
  TempDir dir_;
};

TEST_F(FilesTest, WriteAndReadKeepTheBytesAsTheyAre) {
  // The length is given because a plain C string would end at the zero byte after three
  // characters; all 11 bytes matter.
  std::string binary("nul\0cr\r\nff\xff", 11);
  std::string big(200 * 1024 + 7, 'x');  // more than one read's worth
  // Marks every 997th byte with the low eight bits of its index (byte 997 gets 229), so a lost,
  // repeated or swapped chunk does not pass as just another run of x.
  for (size_t i = 0; i < big.size(); i += 997) big[i] = static_cast<char>(i);
  // All three go to the same path. The empty text comes last, over the big one, so the write must
  // also truncate to nothing.
  for (const std::string& text : {binary, big, std::string()}) {
    const std::string path = dir_ / "data.bin";
    ASSERT_TRUE(Files::WriteAllText(path, text).Ok());
    EXPECT_EQ(Get(path), text);
    EXPECT_EQ(Files::ReadAllText(path), text);
  }
  // A shorter write truncates what was there.
  ASSERT_TRUE(Files::WriteAllText(dir_ / "data.bin", "ab").Ok());
  EXPECT_EQ(Get(dir_ / "data.bin"), "ab");

  EXPECT_EQ(Files::ReadAllText(dir_ / "missing"), std::nullopt);
  EXPECT_EQ(Log::CountCaptured("missing"), 0) << "a missing file is an ordinary answer, not a warning";
  EXPECT_EQ(Files::ReadAllText(dir_.path()), std::nullopt);  // a folder cannot be read as a file
  // The missing file's path also contains this folder's name, so a count of exactly one covers
  // both reads: a warning for the folder and none for the missing file.
  EXPECT_EQ(Log::CountCaptured(engine::LogLevel::Warning, dir_.path()), 1);

  // Writing does not create parent folders; the error has to name the path.
  FileResult r = Files::WriteAllText(dir_ / "no-such-folder/data.bin", "x");
  EXPECT_EQ(r.error, FileError::NotFound);
  EXPECT_NE(r.message.find("no-such-folder"), std::string::npos) << r.message;
}

TEST_F(FilesTest, ARealFullDiskIsReportedAsDiskFull) {
  if (!Files::Exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  // This device can be opened, so the error arises only once data is written, a different path
  // from the missing folder above.
  FileResult r = Files::WriteAllText("/dev/full", "every write to this device fails with ENOSPC");
  EXPECT_EQ(r.error, FileError::DiskFull) << r.message;
  EXPECT_FALSE(r.Ok());
}

TEST_F(FilesTest, ReplaceKeepsTheReplacedFileAsBackup) {
  // One replacement: the files present before, the options passed, and the backup expected after.
  // The last two members have defaults, so only the rows about them spell them out.
  struct Case {
    const char* name;
    std::optional<std::string> destination, backup;  // before; none means absent
    bool keepBackup;
    std::optional<std::string> expectedBackup;
    std::optional<std::string> leftover = std::nullopt;  // a crash's temporary link beside the backup
    Files::FolderSync sync = Files::FolderSync::Now;
  };
  const Case cases[] = {
      {"first backup", "v1", std::nullopt, true, "v1"},
      {"stale backup overwritten", "v2", "v0", true, "v2"},
      {"no destination keeps the old backup", std::nullopt, "v0", true, "v0"},
      {"no destination, no backup", std::nullopt, std::nullopt, true, std::nullopt},
      {"backup not wanted", "v1", std::nullopt, false, std::nullopt},
      {"a crash's leftover link gives way", "v2", "v0", true, "v2", "half"},
      {"the folder sync left to the caller", "v2", "v0", true, "v2", std::nullopt, Files::FolderSync::Later},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A folder for each row keeps earlier backups out of the exact listing at the end.
    const std::string folder = dir_ / std::to_string(n++);
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string source = folder + "/slot.tmp", destination = folder + "/slot.json";
    const std::string backup = folder + "/slot.bak";
    Put(source, "new");
    if (c.destination) Put(destination, *c.destination);
    if (c.backup) Put(backup, *c.backup);
    // The suffix has to match the temporary name Replace uses. With another name this file would
    // stay behind and fail the listing check.
    if (c.leftover) Put(backup + ".replacing", *c.leftover);

    // An empty backup path means that no backup is kept.
    FileResult r = Files::Replace(source, destination, c.keepBackup ? backup : "", c.sync);
    ASSERT_TRUE(r.Ok()) << r.message;
    EXPECT_EQ(Get(destination), "new");
    // Without a destination there is nothing to rotate, so an old "v0" backup stays; with "v2" in
    // place, "v2" takes its place.
    EXPECT_EQ(Get(backup), c.expectedBackup);
    // Nothing else is left behind: no source, no temporary link.
    std::vector<std::string> expected{"slot.json"};
    if (c.expectedBackup) expected.push_back("slot.bak");
    EXPECT_EQ(Sorted(Files::List(folder)), Sorted(expected));
  }
}

TEST_F(FilesTest, ReplaceWithoutASourceChangesNothing) {
  Put(dir_ / "slot.json", "current");
  Put(dir_ / "slot.bak", "previous");
  FileResult r = Files::Replace(dir_ / "slot.tmp", dir_ / "slot.json", dir_ / "slot.bak");
  EXPECT_EQ(r.error, FileError::NotFound) << r.message;
  EXPECT_EQ(Get(dir_ / "slot.json"), "current");
  EXPECT_EQ(Get(dir_ / "slot.bak"), "previous");  // a failed replace must not rotate the backup
}

// A reader polls while saves replace the file over and over: it must never find the destination missing
// or incomplete, and once a backup exists it must never vanish either.
TEST_F(FilesTest, ReplaceNeverLeavesTheDestinationOrBackupMissing) {
  const std::string source = dir_ / "slot.tmp", destination = dir_ / "slot.json", backup = dir_ / "slot.bak";
  // One letter repeated, chosen by version, so neighbouring versions always differ: 60 % 26 = 8
  // gives 'i' and version 59 gives 'h'.
  auto content = [](int version) { return std::string(16 * 1024, static_cast<char>('a' + version % 26)); };
  // A cut-off file has the wrong size, and a mix of two neighbouring versions holds two letters,
  // so either one counts as torn.
  auto complete = [&](const std::string& text) {
    return text.size() == 16 * 1024 &&
           std::all_of(text.begin(), text.end(), [&](char ch) { return ch == text[0]; });
  };
  // The destination must exist before the reader starts, or its first look would count as missing.
  Put(destination, content(0));

  std::atomic<bool> done{false};
  std::atomic<int> reads{0}, missing{0}, torn{0}, backupLost{0};
  std::thread reader([&] {
    bool backupSeen = false;
    while (!done) {
      std::optional<std::string> text = Get(destination);
      if (!text) {
        ++missing;
      } else if (!complete(*text)) {
        ++torn;
      }
      std::optional<std::string> kept = Get(backup);
      if (kept) backupSeen = true;
      // No backup exists until the first replacement, so its absence counts only after it has been
      // seen once.
      if (backupSeen && (!kept || !complete(*kept))) ++backupLost;
      ++reads;
    }
  });
  const int kSaves = 60;
  for (int i = 1; i <= kSaves; ++i) {
    // The new text goes to the source path, so a half-written file is never visible under the
    // destination's name.
    ASSERT_TRUE(Files::WriteAllText(source, content(i)).Ok());
    FileResult r = Files::Replace(source, destination, backup);
    ASSERT_TRUE(r.Ok()) << r.message;
  }
  // Make sure the reader looked at least a few times before stopping it.
  while (reads < 10) std::this_thread::yield();
  done = true;
  // After the join the reader can no longer change the counters, so the checks below see final
  // values.
  reader.join();

  EXPECT_EQ(missing, 0);
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(backupLost, 0);
  EXPECT_EQ(Get(destination), content(kSaves));
  // Each save rotates the previous version, so after save 60 the backup holds version 59.
  EXPECT_EQ(Get(backup), content(kSaves - 1));
}

TEST_F(FilesTest, AnInjectedFullDiskFailsOnlyTheChosenFileAndKeepsItsContents) {
  const std::string source = dir_ / "slot.json.tmp", destination = dir_ / "slot.json",
                    backup = dir_ / "slot.bak";
  Put(destination, "saved");
  Put(backup, "saved before");
  std::vector<std::string> asked;
  // Records each path the fault is asked about, which shows later when Files consults it.
  Files::SetWriteFault([&](const std::string& path) {
    asked.push_back(path);
    // Compares the whole path, since the source's name begins with the destination's and a prefix
    // match would fail both.
    return path == destination ? FileError::DiskFull : FileError::None;
  });

  FileResult direct = Files::WriteAllText(destination, "lost");
  EXPECT_EQ(direct.error, FileError::DiskFull);
  EXPECT_EQ(Get(destination), "saved") << "the failed write must not have truncated the file";

  ASSERT_TRUE(Files::WriteAllText(source, "newer").Ok());
  FileResult replaced = Files::Replace(source, destination, backup);
  EXPECT_EQ(replaced.error, FileError::DiskFull);
  EXPECT_NE(replaced.message.find("slot.json"), std::string::npos) << replaced.message;
  EXPECT_EQ(Get(destination), "saved");
  EXPECT_EQ(Get(backup), "saved before");
  EXPECT_EQ(Get(source), "newer");
  // One question for each operation: the direct write, the write to the source, and the
  // replacement, which asks about its destination and not its source.
  EXPECT_EQ(asked, (std::vector<std::string>{destination, source, destination}));

  Files::SetWriteFault(nullptr);
  // The failed attempt left the source in place, so the same replacement can simply be tried
  // again.
  ASSERT_TRUE(Files::Replace(source, destination, backup).Ok());
  EXPECT_EQ(Get(destination), "newer");
  EXPECT_EQ(Get(backup), "saved");
}

// Workers write while the main thread keeps swapping the fault; under ASan a fault destroyed while a
// worker still calls it would show up here.
TEST_F(FilesTest, TheWriteFaultMayBeSwappedWhileWorkersWrite) {
  auto failOdd = [](const std::string& path) {
    return path.find("odd") != std::string::npos ? FileError::DiskFull : FileError::None;
  };
  Files::SetWriteFault(failOdd);
  const int kThreads = 4, kFiles = 40;
  std::atomic<int> wrongAnswers{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < kFiles; ++i) {
        bool odd = i % 2 == 1;
        // Thread and index make each name unique, so no two workers write the same file.
        std::string name = (odd ? "odd-" : "even-") + std::to_string(t) + "-" + std::to_string(i);
        FileResult r = Files::WriteAllText(dir_ / name, name);
        if (r.error != (odd ? FileError::DiskFull : FileError::None)) ++wrongAnswers;
      }
    });
  }
  // Each swap installs the same rule, so the expected answers do not depend on which instance a
  // worker happens to call.
  for (int i = 0; i < 200; ++i) Files::SetWriteFault(failOdd);
  for (auto& w : workers) w.join();

  EXPECT_EQ(wrongAnswers, 0);
  std::vector<std::string> names = Files::List(dir_.path());
  // Half of 4 * 40 files, 80, may exist. A refused write must not leave even an empty file.
  EXPECT_EQ(names.size(), static_cast<size_t>(kThreads * kFiles / 2));
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  for (const std::string& name : names) EXPECT_EQ(name.rfind("even-", 0), 0u) << name;
}

TEST_F(FilesTest, ListNamesTheRegularFilesOnly) {
  Put(dir_ / "a.json", "a");
  Put(dir_ / ".hidden", "h");
  ASSERT_EQ(::mkdir((dir_ / "sub").c_str(), 0700), 0);
  Put(dir_ / "sub/inner.json", "i");
  // Links are judged by their target: the one to a regular file is listed, while the dangling one
  // and the one to a folder are not.
  ASSERT_EQ(::symlink((dir_ / "a.json").c_str(), (dir_ / "link.json").c_str()), 0);
  ASSERT_EQ(::symlink((dir_ / "gone").c_str(), (dir_ / "dangling").c_str()), 0);
  ASSERT_EQ(::symlink((dir_ / "sub").c_str(), (dir_ / "folder-link").c_str()), 0);

  // The file inside "sub" is absent because listing does not descend into folders.
  EXPECT_EQ(Sorted(Files::List(dir_.path())), (std::vector<std::string>{".hidden", "a.json", "link.json"}));
  EXPECT_TRUE(Files::List(dir_ / "nowhere").empty());
  EXPECT_EQ(Log::CountCaptured("nowhere"), 0);
}

TEST_F(FilesTest, LastWriteTimeIsTheModificationTimeInSeconds) {
  const std::string path = dir_ / "dated";
  Put(path, "x");
  // utimensat takes the access time first and the modification time second. They differ widely, so
  // returning the wrong one fails, and the quarter second catches a result cut to whole seconds.
  const timespec times[2] = {{1600000000, 0}, {1700000000, 250000000}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  std::optional<double> t = Files::LastWriteTime(path);
  ASSERT_TRUE(t.has_value());
  EXPECT_NEAR(*t, 1700000000.25, 1e-6);
  EXPECT_EQ(Files::LastWriteTime(dir_ / "missing"), std::nullopt);
}

TEST_F(FilesTest, DeleteAndExists) {
  Put(dir_ / "f", "x");
  EXPECT_TRUE(Files::Exists(dir_ / "f"));
  EXPECT_TRUE(Files::Exists(dir_.path()));
  EXPECT_TRUE(Files::Delete(dir_ / "f").Ok());
  EXPECT_FALSE(Files::Exists(dir_ / "f"));
  // Deleting what is already gone is reported, not taken as success.
  EXPECT_EQ(Files::Delete(dir_ / "f").error, FileError::NotFound);
}

TEST_F(FilesTest, EnsureDirectoryCreatesParentsAndRefusesAFileInTheWay) {
  const std::string nested = dir_ / "a/b/c";
  ASSERT_TRUE(Files::EnsureDirectory(nested).Ok());
  ASSERT_TRUE(Files::EnsureDirectory(nested + "/").Ok());  // again, and with a trailing slash
  struct stat st {};
  ASSERT_EQ(::stat(nested.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_TRUE(Files::FsyncDirectory(nested).Ok());

  Put(dir_ / "file", "x");
  // An existing folder is accepted, but an existing file is not, either as the last part of the
  // path or as a parent.
  EXPECT_FALSE(Files::EnsureDirectory(dir_ / "file").Ok());
  EXPECT_FALSE(Files::EnsureDirectory(dir_ / "file/below").Ok());
  EXPECT_FALSE(Files::EnsureDirectory("").Ok());
  EXPECT_EQ(Files::FsyncDirectory(dir_ / "missing").error, FileError::NotFound);
}

TEST_F(FilesTest, CombineJoinsWithOneSeparator) {
  struct Case {
    const char *a, *b, *expected;
  };
  // An absolute second part replaces the first, and an empty part on either side adds no
  // separator.
  const Case cases[] = {
      {"/data", "slot.json", "/data/slot.json"},
      {"/data/", "slot.json", "/data/slot.json"},
      {"/data", "saves/1", "/data/saves/1"},
      {"", "slot.json", "slot.json"},
      {"/data", "", "/data"},
      {"/data", "/abs/file", "/abs/file"},
      {"rel", "file", "rel/file"},
  };
  for (const Case& c : cases) EXPECT_EQ(Files::Combine(c.a, c.b), c.expected) << c.a << " + " << c.b;
}

// Saves and restores one environment variable.
class EnvVar {
 public:
  explicit EnvVar(const char* name) : name_(name) {
    // Copied at once, because a later setenv may invalidate the pointer getenv returned. An unset
    // variable leaves `old_` without a value, so the destructor unsets it again.
    if (const char* v = std::getenv(name)) old_ = v;
  }
  ~EnvVar() { Set(old_); }
  void Set(const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name_, value->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive this object, as a string literal does.
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(FilesTest, DataPathDefaultsToTheUsersDataHome) {
  EnvVar xdg("XDG_DATA_HOME"), home("HOME");
  struct Case {
    std::optional<std::string> xdg, home;
    std::string expected;
  };
  // An absolute XDG_DATA_HOME wins, then HOME with the usual .local/share below it, then a
  // relative folder. A trailing slash on HOME must not be doubled.
  const Case cases[] = {
      {"/srv/data", "/home/ann", "/srv/data/mirthvale"},
      {"relative/data", "/home/ann", "/home/ann/.local/share/mirthvale"},  // XDG says: ignore a relative one
      {std::nullopt, "/home/bob/", "/home/bob/.local/share/mirthvale"},
      {std::nullopt, std::nullopt, "mirthvale-data"},
  };
  for (const Case& c : cases) {
    xdg.Set(c.xdg);
    home.Set(c.home);
    Files::SetDataPath("");  // back to the default, worked out again from the environment
    EXPECT_EQ(Files::DataPath(), c.expected);
  }
  // Only the last row, with neither variable set, falls back to the relative folder, and that logs
  // one warning.
  EXPECT_EQ(Log::CountCaptured(engine::LogLevel::Warning, "mirthvale-data"), 1);
  Files::SetDataPath(dir_.path());
  EXPECT_EQ(Files::DataPath(), dir_.path());
  EXPECT_FALSE(Files::Exists(dir_ / "mirthvale")) << "asking for the path creates nothing";
  // The temporary folder belongs to this test, so later ones must not inherit it as their data
  // path.
  Files::SetDataPath("");
}

}  // namespace
