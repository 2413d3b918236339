// The music: a looping track of the playlist in the music group, stepping through the list, and the pitch
// eased toward the product of the running income-rate boosts' music speeds, in the game as it starts.
#include "gameplay/MusicController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "data/Boosts/IncomeRate.h"
#include "engine/util/Random.h"
#include "gameplay/BoostsController.h"
#include "tests/gameplay/TowerWorld.h"
#include "tests/support/WaveFile.h"

namespace {

using Gameplay::MusicController;

class MusicControllerTest : public mvtest::GameWorld {
 protected:
  void SetUp() override {
    GameWorld::SetUp();
    engine::Resources::AddRoot((assetsDir / "Resources").string());
  }
  float Pitch() {
    float p = 0;
    EXPECT_TRUE(MusicController::Instance()->Mixer()->GetFloat("MusicGroupPitch", p));
    return p;
  }
  // A controller of its own on three test tracks, without a mixer.
  MusicController* Standalone() {
    for (const char* name : {"A", "B", "C", "Stray"})
      WriteAsset(std::string("Resources/Tracks/") + name + ".wav", mvtest::ConstantWave(2.f, 0.1f));
    WriteAsset("Resources/Gameplay/MusicController.json", R"({"gameObject": {"name": "Music", "components": [
      {"type": "Gameplay.MusicController", "playList": ["Tracks/A", "Tracks/B", "Tracks/C"]}]}})");
    return MusicController::Instance();
  }
  engine::AudioClip* Track(const char* name) {
    return engine::Resources::Load<engine::AudioClip>(std::string("Tracks/") + name);
  }
};

TEST_F(MusicControllerTest, TwoIncomeRateBoostsRampThePitchTo1_32Over2_5sAndBackWhenTheyEnd) {
  // Two boosts that run together: a timed one (only the first timed record counts) and a lasting one.
  WriteAsset("Resources/Data/Boosts/TuneTimed.json",
             R"({"type": "Data.Boosts.IncomeRate", "duration": 600, "rate": 2, "musicSpeed": 1.1})");
  WriteAsset("Resources/Data/Boosts/TuneLasting.json",
             R"({"type": "Data.Boosts.IncomeRate", "duration": Infinity, "rate": 2, "musicSpeed": 1.2})");
  Own(CatalogueNames(1));
  Gameplay::GameplayController* game = StartGame();
  ASSERT_TRUE(StepUntil([&] { return Initialized(game); }, 900));
  MusicController* music = MusicController::Instance();
  ASSERT_NE(music->MusicSource(), nullptr);
  // The game's own playlist, looping in the music group.
  ASSERT_FALSE(music->PlayList().empty());
  EXPECT_TRUE(music->MusicSource()->isPlaying());
  EXPECT_TRUE(music->MusicSource()->loop());
  EXPECT_EQ(music->MusicSource()->outputAudioMixerGroup()->name(), "Music");
  EXPECT_FLOAT_EQ(Pitch(), 1.f);

  Data::Progress* progress = Data::Progress::Instance();
  Gameplay::BoostsController* boosts = Gameplay::BoostsController::Instance();
  Data::Boosts::IncomeRate *timed = nullptr, *lasting = nullptr;
  ASSERT_TRUE(boosts->TryGet("TuneTimed", timed));
  ASSERT_TRUE(boosts->TryGet("TuneLasting", lasting));
  progress->AddBoost(timed);
  progress->AddBoost(lasting);
  float last = Pitch();
  for (int i = 0; i < 74; ++i) {  // 1.23 s: on the way, never past the target, never back
    Step(1.f / 60);
    EXPECT_GE(Pitch(), last);
    last = Pitch();
  }
  EXPECT_GT(last, 1.1f);
  EXPECT_LT(last, 1.32f);
  Frames(80);  // past 2.5 s
  EXPECT_NEAR(Pitch(), 1.32f, 1e-5);
  // The track itself runs at that rate.
  const float before = music->MusicSource()->time();
  Frames(30);
  const float length = music->MusicSource()->clip()->length();
  EXPECT_NEAR(std::fmod(music->MusicSource()->time() - before + length, length), 0.5f * 1.32f, 1e-3);

  progress->RemoveBoosts();
  Frames(160);
  EXPECT_NEAR(Pitch(), 1.f, 1e-5);
}

TEST_F(MusicControllerTest, NextAndPreviousWrapAroundTheListAndATrackOutsideItStartsFromItsEnds) {
  MusicController* music = Standalone();
  ASSERT_NE(music, nullptr);
  ASSERT_EQ(music->PlayList().size(), 3u);
  // Enabled, it picked a track of the list and plays it.
  ASSERT_NE(music->ActiveTrack(), nullptr);
  EXPECT_TRUE(music->MusicSource()->isPlaying());
  EXPECT_LT(LogCount(engine::LogLevel::Warning, "MusicController: the mixer has no group 'Music'"), 2);

  struct Case {
    const char* from;
    bool next;
    const char* to;
  } cases[] = {{"A", true, "B"},  {"C", true, "A"},     {"A", false, "C"},
               {"B", false, "A"}, {"Stray", true, "A"}, {"Stray", false, "B"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + (c.next ? " next" : " previous"));
    music->SetActiveTrack(Track(c.from));
    if (c.next)
      music->PlayNext();
    else
      music->PlayPrevious();
    EXPECT_EQ(music->ActiveTrack(), Track(c.to));
    EXPECT_EQ(music->MusicSource()->clip(), Track(c.to));
  }

  // The same track again starts over; no track stops the music; none after none changes nothing.
  Step(0.5f);
  const int plays = music->MusicSource()->plays();
  music->SetActiveTrack(music->ActiveTrack());
  EXPECT_EQ(music->MusicSource()->plays(), plays + 1);
  EXPECT_EQ(music->MusicSource()->time(), 0.f);
  music->SetActiveTrack(nullptr);
  EXPECT_FALSE(music->MusicSource()->isPlaying());
  music->SetActiveTrack(nullptr);
  EXPECT_EQ(music->MusicSource()->plays(), plays + 1);

  // Each enabling picks at random: over a few, more than one track comes up.
  engine::Random::InitState(3);
  std::set<engine::AudioClip*> picked;
  for (int i = 0; i < 12; ++i) {
    music->SetEnabled(false);
    music->SetEnabled(true);
    picked.insert(music->ActiveTrack());
  }
  EXPECT_GE(picked.size(), 2u);
  EXPECT_EQ(picked.count(nullptr), 0u);
}

TEST_F(MusicControllerTest, WithoutAMixerTheSpeedIsLeftAloneAndUnknownBoostsCountForNothing) {
  MusicController* music = Standalone();
  music->SetMusicSpeed(1.5f);
  music->OnTemporalsChanged({{Data::BoostType::IncomeRate, "NoSuchBoost", 0, 1e12}});
  Frames(200);
  EXPECT_EQ(music->Mixer(), nullptr);
  EXPECT_FLOAT_EQ(music->MusicSource()->EffectivePitch(), 1.f);
}

}  // namespace
