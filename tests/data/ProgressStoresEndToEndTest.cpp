// Both stores against the stand-in back-end on loopback: a change travels to the slot file and the server,
// survives a restart, a rich server copy meets a fresh device as a conflict, and a failing, slow or
// dropping server never costs a local save.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/DeviceIdAuthenticator.h"
#include "data/JSONHelper.h"
#include "data/ProgressDistributor.h"
#include "data/RemoteMediator.h"
#include "engine/core/Engine.h"
#include "engine/io/Json.h"
#include "engine/io/PlayerPrefs.h"
#include "platform/BackendClient.h"
#include "tests/data/StoresWorld.h"
#include "tests/support/BackendSettings.h"
#include "tests/support/TestBackend.h"

using Common::Currency;
using Data::Progress;
using engine::LogLevel;
using mvtest::TestBackend;

namespace {

// Plays the game's progress model on a virtual clock against a server in the same process, then
// compares three places: the model, the slot file on disk and the documents the server holds.
// Changes go in through the model; the file store is expected to pick them up within a second and
// the back-end store within ten, with one frame of slack. Server contents are read and planted
// through a separate client, so a check doesn't depend on what the game believes it sent. Log
// lines tell when the back-end copy has loaded, which is why a restart has to clear them.
constexpr float kFrame = 1.f / 60;

class ProgressStoresEndToEndTest : public mvtest::StoresWorld {
 protected:
  void SetUp() override {
    StoresWorld::SetUp();
    TestBackend::Options options;
    // The server starts at the game clock's present time, so both sides agree on what time it is.
    options.startEpoch = engine::Clock::UtcNow();
    backend = std::make_unique<TestBackend>(options);
    PointAtBackend();
  }
  void TearDown() override {
    StoresWorld::TearDown();
    // Released after the base tear-down, so the game side goes down while its server still exists.
    backend.reset();
  }
  // The one-second time-out is what the delays below are measured against: 2 s runs past it, 0.3 s
  // stays within it.
  void PointAtBackend(double timeoutSeconds = 1) { mvtest::PointBackendAt(backend->Port(), timeoutSeconds); }
  // The game closed and started again on the same data folder and server.
  void Restart() {
    engine::Http::Shutdown();
    engine::Engine::Config config;
    config.dataPath = dataDir.string();
    config.assetsRoot = assetsDir.string();
    config.virtualClock = true;
    // Read before Init replaces the engine, so the second run continues from the time the first
    // one reached.
    config.startEpoch = engine::Clock::UtcNow();
    engine::Engine::Init(config);
    PointAtBackend();
    // Without this, lines of the first run would still count: RemoteLoaded() would be true at
    // once, and a line expected once would be found twice.
    engine::Log::ClearCaptured();
  }

  // Stays true once the line is captured, so it can tell a second load from the first only after
  // the log is cleared.
  bool RemoteLoaded() { return LogCount(LogLevel::Info, "Mediator[Remote]: state is loaded") > 0; }

