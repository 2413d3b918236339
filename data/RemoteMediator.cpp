#include "data/RemoteMediator.h"

#include <utility>

#include "data/ProgressState.h"
#include "data/UserController.h"

namespace Data {

engine::Task<std::shared_ptr<Progress::State>> Progress::Distributor::RemoteMediator::Load() {
  UserController* users = UserController::Instance();
  if (!users) co_return nullptr;
  UserController::Saves saves = co_await users->GetSaves();
  if (!saves.documents) co_return nullptr;
  co_return std::make_shared<State>(StateSource::Remote, saves.time, *saves.documents);
}

engine::Task<> Progress::Distributor::RemoteMediator::Save(std::shared_ptr<State> state) {
  saveTasks_.clear();
  UserController* users = UserController::Instance();
  if (!users) co_return;
  const int bit = DirtyBitIndex();
  for (const auto& [name, slot] : state->Slots()) {
    if (!slot->IsDirty(bit)) continue;
    SaveTask& task = saveTasks_[name];
    task.slot = slot;
    task.changes = slot->Changes();
    task.written = users->SetSave(name, slot->ToString());
  }
  // Every write is under way before the first is awaited; `state` keeps the slots alive meanwhile.
  for (auto it = saveTasks_.begin(); it != saveTasks_.end(); ++it) {
    const bool written = co_await it->second.written;
    // A slot that changed after its document was taken must reach the back-end on a later pass.
    if (written && it->second.slot->Changes() == it->second.changes) it->second.slot->UnsetDirty(bit);
  }
  saveTasks_.clear();
}

engine::Task<> Progress::Distributor::RemoteMediator::Delete() {
  if (UserController* users = UserController::Instance()) co_await users->DeleteSaves();
}

}  // namespace Data
