// The audio controller on the game's own mixer and templates, with clips of known lengths written to a
// content folder of the test's own: the switches and their snapshots, the pool of one-shot sources, unique
// sounds, routing, and the start-up step.
#include "gameplay/AudioController.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/io/PlayerPrefs.h"
#include "engine/util/Random.h"
#include "tests/gameplay/TowerWorld.h"
#include "tests/support/WaveFile.h"

namespace {

using Gameplay::AudioController;
using Group = AudioController::SoundGroup;

// Each test has four constant clips on disk, three lasting 1 s and Long lasting 3 s, so whether a
// sound is still playing follows from adding up the steps. Nothing here creates the controller.
// The first Instance() call does, and Weights() and Gain() both make that call, so a test about
// the state before creation must not use them.
class AudioControllerTest : public mvtest::GameWorld {
 protected:
  void SetUp() override {
    GameWorld::SetUp();
    engine::Resources::AddRoot((assetsDir / "Resources").string());
    for (const char* name : {"One", "Two", "Three", "Long"})
      WriteAsset(std::string("Resources/Test/") + name + ".wav",
                 mvtest::ConstantWave(std::string(name) == "Long" ? 3.f : 1.f, 0.25f));
  }
  // Loaded by path without the extension. The tests compare this pointer with a source's clip(),
  // which works because loading the same name again gives the same object.
  engine::NamedAsset* Clip(const std::string& name) {
    return engine::Resources::Load<engine::NamedAsset>("Test/" + name);
  }
  std::vector<engine::Ref<engine::NamedAsset>> Clips(std::initializer_list<const char*> names) {
    std::vector<engine::Ref<engine::NamedAsset>> out;
    for (const char* n : names) out.emplace_back(Clip(n));
    return out;
  }
  // The index follows the switches: 0 is both off, 1 sound alone, 2 music alone and 3 both on.
  // Counting sound as 1 and music as 2 gives it, so sound off with music on is 0 + 2 = 2.
  std::vector<float> Weights() { return AudioController::Instance()->Mixer()->SnapshotWeights(); }
  float Gain(Group g) { return AudioController::Instance()->GetOutputGroup(g)->EffectiveGain(); }
};

// The order of reads matters, because asking for a switch writes its key when there is none. The
// fallback -7 is a value no switch stores, so getting 1 back proves that the key was really
// written.
TEST_F(AudioControllerTest, TheSwitchesAreOnUntilTheStoredValueIsZeroOrLessAndAFirstReadStoresOne) {
  EXPECT_TRUE(AudioController::SoundEnabled());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("AudioController_Sound", -7), 1);
  // Has to come before the first MusicEnabled() call, which would create the key. It shows that
  // the two switches are stored independently.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("AudioController_Music"));
  EXPECT_TRUE(AudioController::MusicEnabled());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("AudioController_Music", -7), 1);
  // The values -3 and 5 pin the rule to "greater than zero": a test for non-zero would accept -3,
  // and a test for exactly 1 would refuse 5.
  for (auto [stored, on] : {std::pair{0, false}, {-3, false}, {1, true}, {5, true}}) {
    engine::PlayerPrefs::SetInt("AudioController_Music", stored);
    EXPECT_EQ(AudioController::MusicEnabled(), on) << stored;
  }
  // Set before the controller exists: stored only, nothing instanced.
  AudioController::SetSoundEnabled(false);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("AudioController_Sound", -7), 0);
  EXPECT_FALSE(AudioController::IsInstanced());
}

// A blend lasts 1/16 s. The steps are powers of two, so their sums carry no rounding and finished
// weights can be compared exactly; only the half-way values need a tolerance.
TEST_F(AudioControllerTest, SoundOffAndMusicOnBlendsToTheThirdSnapshotAndSoundOnReachesTheFourthIn0_0625s) {
  AudioController* audio = AudioController::Instance();
  ASSERT_NE(audio->Mixer(), nullptr);
  audio->Init();
  // Eight frames of 1/128 s add up to 0.0625 s, so the mix has settled on the fourth snapshot
  // before a switch is changed.
  Frames(8, 1.f / 128);
  EXPECT_EQ(Weights(), (std::vector<float>{0, 0, 0, 1}));
  EXPECT_GT(Gain(Group::UserInterface), 0.9f);

  AudioController::SetSoundEnabled(false);
  // 1/32 s is half the blend, so the snapshot being left and the one being entered each weigh 0.5.
  Step(1.f / 32);  // half way
  EXPECT_NEAR(Weights()[2], 0.5f, 1e-4);
  EXPECT_NEAR(Weights()[3], 0.5f, 1e-4);
  Step(1.f / 32);
  EXPECT_EQ(Weights(), (std::vector<float>{0, 0, 1, 0}));
  // Silence comes from the snapshot, which closes the three sound groups and leaves Music open.
  for (Group g : {Group::Gameplay, Group::Currency, Group::UserInterface}) EXPECT_EQ(Gain(g), 0.f);
  EXPECT_GT(audio->Mixer()->FindMatchingGroups("Music").front()->EffectiveGain(), 0.9f);

  AudioController::SetSoundEnabled(true);
  Frames(4, 1.f / 64);
  EXPECT_EQ(Weights(), (std::vector<float>{0, 0, 0, 1}));
  // Both switches change with no frame between them, so the second change takes over from a blend
  // that has not moved yet. The mix still reaches the first snapshot within one blend length.
  AudioController::SetMusicEnabled(false);
  AudioController::SetSoundEnabled(false);
  Step(0.0625f);
  EXPECT_EQ(Weights(), (std::vector<float>{1, 0, 0, 0}));
  AudioController::SetSoundEnabled(true);
  Step(0.0625f);
  EXPECT_EQ(Weights(), (std::vector<float>{0, 1, 0, 0}));
  EXPECT_EQ(audio->Mixer()->FindMatchingGroups("Music").front()->EffectiveGain(), 0.f);
}