  // The zero limit keeps the game's virtual time from being spent on the wait, so looking at the
  // server doesn't bring the next save pass closer. The check is a non-fatal one because fatal
  // assertions need a function returning void.
  template <class T> T Await(const engine::Task<T>& task) {
    EXPECT_TRUE(Finish(task, 0)) << "the call did not end";
    return task.Result();
  }
  Platform::BackendClient Direct() {
    return Platform::BackendClient("http", "127.0.0.1", backend->Port(), TestBackend::kServerKey);
  }
  // The slot documents the server holds for a device, read past the game.
  std::map<std::string, std::string> ServerSlots(const std::string& deviceId) {
    Platform::BackendClient client = Direct();
    Platform::BackendSession s = Await(client.AuthenticateDeviceAsync(deviceId));
    Platform::StorageObjectList page = Await(client.ListStorageObjectsAsync(s, "saves", s.UserId(), 100, ""));
    std::map<std::string, std::string> slots;
    // Values are stored in escaped form; undoing it gives Money() the plain document to parse.
    for (const auto& o : page.objects) slots[o.key] = Data::JSONHelper::UnescapeSpecials(o.value);
    return slots;
  }
  void Seed(const std::string& deviceId, const std::map<std::string, std::string>& documents) {
    Platform::BackendClient client = Direct();
    // Signing in with the device id ties the documents to the user the game gets when it later
    // signs in with the same id.
    Platform::BackendSession s = Await(client.AuthenticateDeviceAsync(deviceId));
    std::vector<Platform::WriteStorageObject> objects;
    for (const auto& [key, document] : documents) {
      Platform::WriteStorageObject o;
      o.collection = "saves";
      o.key = key;
      o.value = Data::JSONHelper::EscapeSpecials(document);
      objects.push_back(o);
    }
    Await(client.WriteStorageObjectsAsync(s, objects));
  }
  // Gives -1 for text that doesn't parse or has no balances. The model stops balances at zero, so
  // -1 can't be mistaken for a real one. Index 0 is soft money, 1 is hard.
  static double Money(const std::string& document, int currency) {
    engine::JsonDocument doc;
    if (!engine::Json::Parse(document, doc) || !doc.IsObject() || !doc.HasMember("money")) return -1;
    return doc["money"][currency].GetDouble();
  }
  double ServerMoney(int currency) {
    auto slots = ServerSlots(Data::DeviceIdAuthenticator::DeviceId());
    return slots.count("global") ? Money(slots["global"], currency) : -1;
  }
  // A file that doesn't exist yet reads as empty text and so gives -1, which lets the tests poll
  // this before the first save.
  double FileMoney(int currency) {
    std::ifstream in(dataDir / "global.slot", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return Money(text.str(), currency);
  }

  // Lives outside the engine, so Restart() leaves it and its stored documents in place.
  std::unique_ptr<TestBackend> backend;
};

TEST_F(ProgressStoresEndToEndTest, AChangeReachesTheFileInASecondAndTheServerInTenAndOutlivesARestart) {
  Progress& p = Model();
  EXPECT_EQ(
      LogCount(LogLevel::Info, "Adding state from Local, migrated=False [initial and future] concurrents=1"),
      1);
  ASSERT_TRUE(Settle([&] { return RemoteLoaded(); }, 5));
  EXPECT_EQ(
      LogCount(LogLevel::Info, "Adding state from Remote, migrated=False [past of current] concurrents=1"),
      1);
  EXPECT_TRUE(ServerSlots(Data::DeviceIdAuthenticator::DeviceId()).empty()) << "nothing played, nothing sent";

  // Both deadlines count from this moment. The second Settle alone would allow ten more seconds
  // after the file save; the check behind it holds the upload to ten seconds in all.
  const double changed = Now();
  p.AddMoney(Currency::Soft, 4321);
  // A new game starts with 1000 soft, so adding 4321 makes 5321.
  ASSERT_TRUE(Settle([&] { return FileMoney(0) == 5321; }, 1 + kFrame));
  EXPECT_LE(Now() - changed, 1 + kFrame);
  // Dirty flag 1 belongs to the back-end store and 0 to the local one; it falls once the upload is
  // done.
  ASSERT_TRUE(Settle([&] { return !Current().Global().IsDirty(1); }, 10 + kFrame));
  EXPECT_LE(Now() - changed, 10 + kFrame);
  EXPECT_EQ(ServerMoney(0), 5321);
  // Only the played slot went up.
  EXPECT_EQ(ServerSlots(Data::DeviceIdAuthenticator::DeviceId()).size(), 1u);

  Restart();
  Progress& again = Model();
  // Checked before the back-end copy has loaded, so the amount can only come from the slot file.
  EXPECT_EQ(again.GetMoney(Currency::Soft), 5321);
  ASSERT_TRUE(Settle([&] { return RemoteLoaded(); }, 5));
  EXPECT_EQ(
      LogCount(LogLevel::Info, "Adding state from Remote, migrated=False [past of current] concurrents=1"),
      1);
  EXPECT_EQ(LogCount(LogLevel::Error, ""), 0);
}

TEST_F(ProgressStoresEndToEndTest, ARichServerCopyMeetsAFreshDeviceAsAConflictUntilThePlayerChooses) {
  const std::string device = "reinstalled-device-7";
  // Set before the model starts, so the game signs in as the device whose documents are seeded
  // below.
  engine::PlayerPrefs::SetString(Data::DeviceIdAuthenticator::keyDeviceId, device);
  const std::string richGlobal =
      R"({"version":7,"money":[777.0,500.0],"ownedBuildings":["towerbase","granary"],
                                     "temporalBoosts":[{"type":4,"name":"RemoveAdsForever","startTime":1.0,
                                                        "expireTime":Infinity}]})";
  Seed(device, {{"global", richGlobal}, {"towerbase", R"({"_elements":[{"e":"Stone","d":{"step":12}}]})"}});

