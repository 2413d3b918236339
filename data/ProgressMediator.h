// One store of the progress as the distributor drives it: an endless loop on the main thread that loads
// the store's copy, retrying with growing waits, hands it to Progress::AddState, and then saves the
// current state's slots that are dirty for this store, pass after pass, while the store is overwritable.
#pragma once
#include <memory>
#include <string_view>

#include "data/ProgressDistributor.h"
#include "engine/time/Task.h"

namespace Data {

class Progress::Distributor::Mediator {
 public:
  static constexpr int FirstRetryMs = 618;
  static constexpr int MaxRetryMs = 30000;

  virtual ~Mediator() = default;

  virtual StateSource Source() const = 0;
  virtual int SavePeriodMs() const = 0;
  virtual int DirtyBitIndex() const = 0;
  // The store's copy; none when there is none to be had yet (a failure may also be thrown).
  virtual engine::Task<std::shared_ptr<State>> Load() = 0;
  // Writes the slots of `state` whose bit is set, clearing the bit of each one written and not changed since.
  virtual engine::Task<> Save(std::shared_ptr<State> state) = 0;
  // Erases the store's copy.
  virtual engine::Task<> Delete() = 0;

  // May this store write the current state? Only the conflict rules set it; a new load clears it.
  bool IsOverwritable() const { return isOverwritable_; }
  void SetOverwritable(bool value) { isOverwritable_ = value; }
  // Is the loop wanted? Cleared for good by Distributor::Delete.
  bool IsLooping() const { return isLooping_; }
  void StopLooping() { isLooping_ = false; }
  const engine::Task<>& LoopTask() const { return loopTask_; }

  // Starts the loop; its task is kept in LoopTask.
  void Loop();

  // The wait after a failed load that followed a wait of `delayMs`: x1.618 in integers, at most 30 s.
  static int NextRetryMs(int delayMs);

 protected:
  // "Mediator[Local]: ..." lines.
  void Log(std::string_view message) const;
  void Warn(std::string_view message) const;
  void Error(std::string_view message) const;

 private:
  engine::Task<> Run();

  bool isOverwritable_ = false;
  bool isLooping_ = false;
  engine::Task<> loopTask_;
};

}  // namespace Data
