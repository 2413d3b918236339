/*
 * Keeps the ordered rows and an index of copies by id in step: start-up, field reading and a
 * fetched table each end by rebuilding the index.
 */
#include "quests/PredefinedQuests.h"

#include "engine/io/Settings.h"

namespace Quests {

void PredefinedQuests::Init() {
  RemoteData::Init();
  RebuildIndex();
}

bool PredefinedQuests::TryGet(const std::string& id, QuestDescriptor& descriptor) const {
  auto it = namedDescriptors.find(id);
  if (it == namedDescriptors.end()) return false;
  descriptor = it->second;
  return true;
}

std::string PredefinedQuests::DataURL() const {
  return engine::Settings::Get("PredefinedQuestsTableUrl", RemoteData::DataURL());
}

void PredefinedQuests::Fields(engine::FieldVisitor& v) {
  RemoteData::Fields(v);
  v("descriptors", descriptors);
  if (v.IsReading()) RebuildIndex();
}

void PredefinedQuests::OnData(const Table& table) {
  descriptors.clear();
  // Starts at 1, so row 0 is never read as a quest. A row that does not parse is logged and
  // dropped, and the others still load.
  for (size_t r = 1; r < table.size(); ++r) {
    QuestDescriptor d;
    if (!QuestDescriptor::TryParse(table[r], d)) {
      Log(engine::LogLevel::Error, "Table is wrong at " + GetTableAddress(static_cast<int>(r), -1));
      continue;
    }
    descriptors.push_back(std::move(d));
  }
  RebuildIndex();
}

void PredefinedQuests::RebuildIndex() {
  namedDescriptors.clear();
  // For a repeated id the later row wins the lookup, while both rows stay in the list.
  for (const auto& d : descriptors) namedDescriptors[d.Id()] = d;
}

}  // namespace Quests
