/*
 * Runs the user controller against a back-end that the test starts itself, and checks sessions,
 * save slots, failures and the device id. A test that needs a back-end starts it before it first
 * asks for the controller, so that the address is already in the settings the client is made from.
 * Calls return tasks, which are pumped to their end on the test's own thread. Device clock and
 * server clock are kept equal, because the end of a session is judged against both. Counting the
 * sign-in line in the log tells a new sign-in from a session that was reused or restored.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/DeviceIdAuthenticator.h"
#include "data/UserController.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/io/Application.h"
#include "engine/io/Http.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Settings.h"
#include "engine/time/Clock.h"
#include "engine/util/Uuid.h"
#include "platform/BackendClient.h"
#include "tests/support/BackendSettings.h"
#include "tests/support/TestBackend.h"
#include "tests/support/World.h"

namespace {

using Data::DeviceIdAuthenticator;
using Data::UserController;
using mvtest::TestBackend;
using Platform::BackendClient;
using Platform::BackendSession;

class UserControllerTest : public mvtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // Adds the source tree's resources to the world's roots. A test that calls Engine::Init again
    // has to repeat this step, as the reinstall test does.
    engine::Resources::AddRoot(std::string(MV_SOURCE_ASSETS) + "/Resources");
  }
  void TearDown() override {
    // HTTP is shut down while the world still stands. The CA file is held by the static Http class
    // and not by the fixture, so it is emptied here to keep the certificate of a TLS test from
    // reaching the next test.
    engine::Http::Shutdown();
    engine::Http::SetCaFile("");
    WorldTest::TearDown();
  }

  // A back-end whose clock reads the world's device clock, and the settings that point the game at it.
  std::unique_ptr<TestBackend> StartBackend(TestBackend::Options options = {}, double timeout = 3) {
    // Overwrites any start time the caller put in the options. With both clocks starting equal, an
    // expiry time issued by the server means the same moment on the device.
    options.startEpoch = engine::Clock::UtcNow();
    auto backend = std::make_unique<TestBackend>(options);
    // The settings can only be written once the back-end exists, since its port is asked from the
    // running object.
    mvtest::PointBackendAt(backend->Port(), timeout, options.tls ? "https" : "http");
    if (options.tls) engine::Settings::Set(UserController::settingCaFile, backend->CaFile());
    return backend;
  }

  // The device clock and the server's move together.
  void Advance(TestBackend& backend, double seconds) {
    // The server is set to the device's new time instead of being moved by the same amount, so the
    // two cannot drift apart over several steps.
    engine::Clock::Advance(seconds);
    backend.SetNow(engine::Clock::UtcNow());
  }

  // Pumps until the task ends, with a limit of 10 that lies above the client time-outs of 2 and 3
  // used here. The check is an EXPECT because a GoogleTest ASSERT cannot be used in a function
  // that returns a value.
  template <class T> T Await(const engine::Task<T>& task) {
    EXPECT_TRUE(PumpUntil([&] { return task.IsDone(); }, 10)) << "the call did not end";
    return task.Result();
  }

  // The back-end objects of the controller's player, read past the controller.
  std::vector<Platform::StorageObject> Stored(TestBackend& backend) {
    // A client and session of its own, signed in with the same device id and so as the same user.
    // The controller's session and token stay untouched, and a sign-in made this way does not
    // write the line that SignIns counts.
    BackendClient client("http", "127.0.0.1", backend.Port(), TestBackend::kServerKey);
    BackendSession s = Await(client.AuthenticateDeviceAsync(DeviceIdAuthenticator::DeviceId()));
    std::vector<Platform::StorageObject> all;
    std::string cursor;
    // An empty cursor both asks for the first page and marks the last one, so the test comes after
    // the body. With at most 100 objects a page, 130 objects would need at least two rounds.
    do {
      auto page = Await(client.ListStorageObjectsAsync(s, "saves", s.UserId(), 100, cursor));
      all.insert(all.end(), page.objects.begin(), page.objects.end());
      cursor = page.cursor;
    } while (!cursor.empty());
    return all;
  }

  // Counts captured log lines, so the number starts again from 0 after Log::ClearCaptured.
  int SignIns() { return LogCount("User authentication via DeviceIdAuthenticator started"); }
};

TEST_F(UserControllerTest, TheFirstCallSignsInKeepsTheTokenAndAnnouncesTheUser) {
  auto backend = StartBackend();
  UserController* users = UserController::Instance();
  ASSERT_NE(users, nullptr);
  std::vector<std::optional<std::string>> announced;
  // Added before the first call, since that call is the one that signs in and announces.
  users->OnUserInfoAvailabled.AddListener(
      [&](std::shared_ptr<Data::IUserInfo> info) { announced.push_back(info->Id()); });
  EXPECT_FALSE(users->UserInfo()->Id());

  UserController::Saves saves = Await(users->GetSaves());
  // An empty map means the server answered and holds no slots, while a missing map means the call
  // failed. The time is smallestTime in both cases, so only the optional tells them apart.
  ASSERT_TRUE(saves.documents);
  EXPECT_TRUE(saves.documents->empty());
  EXPECT_EQ(saves.time, UserController::smallestTime);

  ASSERT_TRUE(users->Session());
  const BackendSession& session = *users->Session();
  EXPECT_EQ(UserController::AuthToken(), session.AuthToken());
  EXPECT_EQ(users->UserInfo()->Id(), session.UserId());
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0], session.UserId());
  EXPECT_EQ(SignIns(), 1);
  EXPECT_EQ(LogCount("User authentication via DeviceIdAuthenticator finished with Session(user=" +
                     session.UserId()),
            1);
  // The token is a credential: no captured log line may contain it, not even the one that
  // describes the session.
  for (const auto& line : engine::Log::Captured())
    EXPECT_EQ(line.text.find(session.AuthToken()), std::string::npos);

  // A valid session in memory: no sign-in, no announcement.
  EXPECT_TRUE(Await(users->CheckSession()));
  EXPECT_EQ(SignIns(), 1);
  EXPECT_EQ(announced.size(), 1u);
}

TEST_F(UserControllerTest, AKeptValidTokenIsRestoredWithoutASignIn) {
  auto backend = StartBackend();
  BackendClient direct("http", "127.0.0.1", backend->Port(), TestBackend::kServerKey);
  BackendSession earlier = Await(direct.AuthenticateDeviceAsync(DeviceIdAuthenticator::DeviceId()));
  // Stored before the controller is first asked for, as if an earlier run had left it behind.
  UserController::SetAuthToken(earlier.AuthToken());

  UserController* users = UserController::Instance();
  int announced = 0;
  users->OnUserInfoAvailabled.AddListener([&](std::shared_ptr<Data::IUserInfo>) { ++announced; });
  EXPECT_TRUE(Await(users->SetSave("global", R"({"version":7})")));
  EXPECT_EQ(SignIns(), 0);
  // Restoring a session from the kept token announces the user just as a sign-in does, so
  // listeners need not know which of the two happened.
  EXPECT_EQ(announced, 1);
  EXPECT_EQ(users->Session()->UserId(), earlier.UserId());
  EXPECT_EQ(UserController::AuthToken(), earlier.AuthToken());
}

TEST_F(UserControllerTest, ASessionEndingWithinASecondIsRenewedFromTheTokenOrBySigningIn) {
  TestBackend::Options options;
  options.sessionSeconds = 100;
  auto backend = StartBackend(options);
  UserController* users = UserController::Instance();
  int announced = 0;
  users->OnUserInfoAvailabled.AddListener([&](std::shared_ptr<Data::IUserInfo>) { ++announced; });
  ASSERT_TRUE(Await(users->CheckSession()));
  double expiry = users->Session()->ExpireTime();
  ASSERT_EQ(announced, 1);

  // Each step is worked out from the expiry, so it lands on a fixed distance from the end whatever
  // time has already passed. With a session of 100 and no other time passing, the three steps are
  // about 98.5, 1 and 0.5.
  Advance(*backend, expiry - 1.5 - engine::Clock::UtcNow());
  EXPECT_TRUE(Await(users->CheckSession()));  // more than a second left: as it was
  EXPECT_EQ(announced, 1);

  Advance(*backend, expiry - 0.5 - engine::Clock::UtcNow());
  EXPECT_TRUE(Await(users->CheckSession()));  // counts as ending; the kept token is still good now
  // A second announcement without a second sign-in: the session was rebuilt from the kept token.
  EXPECT_EQ(announced, 2);
  EXPECT_EQ(SignIns(), 1);

  Advance(*backend, expiry - engine::Clock::UtcNow());
  EXPECT_TRUE(Await(users->CheckSession()));  // the token has ended too: a new sign-in
  EXPECT_EQ(SignIns(), 2);
  EXPECT_GT(users->Session()->ExpireTime(), expiry);
  EXPECT_EQ(UserController::AuthToken(), users->Session()->AuthToken());
}

TEST_F(UserControllerTest, SlotsTravelInTheBackEndFormAndComeBackInTheLocalOne) {
  auto backend = StartBackend();
  UserController* users = UserController::Instance();
  // Infinity, -Infinity and NaN have no number form in standard JSON. The local form writes them
  // bare, and the back-end form carries them as quoted strings.
  const std::string global =
      R"({"version":7,"temporalBoosts":[{"type":0,"startTime":5.0,"expireTime":Infinity}],)"
      R"("t":-Infinity,"q":NaN})";
  ASSERT_TRUE(Await(users->SetSave("global", global)));
  // Sets the two update times well apart, so that the checks below can tell which of them GetSaves
  // reports.
  Advance(*backend, 42.5);
  ASSERT_TRUE(Await(users->SetSave("towerbase", R"({"decorBits":5})")));

  std::vector<Platform::StorageObject> stored = Stored(*backend);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].key, "global");
  EXPECT_NE(stored[0].value.find(R"("expireTime":"Infinity")"), std::string::npos) << stored[0].value;
  EXPECT_NE(stored[0].value.find(R"("t":"-Infinity")"), std::string::npos) << stored[0].value;
  EXPECT_EQ(stored[0].permissionRead, 1);
  EXPECT_EQ(stored[0].permissionWrite, 1);

  UserController::Saves saves = Await(users->GetSaves());
  ASSERT_TRUE(saves.documents);
  ASSERT_EQ(saves.documents->size(), 2u);
  // Compared as text, so key order and the spelling of 5.0 must survive the round trip, not just
  // the values.
  EXPECT_EQ(saves.documents->at("global"), global);
  EXPECT_EQ(saves.documents->at("towerbase"), R"({"decorBits":5})");
  EXPECT_NEAR(saves.time, *BackendClient::ParseTime(stored[1].updateTime), 1e-9);
  // The reported time is that of the newest slot. Towerbase was written 42.5 after global, and the
  // bound of 40 leaves some room.
  EXPECT_GT(saves.time, *BackendClient::ParseTime(stored[0].updateTime) + 40);
}

TEST_F(UserControllerTest, MoreThanAPageOfSlotsIsReadAndDeletedWhole) {
  auto backend = StartBackend();
  UserController* users = UserController::Instance();
  // Ten at a time, as a save pass writes its dirty slots.
  for (int group = 0; group < 13; ++group) {
    std::vector<engine::Task<bool>> writes;
    for (int i = group * 10; i < group * 10 + 10; ++i)
      writes.push_back(
          users->SetSave("building" + std::to_string(i), R"({"level":)" + std::to_string(i) + "}"));
    for (auto& w : writes) EXPECT_TRUE(Await(w));
  }

  UserController::Saves saves = Await(users->GetSaves());
  ASSERT_TRUE(saves.documents);
  EXPECT_EQ(saves.documents->size(), 130u);
  EXPECT_EQ(saves.documents->at("building129"), R"({"level":129})");

  EXPECT_TRUE(Await(users->DeleteSaves()));
  // Asks the server directly, so the deletion is proved without relying on the controller's own
  // reading.
  EXPECT_TRUE(Stored(*backend).empty());
  saves = Await(users->GetSaves());
  ASSERT_TRUE(saves.documents);
  EXPECT_TRUE(saves.documents->empty());
}

TEST_F(UserControllerTest, FailuresAnswerLikeNoSessionAtTheLevelTheyDeserve) {
  using mirthvale::server::Server;
  // A fault and the log level it must be reported at. A refused, dropped or late answer is a
  // warning, while an answer that cannot be read is an error. The delay of 4.0 is twice the
  // time-out of 2.0 given below.
  struct Case {
    const char* name;
    void (*inject)(Server&);
    engine::LogLevel level;
  } cases[] = {
      {"status", [](Server& s) { s.FailNext(503, 10); }, engine::LogLevel::Warning},
      {"dropped", [](Server& s) { s.DropNext(10); }, engine::LogLevel::Warning},
      {"slow", [](Server& s) { s.SetDelay(4.0); }, engine::LogLevel::Warning},
      {"garbage", [](Server& s) { s.SetGarbage(true); }, engine::LogLevel::Error},
  };
  // A time-out that a sign-in over TLS meets also on a loaded machine under the thread sanitizer.
  auto backend = StartBackend({}, 2.0);
  UserController* users = UserController::Instance();
  ASSERT_TRUE(Await(users->SetSave("global", "{}")));  // signed in before the faults
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each expected count of 1 belongs to this case alone. It also drops the line of the sign-in
    // made before the loop, which is why SignIns is expected to be 0 further down.
    engine::Log::ClearCaptured();
    c.inject(backend->Server());

    UserController::Saves saves = Await(users->GetSaves());
    EXPECT_FALSE(saves.documents);
    EXPECT_EQ(saves.time, UserController::smallestTime);
    EXPECT_FALSE(Await(users->SetSave("global", "{}")));
    EXPECT_FALSE(Await(users->DeleteSaves()));
    EXPECT_EQ(LogCount(c.level, "UserController.GetSaves failed: "), 1);
    EXPECT_EQ(LogCount(c.level, "UserController.SetSave failed: "), 1);
    EXPECT_EQ(LogCount(c.level, "UserController.DeleteSaves failed: "), 1);

    // Three failing calls need not use up the 10 injected faults. The rest are cancelled here, or
    // they would spill into the recovery check and the next case.
    backend->Server().FailNext(503, 0);
    backend->Server().DropNext(0);
    backend->Server().SetDelay(0);
    backend->Server().SetGarbage(false);
    // An outage keeps the session; the next pass works again without a new sign-in.
    EXPECT_TRUE(Await(users->SetSave("global", "{}")));
    EXPECT_EQ(SignIns(), 0);
  }
}

TEST_F(UserControllerTest, AFailedSignInLeavesNoSessionAndNoToken) {
  auto backend = StartBackend();
  // Must come before the controller is first asked for, since its client is made from the
  // settings.
  engine::Settings::Set(UserController::settingServerKey, "NotTheServerKey1");
  UserController::SetAuthToken("left over from an old install");
  UserController* users = UserController::Instance();
  UserController::Saves saves = Await(users->GetSaves());
  EXPECT_FALSE(saves.documents);
  EXPECT_FALSE(users->Session());
  // The unusable old token is gone as well, so nothing stale is left for the next start.
  EXPECT_EQ(UserController::AuthToken(), "");
  EXPECT_EQ(
      LogCount(engine::LogLevel::Warning, "UserController.GetSaves failed: Device sign-in refused with 401"),
      1);
}

TEST_F(UserControllerTest, ASessionTheServerRefusesIsDroppedAndTheNextCallSignsInAgain) {
  // A token from another server (another secret) looks valid offline, but this server refuses it.
  TestBackend::Options elsewhereOptions;
  // The other server shares the device's time, so its token has not expired by the device clock.
  // The refusal then has to come from the server.
  elsewhereOptions.startEpoch = engine::Clock::UtcNow();
  TestBackend other(elsewhereOptions);
  BackendClient elsewhere("http", "127.0.0.1", other.Port(), TestBackend::kServerKey);
  std::string foreign = Await(elsewhere.AuthenticateDeviceAsync("device-elsewhere-1")).AuthToken();
  auto backend = StartBackend();
  UserController::SetAuthToken(foreign);

  UserController* users = UserController::Instance();
  // The refused call fails and drops the token without signing in by itself; the call after it
  // does that. This differs from an outage, which keeps the session.
  EXPECT_FALSE(Await(users->SetSave("global", "{}")));
  EXPECT_EQ(SignIns(), 0);
  EXPECT_EQ(UserController::AuthToken(), "");
  EXPECT_TRUE(Await(users->SetSave("global", "{}")));
  EXPECT_EQ(SignIns(), 1);
  EXPECT_EQ(Stored(*backend).size(), 1u);
}

TEST_F(UserControllerTest, WorksOverTlsWithTheCertificateFromTheCaFileSetting) {
  TestBackend::Options options;
  options.tls = true;
  auto backend = StartBackend(options);
  UserController* users = UserController::Instance();
  EXPECT_EQ(users->Client().Scheme(), "https");
  EXPECT_EQ(users->Client().Port(), backend->Port());
  EXPECT_TRUE(Await(users->SetSave("global", "{}")));
  UserController::Saves saves = Await(users->GetSaves());
  ASSERT_TRUE(saves.documents);
  EXPECT_EQ(saves.documents->count("global"), 1u);
}

TEST_F(UserControllerTest, TheClientIsMadeFromTheSettingsWithThePublishedDefaults) {
  // No back-end is started here, so no test address has been written over the defaults.
  UserController* users = UserController::Instance();
  ASSERT_NE(users, nullptr);
  EXPECT_EQ(users->Client().Scheme(), "https");
  EXPECT_EQ(users->Client().Port(), 7355);
  EXPECT_EQ(users->Client().BaseUrl(), "https://127.0.0.1:7355");
}

TEST_F(UserControllerTest, TheDeviceIdIsKeptAndABlankOneReplaced) {
  // The order of choice is a kept id, then the device's identifier, then a fresh UUID, with a
  // blank value counting as none. A kept "  \t " therefore gives way to "android-0123456789",
  // while "kept-earlier-id" wins over it.
  struct Case {
    std::optional<std::string> kept;
    std::string device;
    std::optional<std::string> expected;  // none: a fresh UUID
  } cases[] = {
      {std::nullopt, "android-0123456789", "android-0123456789"},
      {"  \t ", "android-0123456789", "android-0123456789"},
      {"kept-earlier-id", "android-0123456789", "kept-earlier-id"},
      {std::nullopt, "", std::nullopt},
      {"", "   ", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    // Without this, the id stored by the previous case would be taken as the kept one.
    engine::PlayerPrefs::DeleteAll();
    if (c.kept) engine::PlayerPrefs::SetString(DeviceIdAuthenticator::keyDeviceId, *c.kept);
    engine::Application::info().deviceIdentifier = c.device;
    std::string id = DeviceIdAuthenticator::DeviceId();
    if (c.expected) {
      EXPECT_EQ(id, *c.expected);
    } else {
      EXPECT_TRUE(engine::IsUuid(id)) << id;
    }
    EXPECT_EQ(engine::PlayerPrefs::GetString(DeviceIdAuthenticator::keyDeviceId), id);
    // Once stored, the id no longer follows the device: a changed identifier must not turn the
    // player into another user.
    engine::Application::info().deviceIdentifier = "changed-by-an-update";
    EXPECT_EQ(DeviceIdAuthenticator::DeviceId(), id);
  }
}

}  // namespace

// A reinstall: the data folder is wiped, the machine stays. Its identity signs in to the same account, whose
// cloud copy is still there; the raw machine id never reaches the server.
TEST_F(UserControllerTest, AWipedDataFolderSignsInToTheSameAccountAndMeetsItsCloudCopy) {
  const std::string machineId = "4f1c0a9b8e7d6c5b4a39281706f5e4d3";
  // Lies outside the data folders used below, so wiping one of them leaves it in place.
  const auto machineFile = dataDir.parent_path() / "machine-id";
  std::ofstream(machineFile) << machineId << "\n";
  // Stands for one start of the game on a given data folder. The identifier is read from the
  // machine file again each time, after Init and before the controller is used.
  auto boot = [&](const std::filesystem::path& data) {
    std::filesystem::create_directories(data);
    engine::Engine::Init({.dataPath = data.string(), .assetsRoot = assetsDir.string(), .virtualClock = true});
    engine::Resources::AddRoot(std::string(MV_SOURCE_ASSETS) + "/Resources");
    engine::Application::info().deviceIdentifier = engine::Application::MachineDeviceIdentifier(machineFile);
  };
  boot(dataDir / "first");
  auto backend = StartBackend();
  ASSERT_TRUE(Await(UserController::Instance()->SetSave("global", R"({"version":7})")));
  const std::string userId = UserController::Instance()->Session()->UserId();
  EXPECT_EQ(DeviceIdAuthenticator::DeviceId().find(machineId), std::string::npos);

  std::filesystem::remove_all(dataDir / "first");
  boot(dataDir / "wiped");
  // The new world needs the address again, but the back-end object is the same one, so its stored
  // saves are still there.
  mvtest::PointBackendAt(backend->Port());
  UserController::Saves saves = Await(UserController::Instance()->GetSaves());
  ASSERT_TRUE(saves.documents);
  EXPECT_EQ(saves.documents->count("global"), 1u);
  EXPECT_EQ(UserController::Instance()->Session()->UserId(), userId);
  // One sign-in for each start: the wiped folder kept no token to restore.
  EXPECT_EQ(SignIns(), 2);
}
