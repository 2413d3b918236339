/*
 * Keeps at most one service in an engine-held slot; the getters look up a stream there and count
 * each lookup.
 */
#include "platform/AudioService.h"

#include <memory>

#include "engine/core/Engine.h"

namespace Platform {

namespace {
std::unique_ptr<AudioService>& Service() { return engine::WorldValue<std::unique_ptr<AudioService>>(); }
}  // namespace

AudioService* AudioService::Get() { return Service().get(); }

AudioService& AudioService::Install(std::map<int, Stream> streams) {
  // Replaces the previous service, so pointers from an earlier Get() no longer hold and the query
  // count restarts at 0.
  Service() = std::make_unique<AudioService>();
  Service()->streams_ = std::move(streams);
  return *Service();
}

void AudioService::Remove() { Service().reset(); }

const AudioService::Stream* AudioService::Find(int stream) const {
  // Counted before the lookup, so questions about unknown streams count too.
  queries_++;
  auto it = streams_.find(stream);
  return it == streams_.end() ? nullptr : &it->second;
}

std::optional<int> AudioService::getStreamVolume(int stream) const {
  const Stream* s = Find(stream);
  // An unknown stream and an unset volume both give none; 0 is a real volume.
  return s ? s->current : std::nullopt;
}
std::optional<int> AudioService::getStreamMinVolume(int stream) const {
  const Stream* s = Find(stream);
  return s ? s->minimum : std::nullopt;
}
std::optional<int> AudioService::getStreamMaxVolume(int stream) const {
  const Stream* s = Find(stream);
  return s ? s->maximum : std::nullopt;
}

}  // namespace Platform
