// The quest table: the predefined quests in the order the quest chain offers them. The rows built into the
// asset can be replaced at start-up by a comma- or tab-separated table fetched from its address (the
// setting "PredefinedQuestsTableUrl", else the asset's own); a failed fetch keeps the built-in rows.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "foundation/RemoteData.h"
#include "quests/IQuestSource.h"
#include "quests/QuestDescriptor.h"

namespace Quests {

class PredefinedQuests : public Common::Remote::RemoteData, public IQuestSource {
  MV_OBJECT(PredefinedQuests, Common::Remote::RemoteData, "Quests.PredefinedQuests")
 public:
  // Starts the fetch or becomes ready at once, as the fetch behaviour says, then indexes the rows at hand.
  void Init() override;
  bool TryGet(const std::string& id, QuestDescriptor& descriptor) const override;

  const std::vector<QuestDescriptor>& Descriptors() const { return descriptors; }
  int Count() const { return static_cast<int>(descriptors.size()); }
  const QuestDescriptor& operator[](int row) const { return descriptors.at(static_cast<size_t>(row)); }
  auto begin() const { return descriptors.begin(); }
  auto end() const { return descriptors.end(); }

  std::string DataURL() const override;
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnData(const Table& table) override;
  using RemoteData::OnData;

 private:
  void RebuildIndex();

  std::vector<QuestDescriptor> descriptors;
  std::map<std::string, QuestDescriptor> namedDescriptors;  // rebuilt from the rows, never stored
};

}  // namespace Quests
