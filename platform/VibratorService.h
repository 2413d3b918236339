// Stand-in for a phone's vibrator service, as the Android vibrator reaches it through the host activity:
// whether the device has one and controls its amplitude, and every request it was given, kept in order so a
// test (or a developer with the log) sees exactly what the phone would have felt. A desktop has none unless
// a test installs one.
#pragma once
#include <cstdint>
#include <vector>

namespace Platform {

class VibratorService {
 public:
  enum class Kind { OneShot, LegacyOneShot, Waveform, LegacyPattern, Cancel };
  // One request. OneShot: a duration at an amplitude (1..255); Waveform: timings with one amplitude each
  // (or none: pause, vibrate, … timing); the legacy forms carry no amplitude.
  struct Request {
    Kind kind = Kind::Cancel;
    std::vector<int64_t> timings;
    std::vector<int> amplitudes;
    int repeat = -1;
  };
  struct Device {
    bool hasVibrator = true;
    bool hasAmplitudeControl = true;
  };

  // The activity's "vibrator" service, or null when the device has none (the default here).
  static VibratorService* Get();
  // Gives the running device a vibrator service; Remove takes it away. Both clear the record.
  static VibratorService& Install(Device device);
  static void Remove();

  bool HasVibrator() const { return device_.hasVibrator; }
  bool HasAmplitudeControl() const { return device_.hasAmplitudeControl; }
  void Vibrate(const Request& request);
  void Cancel();

  const std::vector<Request>& Requests() const { return requests_; }
  void ClearRequests() { requests_.clear(); }

 private:
  Device device_;
  std::vector<Request> requests_;
};

}  // namespace Platform