// The pool holds 15 sources: one plays One and fourteen play Two. With clips of 1 s and a step of
// 0.1 s all of them are still sounding, so the next sound has no idle source to take.
TEST_F(AudioControllerTest, TheSixteenthOverlappingSoundCutsOffTheFirst) {
  AudioController* audio = AudioController::Instance();
  audio->PlaySound(Clip("One"), Group::Gameplay);
  for (int i = 0; i < 14; ++i) audio->PlaySound(Clip("Two"), Group::Gameplay);
  // Moves every source off time 0, so that the later check for time 0 proves a restart.
  Step(0.1f);
  std::vector<engine::AudioSource*> pool = audio->PooledSources();
  ASSERT_EQ(pool.size(), 15u);
  engine::AudioSource* first = pool.front();
  EXPECT_EQ(first->clip(), Clip("One"));
  for (engine::AudioSource* s : pool) EXPECT_TRUE(s->isPlaying());

  audio->PlaySound(Clip("Three"), Group::Currency);
  // The list is a copy ordered from oldest to newest, so it is read again after each play that may
  // reorder it.
  pool = audio->PooledSources();
  ASSERT_EQ(pool.size(), 15u);
  EXPECT_EQ(pool.back(), first);  // the oldest source is reused, now the newest
  EXPECT_EQ(first->clip(), Clip("Three"));
  EXPECT_EQ(first->time(), 0.f);
  EXPECT_EQ(first->outputAudioMixerGroup(), audio->GetOutputGroup(Group::Currency));
  int ones = 0;
  for (engine::AudioSource* s : pool) ones += s->clip() == Clip("One");
  EXPECT_EQ(ones, 0);
  // The pool's sources are the template's, children of the controller.
  EXPECT_EQ(first->transform()->parent(), audio->transform());
  EXPECT_EQ(first->gameObject()->name(), "SoundSource");
  EXPECT_FALSE(first->loop());
}

// An empty list is ignored even when forced. A forced play starts a source in spite of the switch,
// but the mixer still decides whether it is heard.
TEST_F(AudioControllerTest, AListPlaysARandomClipOnlyWhileSoundIsOnOrWhenForced) {
  AudioController* audio = AudioController::Instance();
  audio->PlaySound(std::vector<engine::Ref<engine::NamedAsset>>{}, Group::UserInterface, true);
  audio->PlaySound(Clips({}), Group::UserInterface);
  EXPECT_TRUE(audio->PooledSources().empty());

  AudioController::SetSoundEnabled(false);
  audio->PlaySound(Clips({"One"}), Group::UserInterface);
  EXPECT_TRUE(audio->PooledSources().empty());
  // Forced plays while sound is off; the snapshot keeps it silent.
  audio->PlaySound(std::vector<engine::NamedAsset*>{Clip("One")}, Group::UserInterface, true);
  ASSERT_EQ(audio->PooledSources().size(), 1u);
  EXPECT_TRUE(audio->PooledSources()[0]->isPlaying());
  audio->Init();
  // 0.1 s is longer than the 0.0625 s blend, so the sound-off snapshot is fully in place when the
  // gain is read.
  Step(0.1f);
  EXPECT_EQ(audio->PooledSources()[0]->EffectiveGain(), 0.f);

  // Every clip of the list comes up (the pool is 15, so clips are read off as they start).
  AudioController::SetSoundEnabled(true);
  // A fixed seed makes the picks repeatable. With three equally likely clips, 40 draws would miss
  // one less than once in a million runs.
  engine::Random::InitState(42);
  std::set<engine::NamedAsset*> picked;
  for (int i = 0; i < 40; ++i) {
    audio->PlaySound(Clips({"One", "Two", "Three"}), Group::Gameplay);
    picked.insert(audio->PooledSources().back()->clip());
  }
  EXPECT_EQ(picked, (std::set<engine::NamedAsset*>{Clip("One"), Clip("Two"), Clip("Three")}));
}

