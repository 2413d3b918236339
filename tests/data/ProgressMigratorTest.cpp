// The migration chain: old slot documents climb one version per step up to 7, each step touching only
// slots still at its version; copies the chain does not know are used as loaded.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "data/ProgressMigrator.h"
#include "data/SyncTime.h"
#include "engine/io/PlayerPrefs.h"
#include "tests/data/ProgressFixture.h"

using Common::Currency;
using Data::Progress;
using engine::LogLevel;

namespace {

// Feeds old slot documents to the migrator and checks the upgraded values, the new versions and
// the dirty bits. Most cases build a state in memory from a map of slot name to document, run
// TryMigrate on it in place and inspect the same state. The last test goes through a real slot
// file instead, so it also covers loading and writing back. Slots a case doesn't mention start as
// new ones at version 7, which is why a case can name just the slot it is about.
constexpr const char* kPromoKey = "ShopController::PromoStartTime_com.kelvorin.mirthvale.remove_ads";

class ProgressMigratorTest : public mvtest::ProgressWorld {
 protected:
  // Model() has to run first: it brings in the catalogue and the save version that new slots are
  // stamped with. The state itself is separate from the current one, so migrating it leaves the
  // game's own progress alone.
  std::shared_ptr<Progress::State> Loaded(const std::map<std::string, std::string>& documents) {
    Model();
    return std::make_shared<Progress::State>(Progress::StateSource::Remote, 0, documents);
  }
  // Gives -1 when there is no stone record, so a missing record can't be mistaken for one at step
  // 0.
  int StoneStep(const Progress::State& s) {
    const auto* record = s.TryGetBuilding("towerbase")->FindElement(Stone());
    return record ? record->step : -1;
  }
};

TEST_F(ProgressMigratorTest, OldSlotsClimbTheChain) {
  // With migrated false, the check is that TryMigrate refuses and leaves every slot as it was
  // loaded.
  struct Case {
    const char* what;
    std::map<std::string, std::string> documents;
    bool migrated;
    std::function<void(const Progress::State&)> check;
  };
  // Powers of two divide without rounding, so the money checks can compare doubles exactly: 2^50 /
  // 2^40 is 1024.
  const double pow50 = std::ldexp(1.0, 50);
  // The stone cases rest on integer division. A step of 5000 at version 3 is first cut to 3002,
  // and 3002*6812/3002 gives 6812. A slot that starts at version 4 has passed the cut, so 1000000
  // is rescaled as it stands: the product 6812000000 doesn't fit in 32 bits, and dividing by 3002
  // truncates to 2269153. For money it is the length of the owned list that counts; "x" is no
  // catalogue building and still makes four.
  const Case cases[] = {
      {"four owned buildings divide soft money by 2^40",
       {{"global", R"({"version":1,"money":[1125899906842624.0,3.0],
                       "ownedBuildings":["towerbase","granary","spire","x"]})"}},
       true,
       [&](const Progress::State& s) {
         EXPECT_EQ(s.Global().money[0], pow50 / std::ldexp(1.0, 40));
         EXPECT_EQ(s.Global().money[0], 1024);
         EXPECT_EQ(s.Global().money[1], 3);
       }},
      {"three owned buildings divide it by 2^10",
       {{"global", R"({"version":1,"money":[2048.0,0.0],"ownedBuildings":["towerbase","granary","spire"]})"}},
       true,
       [](const Progress::State& s) { EXPECT_EQ(s.Global().money[0], 2); }},
      {"two owned buildings keep it",
       {{"global", R"({"version":1,"money":[2048.0,0.0],"ownedBuildings":["towerbase","granary"]})"}},
       true,
       [](const Progress::State& s) { EXPECT_EQ(s.Global().money[0], 2048); }},
      {"the tower base's stone is lifted to the prebuilt step and rescaled",
       {{"towerbase", R"({"version":3,"_elements":[{"e":"Stone","d":{"step":20}}]})"}},
       true,
       [this](const Progress::State& s) { EXPECT_EQ(StoneStep(s), 211); }},  // 20 -> 93 -> 93*6812/3002
      {"a missing stone record is made at the prebuilt step",
       {{"towerbase", R"({"version":3,"decorBits":1})"}},
       true,
       [this](const Progress::State& s) { EXPECT_EQ(StoneStep(s), 211); }},
      {"stone above the old track is cut to it before the rescale",
       {{"towerbase", R"({"version":3,"_elements":[{"e":"Stone","d":{"step":5000}}]})"}},
       true,
       [this](const Progress::State& s) { EXPECT_EQ(StoneStep(s), 6812); }},
      {"the rescale multiplies in 64 bits",
       {{"towerbase", R"({"version":4,"_elements":[{"e":"Stone","d":{"step":1000000}}]})"}},
       true,
       [this](const Progress::State& s) { EXPECT_EQ(StoneStep(s), 2269153); }},
      {"other buildings keep their stone",
       {{"granary", R"({"version":3,"_elements":[{"e":"Stone","d":{"step":20}}]})"}},
       true,
       [this](const Progress::State& s) {
         EXPECT_EQ(s.TryGetBuilding("granary")->FindElement(Stone())->step, 20);
         EXPECT_EQ(s.TryGetBuilding("towerbase")->FindElement(Stone()), nullptr);  // already at 7
       }},
      {"a level of 3 becomes the first three decorations",
       {{"spire", R"({"version":5,"level":3,"decorBits":0})"}},
       true,
       [](const Progress::State& s) { EXPECT_EQ(s.TryGetBuilding("spire")->decorBits, 7); }},
      {"element levels fold into the building level, then into decorations",
       {{"granary", R"({"version":2,"decorBits":16,"_elements":[{"e":"Wood","d":{"step":4,"level":7}},
                                                             {"e":"Glass","d":{"step":1,"level":18}}]})"}},
       true,
       [this](const Progress::State& s) {
         // Starting at version 2, this slot passes both level conversions: 25 / 6 truncates to 4,
         // and level 4 sets the lowest four bits, 15. They are joined to the stored 16, so a
         // decoration already owned is kept.
         const Progress::BuildingSlot& b = *s.TryGetBuilding("granary");
         EXPECT_EQ(b.level, 4);  // (7 + 18) / 6
         EXPECT_EQ(b.FindElement(Wood())->level, 0);
         EXPECT_EQ(b.FindElement(Glass())->level, 0);
         EXPECT_EQ(b.FindElement(Wood())->step, 4);
         EXPECT_EQ(b.decorBits, 16 | 15);
       }},
      {"the folded level stops at 5",
       {{"granary", R"({"version":2,"_elements":[{"e":"Wood","d":{"level":60}}]})"}},
       true,
       [](const Progress::State& s) {
         // 60 / 6 would be 10; the cap makes it 5, and five decorations are bits 0 to 4, which is
         // 31.
         EXPECT_EQ(s.TryGetBuilding("granary")->level, 5);
         EXPECT_EQ(s.TryGetBuilding("granary")->decorBits, 31);
       }},
      {"a newer copy is used as loaded",
       {{"global", R"({"version":8,"money":[2048.0,0.0],"ownedBuildings":["towerbase","granary","spire"]})"},
        {"towerbase", R"({"version":8})"},
        {"granary", R"({"version":8})"},
        {"spire", R"({"version":8})"}},
       false,
       [](const Progress::State& s) {
         EXPECT_EQ(s.Global().version, 8);
         EXPECT_EQ(s.Global().money[0], 2048);
       }},
      {"a copy older than the chain is used as loaded",
       {{"global", R"({"version":0,"money":[2048.0,0.0],"ownedBuildings":["towerbase","granary","spire"]})"},
        {"towerbase", R"({"version":3})"}},
       false,
       [](const Progress::State& s) {
         // The global slot's version 0 stops the whole state: the tower base stays at 3 although
         // the chain has a step for that version.
         EXPECT_EQ(s.Global().version, 0);
         EXPECT_EQ(s.TryGetBuilding("towerbase")->version, 3);
       }},
      {"the quests slot neither migrates nor holds the others back",
       {{"quests", R"({"version":1})"}, {"spire", R"({"version":6})"}},
       true,
       [](const Progress::State& s) {
         EXPECT_EQ(s.Quests().version, 1);
         EXPECT_FALSE(s.Quests().IsDirty(0));
         EXPECT_EQ(s.TryGetBuilding("spire")->version, 7);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::shared_ptr<Progress::State> state = Loaded(c.documents);
    std::map<std::string, int> before;
    // Migration changes the slots in place, so their versions are noted beforehand to tell which
    // were behind.
    for (const auto& [name, slot] : state->Slots()) before[name] = slot->version;

    Progress::Migrator migrator;
    EXPECT_EQ(migrator.TryMigrate(*state), c.migrated);
    c.check(*state);
    // Slots that were behind reach 7 and are dirty for every store; the others are left alone.
    for (const auto& [name, slot] : state->Slots()) {
      // Quests are left out because their slot keeps its loaded version even when the others are
      // migrated.
      const bool behind = c.migrated && name != "quests" && before[name] < 7;
      EXPECT_EQ(slot->version, behind ? 7 : before[name]) << name;
      EXPECT_EQ(slot->dirtyBits, behind ? 0xFF : 0) << name;
    }
  }
}

// With one building owned the slot still climbs to 7, but no stamp is written. The document
// without an owned list keeps the new slot's single tower base.
TEST_F(ProgressMigratorTest, ThePromotionStampIsSetOnlyForPlayersPastTheirFirstBuilding) {
  for (const bool twoOwned : {false, true}) {
    SCOPED_TRACE(twoOwned ? "two owned" : "one owned");
    // Preferences outlive the state, so the key is removed before each round; otherwise a stamp
    // from elsewhere could pass for this migration's.
    engine::PlayerPrefs::DeleteKey(kPromoKey);
    std::shared_ptr<Progress::State> state =
        Loaded({{"global", twoOwned ? R"({"version":6,"ownedBuildings":["towerbase","granary"]})"
                                    : R"({"version":6})"}});
    Progress::Migrator().TryMigrate(*state);
    EXPECT_EQ(state->Global().version, 7);
    EXPECT_EQ(engine::PlayerPrefs::HasKey(kPromoKey), twoOwned);
    if (twoOwned) {
      EXPECT_EQ(engine::PlayerPrefs::GetInt(kPromoKey),
                static_cast<int>(Data::SyncTime::SyncedTime()) - 1000);
    }
  }
}

TEST_F(ProgressMigratorTest, AnOldSlotFileIsMigratedOnLoadAndOnlyItIsWrittenBack) {
  // The file must be in place before Model() first touches the progress, since that is when the
  // local state is loaded.
  std::ofstream(dataDir / "towerbase.slot", std::ios::binary)
      << R"({"version":3,"_elements":[{"e":"Stone","d":{"step":20}},{"e":"Wood","d":{"step":2}}]})";
  Progress& p = Model();
  EXPECT_EQ(
      LogCount(LogLevel::Info, "Adding state from Local, migrated=True [initial and future] concurrents=1"),
      1);
  EXPECT_EQ(p.GetElementStep("towerbase", Stone()), 211);
  // The building's step is the sum over its elements: 211 for the migrated stone plus the
  // untouched 2 of the wood.
  EXPECT_EQ(p.GetBuildingStep("towerbase"), 213);

  // Saving happens as frames pass, so the test runs enough of them for the dirty slot to reach its
  // file.
  Frames(61);
  EXPECT_EQ(LogCount("Mediator[Local]: Slots [towerbase] are saved"), 1);
  // Reading the saved form again shows that the new version was stored with the new steps. Had it
  // stayed at 4, the rescale would run twice and turn 211 into 478.
  std::shared_ptr<Progress::State> reread =
      Loaded({{"towerbase", Current().TryGetBuilding("towerbase")->ToString()}});
  EXPECT_FALSE(Progress::Migrator().TryMigrate(*reread));
  EXPECT_EQ(StoneStep(*reread), 211);
  EXPECT_FALSE(std::filesystem::exists(dataDir / "global.slot"));
}

}  // namespace
