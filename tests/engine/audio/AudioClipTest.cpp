// Clips from WAVE files in a real content folder: what a sound file holds, and files that are not clips.
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include "engine/core/Resources.h"
#include "tests/support/WaveFile.h"
#include "tests/support/World.h"

namespace {

using engine::AudioClip;
using engine::Resources;

class AudioClipTest : public mvtest::WorldTest {};

TEST_F(AudioClipTest, AStereoFileGivesItsRateFramesLengthAndSamples) {
  // Left rises, right falls, so swapped channels or a wrong frame stride show.
  std::vector<float> samples;
  for (int i = 0; i < 4000; ++i) {
    samples.push_back(i / 8000.f);
    samples.push_back(-i / 8000.f);
  }
  WriteAsset("Resources/Sounds/Ramp.wav", mvtest::WaveBytes(samples, 16000, 2));
  AudioClip* clip = Resources::Load<AudioClip>("Sounds/Ramp");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), "Ramp");
  EXPECT_EQ(clip->frequency(), 16000);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->samples(), 4000);
  EXPECT_FLOAT_EQ(clip->length(), 0.25f);
  EXPECT_NEAR(clip->SampleAt(2000, 0), 0.25f, 1e-4);
  EXPECT_NEAR(clip->SampleAt(2000, 1), -0.25f, 1e-4);
  // Between two frames the sample is between their values.
  EXPECT_NEAR(clip->SampleAt(2000.5, 0), 2000.5f / 8000, 1e-4);
  EXPECT_EQ(clip->SampleAt(4000, 0), 0.f);
  // Fields that name a clip by the plain handle type get the same playable clip.
  EXPECT_EQ(Resources::Load<engine::NamedAsset>("Sounds/Ramp"), clip);
}

TEST_F(AudioClipTest, ChunksBeforeTheSamplesAndOddPaddingAreSkipped) {
  std::string wav = mvtest::WaveBytes({0.5f, -0.5f, 0.25f}, 8000, 1);
  // A three-byte "LIST" chunk (padded to four) between the format and the samples.
  std::string list = "LIST";
  mvtest::PutU32(list, 3);
  list += std::string("abc") + '\0';
  wav.insert(36, list);
  WriteAsset("Resources/Sounds/Tagged.wav", wav);
  AudioClip* clip = Resources::Load<AudioClip>("Sounds/Tagged");
  ASSERT_NE(clip, nullptr);
  ASSERT_EQ(clip->samples(), 3);
  EXPECT_NEAR(clip->data()[1], -0.5f, 1e-4);
}

TEST_F(AudioClipTest, AFileThatIsNotAPlayableClipLoadsAsNothingWithItsReason) {
  const std::string good = mvtest::WaveBytes({0.1f, 0.2f}, 8000, 1);
  auto with = [&](size_t at, std::string bytes) {
    std::string w = good;
    w.replace(at, bytes.size(), bytes);
    return w;
  };
  std::string u16(2, '\0');
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"Text", "just some text, not a sound", "not a RIFF WAVE file"},
      {"Cut", good.substr(0, good.size() - 3), "a chunk runs past the end of the file"},
      {"Float", with(20, std::string("\x03\x00", 2)), "only PCM samples are read"},
      {"Bits24", with(34, std::string("\x18\x00", 2)), "only 8- and 16-bit samples are read"},
      {"NoChannels", with(22, std::string("\x00\x00", 2)), "the channel count is out of range"},
      {"NoData", good.substr(0, 36), "the file holds no samples"},
      {"DataFirst", "RIFF" + good.substr(4, 4) + "WAVE" + good.substr(36),
       "the samples come before their format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteAsset(std::string("Resources/Bad/") + c.name + ".wav", c.bytes);
    EXPECT_EQ(Resources::Load<AudioClip>(std::string("Bad/") + c.name), nullptr);
    EXPECT_EQ(LogCount(engine::LogLevel::Error,
                       std::string("Bad/") + c.name + ".wav' is not a clip that can be played: " + c.reason),
              1);
  }
}

}  // namespace
