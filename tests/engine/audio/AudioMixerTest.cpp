// The mixer asset: groups in a tree, snapshots blended over unscaled time, exposed parameters.
#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Resources.h"
#include "engine/time/Time.h"
#include "tests/support/World.h"

namespace {

using engine::AudioMixer;

constexpr const char* kMixer = R"({
  "type": "Engine.AudioMixer",
  "groups": [{"name": "Master"}, {"name": "Music", "parent": "Master"}, {"name": "Sound", "parent": "Master"},
             {"name": "Gameplay", "parent": "Sound"}, {"name": "Late", "parent": "Later"}, {"name": "Later"}],
  "snapshots": [{"name": "Quiet", "volumes": {"Music": -80, "Sound": -20}},
                {"name": "Loud", "volumes": {"Master": -6, "Nowhere": 3}, "pitches": {"Music": 1.5}}],
  "exposed": [{"name": "MusicPitch", "group": "Music", "property": "pitch"},
              {"name": "SoundVolume", "group": "Sound", "property": "volume"}]
})";

class AudioMixerTest : public mvtest::WorldTest {
 protected:
  AudioMixer* Load() {
    WriteAsset("Resources/Audio/Mixer.json", kMixer);
    return engine::Resources::Load<AudioMixer>("Audio/Mixer");
  }
  engine::AudioMixerGroup* Group(AudioMixer* m, const std::string& path) {
    auto found = m->FindMatchingGroups(path);
    return found.size() == 1 ? found[0] : nullptr;
  }
};

TEST_F(AudioMixerTest, GroupsAreFoundByTheEndOfTheirPathAndBadParentsAreRefused) {
  AudioMixer* m = Load();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->FindMatchingGroups("").size(), 6u);
  ASSERT_NE(Group(m, "Sound/Gameplay"), nullptr);
  EXPECT_EQ(Group(m, "Master/Sound/Gameplay"), Group(m, "Gameplay"));
  EXPECT_EQ(Group(m, "Gameplay")->parent(), Group(m, "Master/Sound"));
  EXPECT_TRUE(m->FindMatchingGroups("ameplay").empty());  // whole names only
  // A parent declared after its child would allow cycles: the child stays a root.
  EXPECT_EQ(Group(m, "Late")->parent(), nullptr);
  EXPECT_EQ(LogCount(engine::LogLevel::Error, "group 'Late' names the parent 'Later'"), 1);
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "sets the volume of 'Nowhere'"), 1);
}

TEST_F(AudioMixerTest, ASnapshotBlendMovesLinearlyOnUnscaledTimeAndGainsMultiplyDownTheTree) {
  AudioMixer* m = Load();
  ASSERT_NE(m, nullptr);
  auto* quiet = m->FindSnapshot("Quiet");
  auto* loud = m->FindSnapshot("Loud");
  // A mixer starts in its first snapshot.
  EXPECT_EQ(m->SnapshotWeights(), (std::vector<float>{1, 0}));
  EXPECT_EQ(Group(m, "Music")->EffectiveGain(), 0.f);  // -80 dB is silence
  EXPECT_NEAR(Group(m, "Gameplay")->EffectiveGain(), 0.1f, 1e-5);

  engine::Time::SetTimeScale(0);  // a paused game still hears its switches
  m->TransitionToSnapshots({quiet, loud}, {0, 3}, 0.5f);
  Step(0.25f);
  EXPECT_NEAR(m->SnapshotWeights()[1], 0.5f, 1e-5);
  EXPECT_NEAR(Group(m, "Sound")->volumeDb(), -10.f, 1e-4);
  EXPECT_NEAR(Group(m, "Music")->pitch(), 1.25f, 1e-5);
  Step(0.3f);
  EXPECT_EQ(m->SnapshotWeights(), (std::vector<float>{0, 1}));
  // Master -6 dB, its children at 0 dB: everything below it is at half amplitude.
  EXPECT_NEAR(Group(m, "Gameplay")->EffectiveGain(), std::pow(10.f, -6.f / 20), 1e-5);
  EXPECT_NEAR(Group(m, "Music")->EffectivePitch(), 1.5f, 1e-5);

  // Weights that name nothing, or only another mixer's snapshot, leave the mix alone.
  m->TransitionToSnapshots({quiet}, {0}, 0);
  m->TransitionToSnapshots({nullptr}, {1}, 0);
  EXPECT_EQ(m->SnapshotWeights(), (std::vector<float>{0, 1}));
  // No time: at once.
  m->TransitionToSnapshots({quiet}, {1}, 0);
  EXPECT_EQ(m->SnapshotWeights(), (std::vector<float>{1, 0}));
  engine::Time::SetTimeScale(1);
}

TEST_F(AudioMixerTest, AnExposedParameterHoldsOverSnapshotsUntilCleared) {
  AudioMixer* m = Load();
  ASSERT_NE(m, nullptr);
  float value = 0;
  ASSERT_TRUE(m->GetFloat("MusicPitch", value));
  EXPECT_FLOAT_EQ(value, 1.f);
  EXPECT_TRUE(m->SetFloat("MusicPitch", 1.32f));
  m->TransitionToSnapshots({m->FindSnapshot("Loud")}, {1}, 0);
  ASSERT_TRUE(m->GetFloat("MusicPitch", value));
  EXPECT_FLOAT_EQ(value, 1.32f);
  EXPECT_FLOAT_EQ(Group(m, "Music")->pitch(), 1.32f);
  EXPECT_TRUE(m->ClearFloat("MusicPitch"));
  EXPECT_FLOAT_EQ(Group(m, "Music")->pitch(), 1.5f);
  EXPECT_TRUE(m->SetFloat("SoundVolume", -80));
  EXPECT_EQ(Group(m, "Gameplay")->EffectiveGain(), 0.f);
  // Unknown names and non-finite values are refused.
  EXPECT_FALSE(m->SetFloat("Pitch", 2));
  EXPECT_FALSE(m->GetFloat("Pitch", value));
  EXPECT_FALSE(m->SetFloat("MusicPitch", NAN));
  EXPECT_FLOAT_EQ(Group(m, "Music")->pitch(), 1.5f);
}

}  // namespace
