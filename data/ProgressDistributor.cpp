/*
 * Runs the stores as a group, leaving the loading and writing to their mediators. The constructor
 * settles which stores take part by filling a map, and the other methods work through that map,
 * except the immediate save, which goes straight to the local mediator. Start launches the loops;
 * Delete and Stop later flag them down and await their tasks.
 */
#include "data/ProgressDistributor.h"

#include <string>
#include <vector>

#include "data/LocalMediator.h"
#include "data/ProgressState.h"
#include "data/RemoteMediator.h"
#include "data/UserController.h"
#include "engine/io/Log.h"

namespace Data {

void Progress::Distributor::Mediators::AddNestedTypeInstance(Mediator* mediator) {
  if (mediator) bySource[mediator->Source()] = mediator;
}

Progress::Distributor::Distributor()
    : localMediator_(std::make_unique<LocalMediator>()), remoteMediator_(std::make_unique<RemoteMediator>()) {
  // Offline the back-end store is left out altogether: no loop, no sign-in, no retries to an address
  // nobody set.
  if (UserController::IsConfigured())
    Common::CollectNestedTypes<Mediator>(mediators_, localMediator_, remoteMediator_);
  else
    Common::CollectNestedTypes<Mediator>(mediators_, localMediator_);
}

Progress::Distributor::~Distributor() = default;

// Null for a store left out at construction, even though its mediator object exists.
Progress::Distributor::Mediator* Progress::Distributor::Find(StateSource source) const {
  auto it = mediators_.bySource.find(source);
  return it == mediators_.bySource.end() ? nullptr : it->second;
}

void Progress::Distributor::Start() {
  std::string sources;
  for (const auto& [source, mediator] : mediators_.bySource) {
    mediator->Loop();
    sources += (sources.empty() ? "" : ",") + std::string(ToString(source));
  }
  engine::Log::InfoFormat("Progress distributing is started for: [{0}]", sources);
  if (!Find(StateSource::Remote))
    engine::Log::Info(
        "Cloud saves are off: no back-end is set (BackendHost, BackendPort); progress stays on this device");
}

// A master loaded from Remote, with no source given, has its played slots marked dirty for Local
// only, since the back-end already holds them; both stores may then write.
void Progress::Distributor::SetOverwritable(State& master, std::optional<StateSource> source) {
  for (const auto& [mediatorSource, mediator] : mediators_.bySource) {
    if (source && *source != mediatorSource) continue;
    if (master.Source() != mediatorSource) master.SetDirtyNonInitial(mediator->DirtyBitIndex());
    // This holds only until the mediator's next load: its loop clears the flag just before handing
    // the copy in, so a store still loading is judged again then.
    mediator->SetOverwritable(true);
    engine::Log::InfoFormat("Progress distributor for {0} become overwritable", ToString(mediatorSource));
  }
}

void Progress::Distributor::SaveLocalNow() {
  Progress* progress = Progress::Instance();
  std::shared_ptr<State> current = progress ? progress->CurrentStateShared() : nullptr;
  // The looping check keeps a deleted local copy from being written back after its loop was
  // stopped.
  if (!current || !localMediator_->IsOverwritable() || !localMediator_->IsLooping()) return;
  // The file work is done before this returns; nothing of it waits for a later frame.
  localMediator_->SaveNow(*current);
}

engine::Task<> Progress::Distributor::Delete(StateSource source) {
  Mediator* mediator = Find(source);
  if (!mediator) co_return;
  mediator->StopLooping();
  const engine::Task<> loop = mediator->LoopTask();
  // Stopping only lowers a flag, which the loop notices after its current wait or save. Erasing
  // before it ends could let a save in progress recreate the copy.
  co_await loop;
  co_await mediator->Delete();
}

engine::Task<> Progress::Distributor::Stop() {
  std::vector<engine::Task<>> loops;
  for (const auto& [source, mediator] : mediators_.bySource) {
    mediator->StopLooping();
    loops.push_back(mediator->LoopTask());
  }
  // All the flags are down before the first wait, so the loops wind down side by side rather than
  // one after another.
  for (const engine::Task<>& loop : loops) co_await loop;
}

Progress::ErrorType Progress::Distributor::GetErrorType(engine::FileError error) {
  return error == engine::FileError::DiskFull ? ErrorType::DiskFull : ErrorType::Unknown;
}

}  // namespace Data
