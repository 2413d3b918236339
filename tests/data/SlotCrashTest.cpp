// The slot files against crashes: a writer process saving changing progress through the local store is
// killed at random moments, over and over; after every kill the next load must find each slot whole and
// holding the last or the previous document written to it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "data/LocalMediator.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/World.h"
#include "tests/tools/SlotStamp.h"

using Data::Progress;
using LocalMediator = Data::Progress::Distributor::LocalMediator;

namespace {

constexpr int kKills = 200;

// The writer's output: what it said before it died.
struct Said {
  bool ready = false;
  long lastBegin = -1;
  long lastDone = -1;
};

class SlotCrashTest : public mvtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The catalogue and version only: without a balance asset no store starts, here or in the writer.
    WriteAsset("Resources/Data/Progress.json",
               R"({"type": "Data.Progress", "version": 7, "obfuscate": false})");
    WriteAsset("Resources/Data/Elements.json", R"({"type": "Data.Elements"})");
    for (const char* e : {"Stone", "Wood", "Glass"})
      WriteAsset(std::string("Resources/Data/Elements/") + e + ".json", R"({"type": "Data.Element"})");
    WriteAsset("Resources/Data/Buildings.json", R"({"type": "Data.Buildings", "buildings": [
      {"scene": "towerbase", "elements": [{"element": "Data/Elements/Stone", "stepsCount": 12}]},
      {"scene": "granary", "elements": [{"element": "Data/Elements/Wood", "stepsCount": 5}]},
      {"scene": "spire", "elements": [{"element": "Data/Elements/Glass", "stepsCount": 10}]}]})");
    ASSERT_NE(Progress::Instance(), nullptr);
  }

  // Reads the writer's lines until `stopAtReady` sees "ready", or to the end of its output (ten seconds of
  // silence end it too: the caller's checks fail).
  static void Read(mvtest::ChildProcess& writer, Said& said, bool stopAtReady) {
    std::string line;
    while (!(stopAtReady && said.ready) && writer.ReadLine(line, 10000)) {
      if (line == "ready") {
        said.ready = true;
      } else if (line.rfind("begin ", 0) == 0) {
        said.lastBegin = std::stol(line.substr(6));
      } else if (line.rfind("done ", 0) == 0) {
        said.lastDone = std::stol(line.substr(5));
      }
    }
  }
};

TEST_F(SlotCrashTest, EveryKillLeavesEachSlotWholeAndAtItsLastOrPreviousDocument) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayUs(0, 6000);

  std::map<std::string, long> confirmed;  // per slot: the pass the previous load found
  long next = 1;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    mvtest::ChildProcess writer;
    ASSERT_TRUE(writer.Spawn({MV_SLOT_WRITER, dataDir.string(), assetsDir.string(), std::to_string(next)}))
        << "cannot start " << MV_SLOT_WRITER;
    Said said;
    Read(writer, said, true);
    if (said.ready) std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    const int status = writer.Kill();
    Read(writer, said, false);
    ASSERT_TRUE(said.ready) << "the writer did not start";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer ended by itself: " << status;

    engine::Task<std::shared_ptr<Progress::State>> load = LocalMediator().Load();
    ASSERT_TRUE(load.IsDone());
    std::shared_ptr<Progress::State> state = load.Result();
    ASSERT_NE(state, nullptr);
    for (const auto& [name, slot] : state->Slots()) {
      const long pass = mvtest::SlotStamp::PassOf(*slot, *state);
      const long before = confirmed.count(name) ? confirmed[name] : 0;
      // The last pass begun may have been cut short, every earlier one of this run had finished; a run that
      // began none wrote nothing.
      const std::vector<long> allowed =
          said.lastBegin < 0
              ? std::vector<long>{before, before}
              : std::vector<long>{said.lastBegin, said.lastBegin - 1 >= next ? said.lastBegin - 1 : before};
      ASSERT_NE(pass, -1) << name << " is damaged";
      ASSERT_TRUE(pass == allowed[0] || pass == allowed[1])
          << name << " holds pass " << pass << "; expected " << allowed[0] << " or " << allowed[1];
      confirmed[name] = pass;
    }
    if (said.lastBegin >= 0) next = said.lastBegin + 1;
    engine::Log::ClearCaptured();
  }
}

}  // namespace
