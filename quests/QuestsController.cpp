/*
 * Runs the quests: it restores saved ones, starts new ones from the quest table as buildings are
 * gained, and takes each from running through complete to finished. Init waits for both the table
 * and the gameplay controller before anything starts. The running list holds the live status of
 * each quest and is kept in step with the saved progress. Completion and claim events lead back
 * into StartPredefinedQuests, so methods here settle their own state before they raise an event.
 */
#include "quests/QuestsController.h"

#include <cmath>
#include <limits>
#include <set>

#include "engine/io/Log.h"
#include "quests/QuestsFactory.h"

namespace Quests {

using Data::QuestStatus;

void QuestsController::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("predefinedQuests", predefinedQuests)("questSources", questSources);
  v("predefinedQuestsThread", predefinedQuestsThread)("activeQuestsMax", activeQuestsMax);
  v("previousBuildingsCount", previousBuildingsCount);
}

// --- Readiness

void QuestsController::Init(Data::Progress* progress) {
  if (initCalled_) return;
  initCalled_ = true;
  progress_ = progress;
  if (predefinedQuests) {
    // Subscribed before the table's Init, so a table that becomes ready during that call is still
    // heard.
    predefinedQuests->OnDataReady.AddListener(this, [this](bool) { FinalizeInit(); });
    predefinedQuests->Init();
  } else {
    engine::Log::Error("[QuestsController] no quest table: no chain quests will run");
  }
  if (progress)
    progress->OnNewBuildingOwned.AddListener(this, [this](const std::string&) { StartPredefinedQuests(); });
  Common::InitFramework::AfterInit<Gameplay::GameplayController>(
      this, [this] { FinalizeInit(); }, true);
}

// Called from both the table's and the gameplay controller's readiness, in either order; the call
// that finds both ready does the work, and later ones return at once.
void QuestsController::FinalizeInit() {
  if (initialized_) return;
  if (predefinedQuests && !predefinedQuests->IsReady()) return;
  if (!Gameplay::GameplayController::IsInstanced() ||
      !Common::InitFramework::IsInitialized(Gameplay::GameplayController::Instance()))
    return;
  initialized_ = true;
  // Saved quests come first, so they are running with their stored thread and initial value before
  // the chain counts its free places and skips the ids already in use.
  StartSavedQuests();
  StartPredefinedQuests();
  Common::InitFramework::SetInitialized(this);
  // Only now does every completion or claim move the chain on.
  OnQuestComplete.AddListener(this, [this](const QuestPtr&) { StartPredefinedQuests(); });
  OnQuestFinished.AddListener(this, [this](const QuestPtr&) { StartPredefinedQuests(); });
}

void QuestsController::OnDestroy() {
  // The quests' quantities listen to services that outlive the scene: they stop with it.
  for (auto& [quest, status] : questStatuses) quest->Dispose();
  questStatuses.clear();
  SingletonBehaviour::OnDestroy();
}

// --- Running quests

QuestsController::QuestPtr QuestsController::StartQuest(const QuestDescriptor& descriptor, int thread,
                                                        double initialValue) {
  Data::Progress* progress = progress_.get();
  if (!progress) progress = Data::Progress::Instance();
  if (!progress) return nullptr;
  const std::string& id = descriptor.id;
  if (progress->GetQuestStatus(id) == QuestStatus::Finished) return nullptr;
  // One quest per id: a second row or source naming a running quest starts nothing.
  if (!id.empty() && FindRunning(id)) return nullptr;
  QuestPtr quest = QuestsFactory::Create(descriptor, initialValue);
  if (!quest) return nullptr;

  quest->SetThread(thread);
  // The listener is stored in the quest's own event; a shared pointer captured there would keep
  // the quest alive through itself.
  std::weak_ptr<Quest> weak = quest;
  quest->OnChanged.AddListener(this, [this, weak] {
    if (QuestPtr q = weak.lock()) CheckQuestComplete(q);
  });
  // Stores the value the quest ended up with and not the argument, which is NaN for a new chain
  // quest.
  progress->StartQuest(id, thread, quest->InitialValue());
  questStatuses.emplace_back(quest, QuestStatus::InProgress);
  OnQuestStarted.Invoke(quest);
  // The entry just listed says InProgress even if the saved status is Complete, so a restored
  // quest that reports itself complete passes the check below and raises OnQuestComplete again in
  // this run.
  quest->SetForceComplete(progress->GetQuestStatus(id) == QuestStatus::Complete);
  CheckQuestComplete(quest);
  return quest;
}

// Runs on every change of the quest but raises the event once, since both status records are set
// to Complete before listeners are called.
void QuestsController::CheckQuestComplete(const QuestPtr& quest) {
  const QuestStatus status = GetStatus(*quest);
  if (status == QuestStatus::Complete || status == QuestStatus::Finished || !quest->IsComplete()) return;
  if (Data::Progress* progress = progress_.get())
    progress->SetQuestStatus(quest->Id(), QuestStatus::Complete);
  for (auto& [running, runningStatus] : questStatuses)
    if (running == quest) runningStatus = QuestStatus::Complete;
  OnQuestComplete.Invoke(quest);
}