// Unique sources are kept per clip and outside the pool. The plays() count tells a sound left
// running from one started again, which isPlaying() alone could not.
TEST_F(AudioControllerTest, AUniqueSoundHasItsOwnSourceAndRestartsOnlyWhenReplayIsAllowed) {
  AudioController* audio = AudioController::Instance();
  audio->PlayUniqueSound(Clips({"Long"}), Group::Gameplay, false);
  engine::AudioSource* own = audio->UniqueSource(Clip("Long"));
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->gameObject()->name(), "[Long] SoundSource");
  EXPECT_TRUE(audio->PooledSources().empty());
  Step(1.f);
  audio->PlayUniqueSound(Clips({"Long"}), Group::Gameplay, false);
  EXPECT_NEAR(own->time(), 1.f, 1e-3);  // still playing: left alone
  EXPECT_EQ(own->plays(), 1);
  audio->PlayUniqueSound(Clips({"Long"}), Group::Gameplay, true);
  EXPECT_EQ(own->time(), 0.f);
  EXPECT_EQ(own->plays(), 2);
  // The replay began at 0 and Long lasts 3 s, so 3.5 s takes it past its end.
  Step(3.5f);
  EXPECT_FALSE(own->isPlaying());
  audio->PlayUniqueSound(Clips({"Long"}), Group::UserInterface, false);  // ended: plays again, rerouted
  EXPECT_EQ(audio->UniqueSource(Clip("Long")), own);
  EXPECT_EQ(own->plays(), 3);
  EXPECT_EQ(own->outputAudioMixerGroup(), audio->GetOutputGroup(Group::UserInterface));
  AudioController::SetSoundEnabled(false);
  // Lets the third play run out first, so a source found playing afterwards could only have been
  // started by the call below, which the switch blocks although replay is allowed.
  Step(3.5f);
  audio->PlayUniqueSound(Clips({"Long"}), Group::Gameplay, true);
  EXPECT_FALSE(own->isPlaying());
}

TEST_F(AudioControllerTest, EachGroupHasItsOwnOutputAndAnUnknownOnePlaysOnMaster) {
  AudioController* audio = AudioController::Instance();
  std::set<engine::AudioMixerGroup*> outputs;
  for (Group g : {Group::Master, Group::Gameplay, Group::Currency, Group::UserInterface}) {
    // A null output would otherwise enter the set and count as one of the four.
    ASSERT_NE(audio->GetOutputGroup(g), nullptr);
    outputs.insert(audio->GetOutputGroup(g));
  }
  // A set drops duplicates, so four entries mean that no two groups share an output.
  EXPECT_EQ(outputs.size(), 4u);
  EXPECT_EQ(audio->GetOutputGroup(Group::Master)->name(), "Master");
  EXPECT_EQ(audio->GetOutputGroup(static_cast<Group>(7)), audio->GetOutputGroup(Group::Master));
}

// The component is added by hand, so it has no mixer or template set. This must happen before any
// Instance() call, which would otherwise create the usual controller.
TEST_F(AudioControllerTest, WithoutItsMixerOrTemplateTheControllerStillPlaysUnrouted) {
  auto* go = engine::GameObject::Create("Bare");
  AudioController* audio = go->AddComponent<AudioController>();
  ASSERT_EQ(AudioController::Instance(), audio);
  audio->Init();
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "AudioController: no mixer"), 1);
  audio->PlaySound(Clip("One"), Group::Currency);
  audio->PlaySound(Clip("Two"), Group::Currency);
  ASSERT_EQ(audio->PooledSources().size(), 2u);
  EXPECT_EQ(audio->PooledSources()[0]->outputAudioMixerGroup(), nullptr);
  EXPECT_TRUE(audio->PooledSources()[0]->isPlaying());
  // Both plays asked for Currency, yet the missing group is reported a single time.
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "has no group 'Currency'"), 1);  // once
  // A named asset that is not a clip plays nothing.
  WriteAsset("Resources/Test/Picture.png", "not a sound");
  audio->PlaySound(Clip("Picture"), Group::Currency);
  EXPECT_EQ(audio->PooledSources().size(), 2u);
}

TEST_F(AudioControllerTest, TheStartUpStepSetsTheMixerToTheStoredSwitches) {
  // Stored before the game starts, so the mix can have reached the third snapshot only if start-up
  // read the switch.
  engine::PlayerPrefs::SetInt("AudioController_Sound", 0);
  Own(CatalogueNames(1));
  Gameplay::GameplayController* game = StartGame();
  ASSERT_TRUE(StepUntil([&] { return Initialized(game); }, 900));
  Frames(10);
  // Checked before Weights(), which would create the controller itself and hide a start-up that
  // had not.
  ASSERT_TRUE(AudioController::IsInstanced());
  EXPECT_EQ(Weights(), (std::vector<float>{0, 0, 1, 0}));
}

}  // namespace
