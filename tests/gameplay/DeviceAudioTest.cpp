// The device's media volume from the phone's audio service, and its 0.5 fallback.
#include "gameplay/DeviceAudio.h"

#include <gtest/gtest.h>

#include "platform/AudioService.h"
#include "tests/support/World.h"

namespace {

using Platform::AudioService;
using Stream = AudioService::Stream;

// Installs a made-up audio service and reads the volume through it, so every expected value
// follows from the stream's steps. The volume is the current step's share of the span from lowest
// to highest: 5 of 0 to 15 gives 1/3, and 4 of 1 to 7 gives 3/6.
class DeviceAudioTest : public mvtest::WorldTest {};

TEST_F(DeviceAudioTest, TheMusicStreamsPlaceBetweenItsStepsOrOneHalf) {
  struct Case {
    const char* name;
    std::map<int, Stream> streams;
    float volume;
  } cases[] = {
      {"a third of the way", {{3, Stream{5, 0, 15}}}, 1.f / 3},
      {"from a lowest step above 0", {{3, Stream{4, 1, 7}}}, 0.5f},
      {"at the top", {{3, Stream{15, 0, 15}}}, 1.f},
      {"muted", {{3, Stream{0, 0, 15}}}, 0.f},
      {"a single step", {{3, Stream{1, 1, 1}}}, 0.5f},
      {"no lowest-volume query", {{3, Stream{5, std::nullopt, 15}}}, 0.5f},
      {"no current volume", {{3, Stream{std::nullopt, 0, 15}}}, 0.5f},
      {"another stream only", {{2, Stream{5, 0, 15}}}, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The service is looked up once and kept, so each case starts the engine afresh for its own
    // service to be seen.
    engine::Engine::Init(engine::Engine::Config{.dataPath = dataDir.string(), .virtualClock = true});
    AudioService& service = AudioService::Install(c.streams);
    EXPECT_NEAR(Gameplay::DeviceAudio::Volume(), c.volume, 1e-6);
    // Several cases expect 0.5, which an absent service would give too; a counted query shows that
    // this one was asked.
    EXPECT_GT(service.queries(), 0);
  }
}

TEST_F(DeviceAudioTest, WithoutAServiceItIsOneHalfAndTheServiceIsTakenOnce) {
  EXPECT_EQ(Gameplay::DeviceAudio::Volume(), 0.5f);
  // Installed after the first look: the activity's answer was taken already.
  AudioService& late = AudioService::Install({{3, Stream{15, 0, 15}}});
  EXPECT_EQ(Gameplay::DeviceAudio::Volume(), 0.5f);
  EXPECT_EQ(late.queries(), 0);
}

}  // namespace