// Only a complete quest passes, so a second call pays nothing: by then the saved status is
// Finished. The quest leaves the list before the event, and Dispose comes last so that listeners
// can still read it.
void QuestsController::FinalizeQuest(const QuestPtr& quest) {
  if (!quest || GetStatus(*quest) != QuestStatus::Complete) return;
  if (IBonus* reward = quest->Reward()) reward->Claim();
  if (Data::Progress* progress = progress_.get())
    progress->SetQuestStatus(quest->Id(), QuestStatus::Finished);
  Remove(quest.get());
  OnQuestFinished.Invoke(quest);
  quest->Dispose();
}

void QuestsController::StopQuest(const std::string& questId) {
  // This copy keeps the quest alive once Remove has dropped the list's own pointer. The reward is
  // not claimed, yet both events fire, which lets the chain move on.
  QuestPtr quest = FindRunning(questId);
  if (!quest) return;
  Remove(quest.get());
  OnQuestComplete.Invoke(quest);
  OnQuestFinished.Invoke(quest);
  quest->Dispose();
}

// The running list wins over the saved status; progress is asked only about quests that are not
// running.
QuestStatus QuestsController::GetStatus(const Quest& quest) const {
  for (const auto& [running, status] : questStatuses)
    if (running.get() == &quest) return status;
  const Data::Progress* progress = progress_.get();
  return progress ? progress->GetQuestStatus(quest.Id()) : QuestStatus::Inactive;
}

std::vector<QuestsController::QuestPtr> QuestsController::ActiveQuests() const {
  std::vector<QuestPtr> quests;
  for (const auto& [quest, status] : questStatuses) quests.push_back(quest);
  return quests;
}

QuestsController::QuestPtr QuestsController::FindRunning(const std::string& id) const {
  for (const auto& [quest, status] : questStatuses)
    if (quest->Id() == id) return quest;
  return nullptr;
}

void QuestsController::Remove(const Quest* quest) {
  for (auto it = questStatuses.begin(); it != questStatuses.end(); ++it)
    if (it->first.get() == quest) {
      questStatuses.erase(it);
      // The erase has invalidated the iterator, so the loop must not go on.
      return;
    }
}

// --- Saved quests and the chain

void QuestsController::StartSavedQuests() {
  Data::Progress* progress = progress_.get();
  if (!progress) return;
  std::vector<const IQuestSource*> sources;
  // The table is asked first. Once a source has started an id, FindRunning makes the later sources
  // pass over it.
  if (predefinedQuests) sources.push_back(predefinedQuests.get());
  for (const auto& source : questSources)
    if (source) sources.push_back(source.get());
  for (const std::string& id : progress->GetQuests(QuestStatus::Finished, false))
    for (const IQuestSource* source : sources) {
      QuestDescriptor descriptor;
      if (!source->TryGet(id, descriptor) || FindRunning(id)) continue;
      StartQuest(descriptor, progress->GetQuestThread(id), progress->GetQuestInitialValue(id));
    }
}

void QuestsController::StartPredefinedQuests() {
  // StartQuest can complete a quest at once, and that event leads back here. The nested call
  // returns, and the outer loop counts the running quests afresh on its next turn.
  if (isStartingQuests) return;
  Data::Progress* progress = progress_.get();
  if (!progress || !predefinedQuests) return;
  isStartingQuests = true;

  std::set<std::string> skip;
  for (const std::string& id : progress->GetQuests(QuestStatus::Finished, true)) skip.insert(id);
  for (const auto& [quest, status] : questStatuses) skip.insert(quest->Id());
  // Made a signed int so that owned - 1 is -1 without buildings and does not wrap round.
  const int owned = static_cast<int>(progress->OwnedBuildings().size());

  while (currentPredefinedQuestIndex < predefinedQuests->Count()) {
    // Only incomplete quests of this thread take up a place; one waiting for its claim already
    // lets the next row start.
    int incomplete = 0;
    for (const auto& [quest, status] : questStatuses)
      if (status != QuestStatus::Complete && quest->Thread() == predefinedQuestsThread) incomplete++;
    if (incomplete >= activeQuestsMax) break;
    const QuestDescriptor& row = (*predefinedQuests)[currentPredefinedQuestIndex];
    if (row.buildingIndex > owned - 1) break;  // waits for a further building
    // With 5 buildings owned and previousBuildingsCount at 1, rows for index 3 and 4 may start,
    // lower ones are passed over, and a row for 5 stops the scan until another building is owned.
    if (row.buildingIndex >= owned - 1 - previousBuildingsCount && !skip.count(row.id)) {
      const QuestDescriptor copy = row;  // starting may re-enter code that reads the table
      StartQuest(copy, predefinedQuestsThread, std::numeric_limits<double>::quiet_NaN());
    }
    // Moves on whether or not the row started, so this controller does not look at a row again.
    currentPredefinedQuestIndex++;
  }
  isStartingQuests = false;
}

}  // namespace Quests
