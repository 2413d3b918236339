// The store of the slot files, on real files in the test's data folder: which file of a slot a load takes,
// what a save writes and keeps, write failures through the file layer's fault seam, and the deletion.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/LocalMediator.h"
#include "data/ProgressDistributor.h"
#include "engine/io/Files.h"
#include "tests/data/ProgressFixture.h"

using Common::Currency;
using Data::Progress;
using engine::LogLevel;
using LocalMediator = Data::Progress::Distributor::LocalMediator;

namespace {

constexpr const char* kBom = "\xEF\xBB\xBF";

class LocalMediatorTest : public mvtest::ProgressWorld {
 protected:
  void TearDown() override {
    engine::Files::SetWriteFault(nullptr);
    ProgressWorld::TearDown();
  }

  void WriteData(const std::string& file, const std::string& text) {
    std::ofstream(dataDir / file, std::ios::binary) << text;
  }
  std::string ReadData(const std::string& file) {
    std::ifstream in(dataDir / file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool Exists(const std::string& file) { return std::filesystem::exists(dataDir / file); }
  std::vector<std::string> SlotFiles() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir)) {
      const std::string ext = entry.path().extension().string();
      if (ext == ".slot" || ext == ".backup" || ext == ".buffer") names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // A load by a mediator of its own, over the files in the order given.
  std::shared_ptr<Progress::State> LoadListed(const std::vector<std::string>& files) {
    Model();  // the catalogue and the version new slots carry
    LocalMediator local;
    engine::Task<std::shared_ptr<Progress::State>> task = local.LoadListed(files);
    EXPECT_TRUE(task.IsDone()) << "the local load waits for nothing";
    return task.Result();
  }
  // The document a save writes for a slot of the current state.
  std::string Saved(const std::string& slot) { return kBom + Current().TryGetSlot(slot)->ToString(); }
};

TEST_F(LocalMediatorTest, TheBracketTestBalancesQuotesAndBracketsOutsideStrings) {
  struct Case {
    const char* text;
    bool alike;
  };
  const Case cases[] = {
      {R"({"money":[1,2]})", true},
      {R"({"a":"}]{[","b":[]})", true},     // brackets inside a string do not count
      {R"({"id":"say \"hi\" [x"})", true},  // nor does an escaped quote
      {R"({"id":"a\\","b":1})", true},      // an escaped backslash ends before the quote
      {"plain words", true},                // the test looks only at quotes and brackets
      {R"({"money":[1,)", false},           // cut short
      {R"({"a":"open)", false},             // a string never closed
      {"{]", false},
      {"[}", false},
      {"}", false},
      {R"({"a":1}})", false},
      {"", false},  // what a crash between create and write leaves
      {" \r\n\t", false},
  };
  for (const Case& c : cases) EXPECT_EQ(LocalMediator::IsJsonAlike(c.text), c.alike) << c.text;
}

TEST_F(LocalMediatorTest, ASlotFileBeatsItsBackupInEitherListingOrderUnlessItIsDamaged) {
  const std::string backup = R"({"money":[40.0,4.0],"level":4})";
  struct Case {
    const char* what;
    std::string slot;
    double expectedSoft;
  };
  const Case cases[] = {
      {"sound, with a byte-order mark", std::string(kBom) + R"({"money":[50.0,5.0],"level":5})", 50},
      {"sound, pretty and without a mark", "{\n  \"money\": [50.0, 5.0]\n}\n", 50},
      {"cut short", R"({"money":[50.0,5.0],"lev)", 40},
      {"empty", "", 40},
      {"only a byte-order mark", kBom, 40},
      {"blank", "  \n", 40},
      {"balanced but not JSON", R"({"money":[50.0,5.0],})", 40},
      {"JSON but not an object", "[50.0,5.0]", 40},
      // Damaged: read, it would save defaults over what did not parse.
      {"money not a list", R"({"money":"lots","level":5})", 40},
      {"a level of 1e300", R"({"money":[50.0,5.0],"level":1e300})", 40},
      {"a level beyond 32 bits", R"({"money":[50.0,5.0],"level":4294967297})", 40},
  };
  for (const Case& c : cases) {
    for (const bool slotFirst : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (slotFirst ? ", .slot listed first" : ", .backup listed first"));
      WriteData("global.slot", c.slot);
      WriteData("global.backup", backup);
      const std::vector<std::string> listing = slotFirst
                                                   ? std::vector<std::string>{"global.slot", "global.backup"}
                                                   : std::vector<std::string>{"global.backup", "global.slot"};
      std::shared_ptr<Progress::State> state = LoadListed(listing);
      ASSERT_NE(state, nullptr);
      EXPECT_EQ(state->Global().money[0], c.expectedSoft);
      EXPECT_EQ(state->Source(), Progress::StateSource::Local);
      EXPECT_FALSE(state->Global().IsDirty(0));
    }
  }
}

