/*
 * Keeps at most one vibrator service in an engine world value and logs the requests sent to it. An
 * empty pointer there means the device has none.
 */
#include "platform/VibratorService.h"

#include <memory>

#include "engine/core/Engine.h"

namespace Platform {

namespace {
std::unique_ptr<VibratorService>& Service() { return engine::WorldValue<std::unique_ptr<VibratorService>>(); }
}  // namespace

VibratorService* VibratorService::Get() { return Service().get(); }

// Builds a new object, so pointers and references obtained earlier become invalid.
VibratorService& VibratorService::Install(Device device) {
  Service() = std::make_unique<VibratorService>();
  Service()->device_ = device;
  return *Service();
}

void VibratorService::Remove() { Service().reset(); }

void VibratorService::Vibrate(const Request& request) { requests_.push_back(request); }

// A default Request already has Kind::Cancel, with no timings and repeat -1.
void VibratorService::Cancel() { requests_.push_back(Request{}); }

}  // namespace Platform