  Progress& p = Model();
  // Kept to show later that the arrival of the server copy did not replace the state being played.
  Progress::State* local = p.CurrentState();
  ASSERT_TRUE(Settle([&] { return RemoteLoaded(); }, 5));
  EXPECT_EQ(LogCount(LogLevel::Info, "Adding state from Remote, migrated=False [concurrent] concurrents=2"),
            1);
  ASSERT_EQ(p.States().size(), 2u);
  Progress::IState* remote = p.States()[1];
  EXPECT_EQ(remote->Source(), Progress::StateSource::Remote);
  EXPECT_EQ(remote->MoneyHard(), 500);
  EXPECT_EQ(p.CurrentState(), local);
  EXPECT_FALSE(p.GetDistributor()->Remote().IsOverwritable());

  // Played on while the dialog is open: the files follow, the server copy is left alone.
  p.AddMoney(Currency::Soft, 5);
  // Longer than the ten seconds an upload may take, so a store that ignored the open conflict
  // would have overwritten the 777 by now.
  Run(12);
  EXPECT_EQ(FileMoney(0), 1005);
  EXPECT_EQ(Money(ServerSlots(device)["global"], 0), 777);
  EXPECT_EQ(Money(ServerSlots(device)["global"], 1), 500);

  p.ResolveConflict(Progress::StateSource::Remote);
  EXPECT_EQ(p.GetMoney(Currency::Hard), 500);
  EXPECT_EQ(p.GetElementStep("towerbase", Stone()), 12);
  // Long enough for one pass of the local store, which now has to write the chosen copy over the
  // file.
  Run(1.1);
  EXPECT_EQ(FileMoney(1), 500);
  // The endless boost has to come through escaping, upload, download and parsing still infinite.
  EXPECT_TRUE(std::isinf(Current().Global().temporalBoosts.at(0).expireTime));

  // With the conflict settled uploads resume: 500 hard plus 1 reaches the server as 501.
  p.AddMoney(Currency::Hard, 1);
  ASSERT_TRUE(Settle([&] { return !Current().Global().IsDirty(1); }, 10 + kFrame));
  EXPECT_EQ(Money(ServerSlots(device)["global"], 1), 501);
}

// A server that fails in one way while a change is made, then recovers.
struct ServerFault {
  const char* what;
  // Plain function pointers, so the lambdas given below can't capture anything; the server is
  // handed in instead.
  void (*inject)(mirthvale::server::Server&);
  void (*clear)(mirthvale::server::Server&);
};

class ProgressServerFaultTest : public ProgressStoresEndToEndTest,
                                public ::testing::WithParamInterface<ServerFault> {};

TEST_P(ProgressServerFaultTest, NeverCostsALocalSaveAndTheWriteIsRetried) {
  Progress& p = Model();
  // The load has to finish first, so that the fault meets the write and not the first read.
  ASSERT_TRUE(Settle([&] { return RemoteLoaded(); }, 5));
  GetParam().inject(backend->Server());

  p.AddMoney(Currency::Soft, 100);
  ASSERT_TRUE(Settle([&] { return FileMoney(0) == 1100; }, 1 + kFrame))
      << "the local save waited for the server";
  Run(21);  // two passes of the back-end store
  EXPECT_EQ(FileMoney(0), 1100);
  // A failed upload must leave the flag up, since that is what makes a later pass try again.
  EXPECT_TRUE(Current().Global().IsDirty(1));
  EXPECT_GE(LogCount(LogLevel::Warning, "UserController.SetSave failed"), 2);

  GetParam().clear(backend->Server());
  ASSERT_TRUE(Settle([&] { return !Current().Global().IsDirty(1); }, 10 + kFrame));
  EXPECT_EQ(ServerMoney(0), 1100);
}