TEST_F(LocalMediatorTest, AQuestListThatIsNotAListFallsBackToTheBackup) {
  const std::string backup = R"({"version":7,"_started":[{"id":"q1","thread":0,"status":1}]})";
  WriteData("quests.slot", R"({"version":7,"_started":{"id":"q1"}})");
  WriteData("quests.backup", backup);
  std::shared_ptr<Progress::State> state = LoadListed({"quests.slot", "quests.backup"});
  ASSERT_NE(state, nullptr);
  ASSERT_NE(state->Quests().Find("q1"), nullptr);
  EXPECT_GE(LogCount(LogLevel::Warning, "quests.slot is damaged"), 1);
  // With no sound file left the damaged one is read all the same, with a warning.
  WriteData("quests.slot", R"({"version":7,"_started":{"id":"q1"}})");
  std::shared_ptr<Progress::State> only = LoadListed({"quests.slot"});
  ASSERT_NE(only, nullptr);
  EXPECT_EQ(only->Quests().Find("q1"), nullptr);
  EXPECT_GE(LogCount(LogLevel::Warning, "slot quests has no sound file"), 1);
}

TEST_F(LocalMediatorTest, ASlotWithNoSoundFileStaysNewAndOtherFilesAreNotRead) {
  Model();
  engine::Log::ClearCaptured();
  WriteData("granary.slot", R"({"decorBits":)");
  WriteData("granary.backup", "");
  WriteData("global.buffer", R"({"money":[999999.0,999.0]})");  // a write that never finished its replace
  WriteData("notes.json", R"({"money":[1.0,1.0]})");
  WriteData("global.backup.replacing", R"({"money":[2.0,2.0]})");
  std::shared_ptr<Progress::State> state = LoadListed(
      {"granary.slot", "granary.backup", "global.buffer", "notes.json", "global.backup.replacing"});
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->Global().money, (std::vector<double>{1000, 10}));
  EXPECT_TRUE(state->TryGetBuilding("granary")->IsInitial());
  EXPECT_EQ(LogCount(LogLevel::Info, "Mediator[Local]: Slots [] are loaded for "), 1);
  EXPECT_EQ(LogCount("notes.json"), 0);
  EXPECT_EQ(LogCount("global.buffer"), 0);
  EXPECT_EQ(LogCount("replacing"), 0);
  EXPECT_EQ(LogCount(LogLevel::Warning, "granary.slot is empty or cut short; skipped"), 1);
  EXPECT_EQ(LogCount(LogLevel::Warning, "granary.backup is empty or cut short; skipped"), 1);
}

TEST_F(LocalMediatorTest, AFreshFolderIsWrittenOnlyOnceSomethingChangesAndThenOnlyTheDirtySlots) {
  Progress& p = Model();
  EXPECT_EQ(LogCount(LogLevel::Info, "Mediator[Local]: Slots [] are loaded for "), 1);
  Frames(150);  // two and a half passes of the local loop
  EXPECT_TRUE(SlotFiles().empty());
  EXPECT_EQ(LogCount("are saved"), 0);

  p.AddElementSteps("granary", Wood(), 3);
  Frames(61);
  EXPECT_EQ(SlotFiles(), (std::vector<std::string>{"granary.slot"}));
  EXPECT_EQ(ReadData("granary.slot"), Saved("granary"));
  EXPECT_EQ(LogCount(LogLevel::Info, "Mediator[Local]: Slots [granary] are saved"), 1);
  LocalMediator& local = p.GetDistributor()->Local();
  EXPECT_EQ(local.LastSavedSlotNames(), (std::vector<std::string>{"granary"}));

  // The bit of the local files is cleared; the back-end's stays for its own store.
  EXPECT_FALSE(Current().TryGetBuilding("granary")->IsDirty(0));
  EXPECT_TRUE(Current().TryGetBuilding("granary")->IsDirty(1));

  p.AddMoney(Currency::Soft, 5);
  p.AddElementSteps("spire", Glass(), 1);
  Frames(61);
  EXPECT_EQ(local.LastSavedSlotNames(), (std::vector<std::string>{"global", "spire"}));
  EXPECT_EQ(LogCount(LogLevel::Info, "Mediator[Local]: Slots [global, spire] are saved"), 1);
  EXPECT_EQ(SlotFiles(), (std::vector<std::string>{"global.slot", "granary.slot", "spire.slot"}));
  Frames(120);
  EXPECT_EQ(LogCount("are saved"), 2);  // nothing changed, nothing written
}

