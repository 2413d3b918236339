// Stand-in for a phone's audio service as the host activity hands it out: the current, lowest and highest
// volume of each stream. A query the device does not answer (an older system without the lowest-volume
// query, a stream it does not know) fails. A desktop has none unless a test installs one.
#pragma once
#include <map>
#include <optional>

namespace Platform {

class AudioService {
 public:
  static constexpr int STREAM_MUSIC = 3;
  struct Stream {
    std::optional<int> current, minimum, maximum;  // none: that query fails
  };

  // The activity's "audio" service, or null when there is none (the default here).
  static AudioService* Get();
  static AudioService& Install(std::map<int, Stream> streams);
  static void Remove();

  std::optional<int> getStreamVolume(int stream) const;
  std::optional<int> getStreamMinVolume(int stream) const;
  std::optional<int> getStreamMaxVolume(int stream) const;
  // How often the service was asked anything.
  int queries() const { return queries_; }

 private:
  const Stream* Find(int stream) const;
  std::map<int, Stream> streams_;
  mutable int queries_ = 0;
};

}  // namespace Platform
