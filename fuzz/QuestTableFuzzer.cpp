// The quest table as fetched: the first byte picks comma or tab cells, the rest is the body; each row is
// parsed on its own and the whole table replaces the asset's built-in rows; then every quest it holds is
// named, written as text and looked up by id.
#include <string>

#include "engine/core/Resources.h"
#include "foundation/RemoteData.h"
#include "fuzz/FuzzWorld.h"
#include "quests/PredefinedQuests.h"

using Quests::PredefinedQuests;
using Quests::QuestDescriptor;
using Table = Common::Remote::RemoteData::Table;

namespace {

// Reaches the table's hook as a successful fetch would.
struct Fetched : PredefinedQuests {
  static void Deliver(PredefinedQuests& quests, const Table& table) {
    (quests.*static_cast<void (PredefinedQuests::*)(const Table&)>(&Fetched::OnData))(table);
  }
};

mvfuzz::FuzzWorld& World() {
  static mvfuzz::FuzzWorld world;
  static const bool ready = [] {
    world.WriteAsset("Resources/Data/PredefinedQuests.json",
                     R"({"type": "Quests.PredefinedQuests", "name": "PredefinedQuests",
                         "descriptors": [{"id": "built-a", "entity": "BuildingStepsCount", "targetValue": 10}]})");
    return true;
  }();
  (void)ready;
  return world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  World().Restart();
  const Table table =
      Common::Remote::RemoteData::SplitTable(mvfuzz::Text(data + 1, size - 1), data[0] & 1 ? '\t' : ',');
  for (const auto& row : table) {
    QuestDescriptor descriptor;
    if (QuestDescriptor::TryParse(row, descriptor)) (void)descriptor.ToString();
  }
  PredefinedQuests* quests = engine::Resources::Load<PredefinedQuests>("Data/PredefinedQuests");
  if (!quests) mvfuzz::Fail("no quest table asset");
  Fetched::Deliver(*quests, table);
  for (const QuestDescriptor& d : *quests) {
    (void)d.ToString();
    QuestDescriptor found;
    if (!quests->TryGet(d.Id(), found) && !d.id.empty())
      mvfuzz::Fail("a quest of the table is not found", d.id);
  }
  return 0;
}