TEST_F(LocalMediatorTest, AReplacedSlotFileIsKeptAsTheBackupAndAStrayBufferIsReplaced) {
  WriteData("global.buffer", "{\"money\":[7.0,");  // left by a write that was cut short
  Progress& p = Model();
  EXPECT_EQ(p.GetMoney(Currency::Soft), 1000);

  p.AddMoney(Currency::Soft, 1);
  Frames(61);
  const std::string first = Saved("global");
  EXPECT_EQ(ReadData("global.slot"), first);
  EXPECT_FALSE(Exists("global.buffer"));
  EXPECT_FALSE(Exists("global.backup"));  // there was nothing to keep yet

  p.AddMoney(Currency::Soft, 1);
  Frames(61);
  EXPECT_EQ(ReadData("global.slot"), Saved("global"));
  EXPECT_EQ(ReadData("global.backup"), first);
  EXPECT_NE(first, Saved("global"));
  EXPECT_EQ(SlotFiles(), (std::vector<std::string>{"global.backup", "global.slot"}));
}

TEST_F(LocalMediatorTest, AQuestIdWithQuotesAndBracketsSurvivesTheFiles) {
  Progress& p = Model();
  const std::string id = R"(event "winter" [2027] \ path)";
  p.StartQuest(id, 1, 25);
  Frames(61);
  ASSERT_TRUE(Exists("quests.slot"));
  EXPECT_TRUE(LocalMediator::IsJsonAlike(ReadData("quests.slot")));
  std::shared_ptr<Progress::State> loaded = LoadListed({"quests.slot"});
  const auto* quest = loaded->Quests().Find(id);
  ASSERT_NE(quest, nullptr);
  EXPECT_EQ(quest->initialValue, 25);
}

// A failed write of the third of five dirty slots, by the kind of failure the file layer reports.
struct WriteFailure {
  engine::FileError fault;
  Progress::ErrorType raised;
  LogLevel level;
};

class LocalWriteFailureTest : public LocalMediatorTest, public ::testing::WithParamInterface<WriteFailure> {};

