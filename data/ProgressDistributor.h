// Keeps the player's progress in two stores at once, the slot files and the back-end (only when one is
// set), through one mediator per store. Each mediator loads its copy (retrying until it has one), hands it to
// Progress::AddState, and from then on writes the current state's slots that are dirty for it, but only
// once the conflict rules have declared that store overwritable.
#pragma once
#include <map>
#include <memory>
#include <optional>

#include "data/Progress.h"
#include "engine/io/Files.h"
#include "engine/time/Task.h"
#include "foundation/NestedTypesCollectionExtension.h"

namespace Data {

class Progress::Distributor {
 public:
  class Mediator;
  class LocalMediator;
  class RemoteMediator;

  // Makes both mediators (the slot folder is created here when missing) and gathers them by source.
  Distributor();
  ~Distributor();
  Distributor(const Distributor&) = delete;
  Distributor& operator=(const Distributor&) = delete;

  // Starts every store's loop, Local first; the local copy is in before this returns.
  void Start();
  // Lets the store of `source` (every store when none) write from now on. A store that `master` did not
  // come from is first given every slot of the master that somebody has played.
  void SetOverwritable(State& master, std::optional<StateSource> source);
  // Writes the slots dirty for the slot files now, without waiting for the local loop's next pass; only
  // while that store may overwrite (a conflict the player has not settled keeps its files as they are).
  void SaveLocalNow();
  // Stops that store's loop for good, waits for it to end, then erases the store's copy.
  engine::Task<> Delete(StateSource source);
  // Stops every store's loop for good and waits for each to end; the copies stay where they are.
  engine::Task<> Stop();

  // How a failed local write is reported to the player.
  static ErrorType GetErrorType(engine::FileError error);

  // The mediators by source, Local then Remote.
  const std::map<StateSource, Mediator*>& Collection() const { return mediators_.bySource; }
  Mediator* Find(StateSource source) const;
  LocalMediator& Local() const { return *localMediator_; }
  RemoteMediator& Remote() const { return *remoteMediator_; }

 private:
  // The nested-type collector's target: each mediator field lands here under its source.
  struct Mediators : Common::INestedTypeInstancesCollection<Mediator> {
    void AddNestedTypeInstance(Mediator* mediator) override;
    std::map<StateSource, Mediator*> bySource;
  };

  Mediators mediators_;
  std::unique_ptr<LocalMediator> localMediator_;
  std::unique_ptr<RemoteMediator> remoteMediator_;
};

}  // namespace Data
