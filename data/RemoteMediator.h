// The store of the back-end copy: one storage object per slot in the player's collection "saves",
// reached through UserController. A load without a session or with a failed request yields none (the
// loop retries); the writes of one pass run concurrently, and a failed one keeps its slot dirty.
#pragma once
#include <map>
#include <string>

#include "data/ProgressMediator.h"

namespace Data {

class Progress::Distributor::RemoteMediator : public Progress::Distributor::Mediator {
 public:
  StateSource Source() const override { return StateSource::Remote; }
  int SavePeriodMs() const override { return 10000; }
  int DirtyBitIndex() const override { return 1; }
  // None without a session or when the back-end cannot be read; no saves at all give a new, initial state.
  engine::Task<std::shared_ptr<State>> Load() override;
  engine::Task<> Save(std::shared_ptr<State> state) override;
  engine::Task<> Delete() override;

 private:
  // One write of a pass: the slot, how many changes it had when its document was taken, and the answer.
  struct SaveTask {
    Slot* slot = nullptr;
    uint64_t changes = 0;
    engine::Task<bool> written;
  };
  std::map<std::string, SaveTask> saveTasks_;
};

}  // namespace Data