// The count of 1000 is meant to outlast the test's requests, so the fault ends only when the count
// is set back to 0. The names become part of the test names and may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Faults, ProgressServerFaultTest,
    ::testing::Values(ServerFault{"Failing", [](mirthvale::server::Server& s) { s.FailNext(500, 1000); },
                                  [](mirthvale::server::Server& s) { s.FailNext(500, 0); }},
                      ServerFault{"SlowPastTheTimeOut", [](mirthvale::server::Server& s) { s.SetDelay(2); },
                                  [](mirthvale::server::Server& s) { s.SetDelay(0); }},
                      ServerFault{"Dropping", [](mirthvale::server::Server& s) { s.DropNext(1000); },
                                  [](mirthvale::server::Server& s) { s.DropNext(0); }}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ProgressStoresEndToEndTest, AServerThatCannotBeReadAtFirstIsAskedAgainAfterGrowingWaits) {
  // Set before the model starts, so it is the load that meets the three failures.
  backend->Server().FailNext(500, 3);
  Progress& p = Model();
  p.AddMoney(Currency::Soft, 1);
  ASSERT_TRUE(Settle([&] { return RemoteLoaded(); }, 10));
  EXPECT_EQ(FileMoney(0), 1001) << "the local store went on meanwhile";
  EXPECT_EQ(LogCount(LogLevel::Warning, "Mediator[Remote]: state load is failed, retry after 0.62 sec"), 1);
  EXPECT_EQ(LogCount(LogLevel::Warning, "Mediator[Remote]: state load is failed, retry after 1.00 sec"), 1);
  EXPECT_EQ(LogCount(LogLevel::Warning, "Mediator[Remote]: state load is failed, retry after 1.62 sec"), 1);
  // The shorter text also matches the three lines above, so a total of 3 rules out a fourth
  // failure.
  EXPECT_EQ(LogCount(LogLevel::Warning, "Mediator[Remote]: state load is failed"), 3);
  // The unrounded waits add up to 3.233 s; the small allowance is for floating-point error.
  EXPECT_GE(Now(), 0.618 + 0.999 + 1.616 - 1e-6);
  ASSERT_TRUE(Settle([&] { return !Current().Global().IsDirty(1); }, 10 + kFrame));
  EXPECT_EQ(ServerMoney(0), 1001);
}

TEST_F(ProgressStoresEndToEndTest, ASlotChangedWhileItsUploadIsUnderWayIsUploadedAgain) {
  Progress& p = Model();
  ASSERT_TRUE(Settle([&] { return RemoteLoaded(); }, 5));
  backend->Server().SetDelay(0.3);  // within the time-out: the upload succeeds, slowly

  p.AddMoney(Currency::Soft, 1);
  ASSERT_TRUE(Settle([] { return engine::Http::InFlight() > 0; }, 10 + kFrame));
  p.AddMoney(Currency::Soft, 1);  // while the document with 1001 is on its way
  // With no virtual time allowed, the upload ends before another pass can begin. The main-thread
  // queue must be empty too, so that the work following the reply has run.
  ASSERT_TRUE(Settle([] { return engine::Http::InFlight() == 0 && engine::MainThread::Pending() == 0; }, 0));
  backend->Server().SetDelay(0);
  EXPECT_EQ(ServerMoney(0), 1001);
  // The finished upload carried 1001 only, so it must not clear the flag that the second change
  // raised.
  EXPECT_TRUE(Current().Global().IsDirty(1));

  ASSERT_TRUE(Settle([&] { return !Current().Global().IsDirty(1); }, 10 + kFrame));
  EXPECT_EQ(ServerMoney(0), 1002);
}

}  // namespace