TEST_P(LocalWriteFailureTest, RaisesOnErrorOnceKeepsThatSlotDirtyAndWritesTheOthers) {
  const WriteFailure& c = GetParam();
  Progress& p = Model();
  std::vector<Progress::ErrorType> errors;
  p.OnError.AddListener([&](Progress::ErrorType e) { errors.push_back(e); });

  // All five slots dirty; the third in slot order is the catalogue's first building.
  p.AddMoney(Currency::Soft, 1);
  p.StartQuest("chain.first", 0, 0);
  p.AddElementSteps("towerbase", Stone(), 1);
  p.AddElementSteps("granary", Wood(), 1);
  p.AddElementSteps("spire", Glass(), 1);
  ASSERT_EQ(Current().Slots()[2].first, "towerbase");
  const std::string failing = (dataDir / "towerbase.buffer").string();
  engine::Files::SetWriteFault([failing, fault = c.fault](const std::string& path) {
    return path == failing ? fault : engine::FileError::None;
  });

  Frames(62);  // the pass's outcome reaches the main thread from its queue, after its files are down
  EXPECT_EQ(errors, (std::vector<Progress::ErrorType>{c.raised}));
  EXPECT_EQ(SlotFiles(),
            (std::vector<std::string>{"global.slot", "granary.slot", "quests.slot", "spire.slot"}));
  for (const auto& [name, slot] : Current().Slots()) EXPECT_EQ(slot->IsDirty(0), name == "towerbase") << name;
  EXPECT_EQ(LogCount(c.level, "Mediator[Local]: write " + failing), 1);
  EXPECT_EQ(LogCount("Mediator[Local]: Slots [global, quests, granary, spire] are saved"), 1);

  // The next pass, one second later, tries again; once the disk has room the slot is written.
  Frames(60);
  EXPECT_EQ(errors.size(), 2u);
  engine::Files::SetWriteFault(nullptr);
  Frames(60);
  EXPECT_EQ(errors.size(), 2u);
  EXPECT_EQ(ReadData("towerbase.slot"), Saved("towerbase"));
  EXPECT_FALSE(Current().TryGetBuilding("towerbase")->IsDirty(0));
  EXPECT_EQ(LogCount("Mediator[Local]: Slots [towerbase] are saved"), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LocalWriteFailureTest,
                         ::testing::Values(WriteFailure{engine::FileError::DiskFull,
                                                        Progress::ErrorType::DiskFull, LogLevel::Warning},
                                           WriteFailure{engine::FileError::Other,
                                                        Progress::ErrorType::Unknown, LogLevel::Error}),
                         [](const auto& info) { return std::string(engine::ToString(info.param.fault)); });

TEST_F(LocalMediatorTest, APassWritesItsFilesOnAWorkerAndSettlesItsSlotsOnTheMainThread) {
  Progress& p = Model();
  LocalMediator local;
  auto state = std::make_shared<Progress::State>(Progress::StateSource::Local, 0);
  state->Global().money[0] = 77;
  state->TryGetBuilding("spire")->decorBits = 5;
  for (const auto& [name, slot] : state->Slots()) slot->SetDirty();
  std::vector<std::thread::id> writers;  // the main thread reads it once the pass is done
  std::mutex writersMutex;               // a pass writes its buffers on several threads
  engine::Files::SetWriteFault([&](const std::string&) {
    std::lock_guard lock(writersMutex);
    writers.push_back(std::this_thread::get_id());
    return engine::FileError::None;
  });
  int errors = 0;
  p.OnError.AddListener([&](Progress::ErrorType) { ++errors; });

  engine::Task<> pass = local.Save(state);
  EXPECT_FALSE(pass.IsDone()) << "the main thread does not wait for the disk";
  EXPECT_TRUE(state->Global().IsDirty(0));
  // The worker's answer is queued for the main thread, which resumes the pass from its queue.
  ASSERT_TRUE(StepUntil([&] { return pass.IsDone(); }, 2));
  EXPECT_FALSE(pass.IsFaulted());
  // Every file operation ran off the main thread, two per slot (the buffer and the replace).
  EXPECT_EQ(writers.size(), 2 * state->Slots().size());
  for (std::thread::id id : writers) EXPECT_NE(id, std::this_thread::get_id());
  for (const auto& [name, slot] : state->Slots()) {
    EXPECT_FALSE(slot->IsDirty(0)) << name;
    EXPECT_EQ(ReadData(name + ".slot"), kBom + slot->ToString()) << name;
  }
  EXPECT_EQ(local.LastSavedSlotNames().size(), state->Slots().size());
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(LogCount(LogLevel::Error, ""), 0);
}

TEST_F(LocalMediatorTest, AQuitsSaveWaitsForAPassOnTheWorkerSoTheNewerDocumentIsTheOneKept) {
  Model();
  LocalMediator local;
  auto state = std::make_shared<Progress::State>(Progress::StateSource::Local, 0);
  state->Global().money[0] = 1;
  state->Global().SetDirty();
  // The older pass is slowed on its worker, so the quit's save surely overtakes it unless it waits.
  engine::Files::SetWriteFault([](const std::string&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return engine::FileError::None;
  });
  engine::Task<> older = local.Save(state);
  ASSERT_FALSE(older.IsDone());
  state->Global().money[0] = 2;
  state->Global().SetDirty();
  local.SaveNow(*state);
  const std::string newest = kBom + state->Global().ToString();
  EXPECT_EQ(ReadData("global.slot"), newest);
  EXPECT_FALSE(state->Global().IsDirty(0));
  ASSERT_TRUE(StepUntil([&] { return older.IsDone(); }, 2));
  // The older pass's outcome arriving later changes neither the file nor the slot's bit.
  EXPECT_EQ(ReadData("global.slot"), newest);
  EXPECT_NE(ReadData("global.backup"), newest);
  EXPECT_FALSE(state->Global().IsDirty(0));
}

TEST_F(LocalMediatorTest, DeletingTheLocalCopyStopsItsLoopAndErasesOnlySlotFiles) {
  WriteData("global.slot", R"({"money":[5.0,5.0]})");
  WriteData("global.backup", R"({"money":[4.0,4.0]})");
  WriteData("spire.buffer", "{");
  WriteData("notes.txt", "kept");
  Progress& p = Model();
  EXPECT_EQ(p.GetMoney(Currency::Soft), 5);

  p.Delete(Progress::StateSource::Local);
  EXPECT_EQ(LogCount(LogLevel::Warning, "Deleting Local progress"), 1);
  ASSERT_TRUE(PumpUntil([&] { return SlotFiles().empty(); }, 10));
  EXPECT_EQ(LogCount(LogLevel::Warning, "Mediator[Local]: loop is interrupted"), 1);
  EXPECT_EQ(ReadData("notes.txt"), "kept");

  // The store is gone for this run: changes are no longer written.
  p.AddMoney(Currency::Soft, 1);
  Frames(120);
  EXPECT_TRUE(SlotFiles().empty());
}

// The developer cheat's way back: the deletion is awaited, and the stores started again load what is left (no
// slot files: a new game) and save it, instead of play going on with a store that has stopped for good.
TEST_F(LocalMediatorTest, AfterAnAwaitedDeletionRestartedStoresPlayANewGameAndSaveIt) {
  WriteData("global.slot", R"({"money":[5.0,5.0]})");
  Progress& p = Model();
  int replaced = 0;
  p.OnCurrentStateChanged.AddListener([&](Progress::IState*) { ++replaced; });

  engine::Task<> deletion = p.Delete(Progress::StateSource::Local);
  ASSERT_TRUE(PumpUntil([&] { return deletion.IsDone(); }, 10));
  EXPECT_TRUE(SlotFiles().empty()) << "the task ends with the files gone";
  EXPECT_FALSE(deletion.IsFaulted());

  engine::Task<> restart = p.RestartStores();
  ASSERT_TRUE(PumpUntil([&] { return restart.IsDone(); }, 60));
  EXPECT_FALSE(restart.IsFaulted());
  EXPECT_EQ(replaced, 1);
  ASSERT_NE(p.CurrentState(), nullptr);
  EXPECT_EQ(p.GetMoney(Currency::Soft), 1000) << "the starting wallet of a new game";
  EXPECT_EQ(p.States().size(), 1u);

  p.AddMoney(Currency::Soft, 1);
  ASSERT_TRUE(PumpUntil([&] { return ReadData("global.slot").find("1001") != std::string::npos; }, 10))
      << "the restarted local store saves again";
}

}  // namespace

// A cut-short ".slot" beside a sound ".backup": the load takes the backup, and the next save writes over
// the damaged file without pushing the backup out; after that the files rotate as usual.
TEST_F(LocalMediatorTest, ADamagedSlotNeverCostsItsBackup) {
  const std::string backup = std::string(kBom) + R"({"version":7,"money":[5000.0,10.0]})";
  WriteData("global.slot", std::string(kBom) + R"({"version":7,"money":[60)");
  WriteData("global.backup", backup);
  Progress& p = Model();
  EXPECT_EQ(Current().Global().money[0], 5000);

  p.AddMoney(Currency::Soft, 1);
  Frames(70);
  EXPECT_EQ(ReadData("global.backup"), backup);
  EXPECT_NE(ReadData("global.slot").find("5001"), std::string::npos) << ReadData("global.slot");
  EXPECT_EQ(LogCount(LogLevel::Warning, "global.slot is empty or cut short; it is replaced and "), 1);

  p.AddMoney(Currency::Soft, 1);
  Frames(70);
  EXPECT_NE(ReadData("global.backup").find("5001"), std::string::npos) << ReadData("global.backup");
  EXPECT_NE(ReadData("global.slot").find("5002"), std::string::npos) << ReadData("global.slot");
}
