// Sources keep a clip's timing with and without a device; with one open, what they mix reaches it at the
// gains and rates of their groups.
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Resources.h"
#include "tests/support/WaveFile.h"
#include "tests/support/World.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;

class AudioSourceTest : public mvtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    WriteAsset("Resources/Sounds/Half.wav", mvtest::ConstantWave(0.5f, 0.5f));
    WriteAsset("Resources/Audio/Mixer.json", R"({"type": "Engine.AudioMixer",
      "groups": [{"name": "Master"}, {"name": "Music", "parent": "Master"}],
      "snapshots": [{"name": "Normal", "volumes": {"Music": -6.0206}}],
      "exposed": [{"name": "MusicPitch", "group": "Music", "property": "pitch"}]})");
    clip = engine::Resources::Load<AudioClip>("Sounds/Half");
    mixer = engine::Resources::Load<engine::AudioMixer>("Audio/Mixer");
    ASSERT_NE(clip, nullptr);
    ASSERT_NE(mixer, nullptr);
  }
  AudioSource* NewSource() {
    auto* go = engine::GameObject::Create("Source");
    auto* s = go->AddComponent<AudioSource>();
    s->SetClip(clip);
    return s;
  }
  engine::AudioMixerGroup* Music() { return mixer->FindMatchingGroups("Music").front(); }
  // Opens a device that keeps what it is given.
  void Capture(int rate) {
    engine::AudioOutput::Open(rate, [this](const float* stereo, int frames) {
      heard.insert(heard.end(), stereo, stereo + 2 * frames);
    });
  }

  AudioClip* clip = nullptr;
  engine::AudioMixer* mixer = nullptr;
  std::vector<float> heard;
};

TEST_F(AudioSourceTest, WithoutADeviceAClipPlaysForItsLengthAtItsPitchAndStopsOrLoops) {
  struct Case {
    const char* name;
    float pitch, groupPitch;
    bool loop;
    float after;   // seconds stepped
    bool playing;  // then
    float time;    // and the position, when playing
  } cases[] = {
      {"midway", 1, 1, false, 0.25f, true, 0.25f},
      {"past the end", 1, 1, false, 0.55f, false, 0},
      {"twice as fast", 2, 1, false, 0.2f, true, 0.4f},
      {"twice as fast, done", 2, 1, false, 0.3f, false, 0},
      {"the group's pitch", 1, 1.5f, false, 0.3f, true, 0.45f},
      {"looping wraps", 1, 1, true, 0.75f, true, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioSource* s = NewSource();
    s->SetPitch(c.pitch);
    s->SetLoop(c.loop);
    mixer->SetFloat("MusicPitch", c.groupPitch);
    s->SetOutputAudioMixerGroup(Music());
    s->Play();
    const int frames = static_cast<int>(std::lround(c.after * 100));
    for (int i = 0; i < frames; ++i) Step(0.01f);
    EXPECT_EQ(s->isPlaying(), c.playing);
    if (c.playing) {
      EXPECT_NEAR(s->time(), c.time, 1e-3);
    }
    engine::DestroyImmediate(s->gameObject());
  }
}

TEST_F(AudioSourceTest, PausedSourcesKeepTheirPlaceAndDisabledOnesStop) {
  AudioSource* s = NewSource();
  s->Play();
  Step(0.1f);
  s->Pause();
  Step(1.f);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.1f, 1e-4);
  s->UnPause();
  Step(0.1f);
  EXPECT_NEAR(s->time(), 0.2f, 1e-4);
  s->SetEnabled(false);
  EXPECT_FALSE(s->isPlaying());
  s->Play();  // a disabled source plays nothing
  EXPECT_FALSE(s->isPlaying());
  // Enabled again with playOnAwake (the default), its clip starts from the top.
  s->SetEnabled(true);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.f);
  EXPECT_EQ(s->plays(), 2);
}

TEST_F(AudioSourceTest, AnOpenDeviceHearsEachSourceAtItsGroupsGainUntilTheClipEnds) {
  Capture(8000);
  AudioSource* music = NewSource();
  music->SetOutputAudioMixerGroup(Music());  // -6.02 dB: half amplitude
  AudioSource* plain = NewSource();
  plain->SetVolume(0.5f);
  music->Play();
  plain->Play();
  // 61 frames of a sixtieth: the stream keeps the fractions, so nothing drifts.
  for (int i = 0; i < 61; ++i) Step(1.f / 60);
  ASSERT_NEAR(heard.size() / 2.0, 61 * 8000 / 60.0, 1.0);
  // While both play: 0.5 × 0.5 + 0.5 × 0.5 on each side; after the half second, silence.
  EXPECT_NEAR(heard[2 * 100], 0.5f, 1e-3);
  EXPECT_NEAR(heard[2 * 100 + 1], 0.5f, 1e-3);
  EXPECT_NEAR(heard[2 * 3999], 0.5f, 1e-3);
  EXPECT_EQ(heard[2 * 4001], 0.f);
  EXPECT_EQ(heard.back(), 0.f);
  EXPECT_FALSE(music->isPlaying());
}

TEST_F(AudioSourceTest, TheMixIsClippedAndAMutedOrSilencedSourceAddsNothing) {
  Capture(8000);
  std::vector<AudioSource*> loud;
  for (int i = 0; i < 3; ++i) loud.push_back(NewSource());
  for (AudioSource* s : loud) s->Play();
  Step(0.05f);
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard[10], 1.f);  // 1.5 is clipped to full scale
  heard.clear();
  loud[0]->SetMute(true);
  loud[1]->SetVolume(0);
  mixer->SetFloat("MusicPitch", 1);
  loud[2]->SetOutputAudioMixerGroup(Music());
  Step(0.05f);
  EXPECT_NEAR(heard[10], 0.25f, 1e-3);
  // Closing the device mixes nothing more, and the clips keep time all the same.
  engine::AudioOutput::Close();
  heard.clear();
  Step(0.1f);
  EXPECT_TRUE(heard.empty());
  EXPECT_NEAR(loud[2]->time(), 0.2f, 1e-4);
}

}  // namespace
