// A reinstalled game meets its richer back-end copy, played as a person would: the whole game from a fresh
// data folder on virtual time against a loopback back-end holding the device's earlier game. The choice
// opens, the scripted player keeps the cloud copy, the local slots take it and the next change is uploaded.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/ScriptedPlayer.h"
#include "data/DeviceIdAuthenticator.h"
#include "data/ProgressSlots.h"
#include "data/ProgressState.h"
#include "data/UserController.h"
#include "engine/core/MainThread.h"
#include "engine/io/Files.h"
#include "engine/io/Http.h"
#include "engine/io/Json.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Settings.h"
#include "tests/app/CloudSaves.h"
#include "tests/app/GamePlayWorld.h"
#include "tests/support/BackendSettings.h"
#include "ui/Modals/ProgressConflictModal.h"

namespace {

class ProgressConflictRunTest : public mvtest::GamePlayWorld {
 protected:
  ProgressConflictRunTest() : GamePlayWorld(false) {}
  void SetUp() override {
    GamePlayWorld::SetUp();
    engine::Screen::SetResolution(540, 960);
    cloud_ = std::make_unique<mvtest::CloudSaves>();
    mvtest::PointBackendAt(cloud_->Port(), 1);
  }
  void TearDown() override {
    GamePlayWorld::TearDown();
    cloud_.reset();
  }
  static double Hard(const std::string& document) {
    std::string json = document;
    if (json.rfind("\xEF\xBB\xBF", 0) == 0) json.erase(0, 3);
    engine::JsonDocument doc;
    if (!engine::Json::Parse(json, doc) || !doc.IsObject() || !doc.HasMember("money")) return -1;
    return doc["money"][1].GetDouble();
  }
  double FileHard() {
    auto text = engine::Files::ReadAllText((dataDir / "global.slot").string());
    return text ? Hard(*text) : -1;
  }
  std::unique_ptr<mvtest::CloudSaves> cloud_;
};

TEST_F(ProgressConflictRunTest, AFreshDeviceKeepsItsRicherCloudCopyAndTheNextChangeReachesTheServer) {
  const std::string device = "reinstalled-phone";
  engine::PlayerPrefs::SetString(Data::DeviceIdAuthenticator::keyDeviceId, device);
  const std::vector<std::string> owned = CatalogueNames(2);
  cloud_->Seed(device, {{"global", R"({"version":7,"money":[900.0,500.0],"ownedBuildings":[")" + owned[0] +
                                       R"(",")" + owned[1] + R"("]})"}});

  ASSERT_TRUE(engine::SceneManager::LoadScene(0).IsValid());
  App::ScriptedPlayer player;
  // The back-end answers on its own threads; the scripted frames leave them time between steps.
  ASSERT_TRUE(Play(player, "wait-gone Loading 30s"));
  ASSERT_TRUE(PumpUntil([] { return UI::Modals::ProgressConflictModal::Current() != nullptr; }, 10));
  ASSERT_TRUE(
      Play(player,
           "wait-for ProgressConflictModal(0)/Window/Variants/[1]/Choose 5s\n"
           "expect-text ProgressConflictModal(0)/Window/Variants/[1]/TitleBackground/Title In the cloud\n"
           "tap ProgressConflictModal(0)/Window/Variants/[1]/Choose\n"
           "wait-gone ProgressConflictModal(0) 5s\n"));
  Data::Progress& p = GameProgress();
  EXPECT_EQ(p.CurrentState()->Source(), Data::Progress::StateSource::Remote);
  EXPECT_EQ(p.GetMoney(Common::Currency::Hard), 500);
  EXPECT_EQ(p.OwnedBuildings(), owned);
  ASSERT_TRUE(Play(player, "wait 2s"));
  EXPECT_EQ(FileHard(), 500);

  p.AddMoney(Common::Currency::Hard, 7);
  EXPECT_TRUE(PumpUntil([&] { return Hard(cloud_->Slots(device)["global"]) == 507; }, 30, 0.25f));
  EXPECT_EQ(LogCount(engine::LogLevel::Error, ""), 0);
}

}  // namespace
