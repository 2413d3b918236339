// The sound hooks on the game's audio controller: rate limits on unscaled time, the unique completion
// sound, the money sounds by pledge, and an interface button's sounds under real taps.
#include "gameplay/SoundBehaviours.h"

#include <gtest/gtest.h>

#include "data/Element.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/WaveFile.h"

namespace {

using Gameplay::AudioController;

// Clips of the test's own, in a content folder searched before the game's (mixer, templates).
class SoundBehavioursTest : public mvtest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    engine::Resources::AddRoot(std::string(MV_SOURCE_ASSETS) + "/Resources");
    for (const char* name : {"Step", "Done", "SoftIn", "SoftOut", "HardIn", "HardOut", "Click", "Dull",
                             "Down", "Up", "Shown", "Hidden"})
      WriteAsset(std::string("Resources/Test/") + name + ".wav", mvtest::ConstantWave(1.f, 0.2f));
    WriteAsset("Resources/Test/Stone.json", R"({"type": "Data.Element", "performStepClips": ["Test/Step"]})");
    audio = AudioController::Instance();
  }
  engine::NamedAsset* Clip(const std::string& name) {
    return engine::Resources::Load<engine::NamedAsset>("Test/" + name);
  }
  // The clips the pooled sources started, oldest first.
  std::vector<std::string> Played() {
    std::vector<std::string> out;
    for (engine::AudioSource* s : audio->PooledSources()) out.push_back(s->clip() ? s->clip()->name() : "");
    return out;
  }
  // An object made from a template of one component (each its own file, as loaded templates are kept).
  template <class T> T* Hook(const std::string& json) {
    const std::string path = "Test/Hook" + std::to_string(++hooks_);
    WriteAsset("Resources/" + path + ".json",
               R"({"gameObject": {"name": "Hook", "components": [)" + json + "]}}");
    engine::GameObject* go = engine::Instantiate(engine::Resources::Load<engine::GameObject>(path));
    return go->GetComponent<T>();
  }
  int hooks_ = 0;
  AudioController* audio = nullptr;
};

TEST_F(SoundBehavioursTest, ABurstOfBricksWithinTheCooldownPlaysOneStepSound) {
  auto* hook = Hook<Gameplay::BuildingSoundBehaviour>(
      R"({"type": "Gameplay.BuildingSoundBehaviour", "onBuildingDoneClips": ["Test/Done"]})");
  auto* stone = engine::Resources::Load<Data::Element>("Test/Stone");
  ASSERT_NE(stone, nullptr);
  engine::Time::SetTimeScale(0.25f);  // the cooldown is unscaled
  for (int i = 0; i < 20; ++i) hook->OnBrickAnimated(stone);
  EXPECT_EQ(Played(), (std::vector<std::string>{"Step"}));
  Step(0.1f);
  hook->OnBrickAnimated(stone);
  EXPECT_EQ(Played().size(), 1u);
  Step(0.03f);
  hook->OnBrickAnimated(stone);
  EXPECT_EQ(Played(), (std::vector<std::string>{"Step", "Step"}));
  hook->OnBrickAnimated(nullptr);  // no element, nothing to play
  EXPECT_EQ(Played().size(), 2u);
  engine::Time::SetTimeScale(1);

  // The completion sound has one source and does not restart while it plays.
  hook->OnBuildingDone();
  Step(0.5f);
  hook->OnBuildingDone();
  engine::AudioSource* done = audio->UniqueSource(Clip("Done"));
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(done->plays(), 1);
  EXPECT_NEAR(done->time(), 0.5f, 1e-3);
  EXPECT_EQ(done->outputAudioMixerGroup(), audio->GetOutputGroup(AudioController::SoundGroup::Gameplay));
}

TEST_F(SoundBehavioursTest, MoneySoundsFollowThePledgeAndEveryPledgeStampsTheCooldown) {
  auto* hook = Hook<Gameplay::CurrencySoundBehaviour>(R"({"type": "Gameplay.CurrencySoundBehaviour",
      "onSoftCurrencyRetain": ["Test/SoftIn"], "onSoftCurrencyRelease": ["Test/SoftOut"],
      "onHardCurrencyRetain": ["Test/HardIn"], "onHardCurrencyRelease": ["Test/HardOut"]})");
  using P = Common::Pledge;
  hook->OnPledge(P::Soft, true);
  hook->OnPledge(P::Hard, true);  // within the cooldown
  Step(0.2f);
  hook->OnPledge(P::Hard, false);
  Step(0.2f);
  hook->OnPledge(P::Free, true);  // nothing to play, but it counts
  Step(0.05f);
  hook->OnPledge(P::Soft, false);
  Step(0.1f);
  hook->OnPledge(P::Soft, false);
  EXPECT_EQ(Played(), (std::vector<std::string>{"SoftIn", "HardOut", "SoftOut"}));
  EXPECT_EQ(audio->PooledSources().back()->outputAudioMixerGroup(),
            audio->GetOutputGroup(AudioController::SoundGroup::Currency));
  // Sound off: nothing.
  AudioController::SetSoundEnabled(false);
  Step(0.2f);
  hook->OnPledge(P::Hard, true);
  EXPECT_EQ(Played().size(), 3u);
}

TEST_F(SoundBehavioursTest, AnElementSoundsWhenShownAndHidden) {
  auto* hook = Hook<Gameplay::UiSoundBehaviour>(
      R"({"type": "Gameplay.UiSoundBehaviour", "onShown": ["Test/Shown"], "onHidden": ["Test/Hidden"]})");
  EXPECT_EQ(Played(), (std::vector<std::string>{"Shown"}));
  hook->gameObject()->SetActive(false);
  hook->gameObject()->SetActive(true);
  EXPECT_EQ(Played(), (std::vector<std::string>{"Shown", "Hidden", "Shown"}));
  // Off: nothing, unless the hook forces its sounds (the mixer's snapshot still silences them).
  AudioController::SetSoundEnabled(false);
  hook->gameObject()->SetActive(false);
  EXPECT_EQ(Played().size(), 3u);
  auto* forced = Hook<Gameplay::UiSoundBehaviour>(
      R"({"type": "Gameplay.UiSoundBehaviour", "forcedSfx": true, "onShown": ["Test/Shown"]})");
  (void)forced;
  EXPECT_EQ(Played().size(), 4u);
}

TEST_F(SoundBehavioursTest, AButtonSoundsOnPressReleaseAndClickAndDullWhenItCouldNotBeUsed) {
  WriteAsset("Resources/Test/Button.json", R"({"gameObject": {"name": "Buy", "rect": true,
      "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [400, 900],
      "sizeDelta": [280, 120], "components": [
      {"type": "Engine.UI.Image"}, {"type": "Engine.UI.Button"},
      {"type": "Gameplay.UiSoundBehaviour", "onClick": ["Test/Click"], "onClickInactive": ["Test/Dull"],
       "onPointerDown": ["Test/Down"], "onPointerUp": ["Test/Up"]}]}})");
  engine::GameObject* buy =
      engine::Instantiate(engine::Resources::Load<engine::GameObject>("Test/Button"), canvas->transform());
  Step();
  ASSERT_TRUE(Tap(buy));
  EXPECT_EQ(Played(), (std::vector<std::string>{"Down", "Up", "Click"}));
  // Not usable at the press: the dull click.
  buy->GetComponent<engine::Button>()->SetInteractable(false);
  ASSERT_TRUE(Tap(buy));
  EXPECT_EQ(Played().back(), "Dull");
  EXPECT_EQ(Played().size(), 6u);
  // A finger that slides off before letting go clicks nothing.
  buy->GetComponent<engine::Button>()->SetInteractable(true);
  Drag(CenterOf(buy), {50, 50});
  std::vector<std::string> played = Played();
  EXPECT_EQ(std::vector<std::string>(played.begin() + 6, played.end()),
            (std::vector<std::string>{"Down", "Up"}));
}

TEST_F(SoundBehavioursTest, AHandlingHookPlaysItsClipsInItsGroup) {
  auto* hook = Hook<Gameplay::HandlingSoundBehaviour>(
      R"({"type": "Gameplay.HandlingSoundBehaviour", "clips": ["Test/Click"], "soundGroup": 2})");
  hook->Handle();
  ASSERT_EQ(Played(), (std::vector<std::string>{"Click"}));
  EXPECT_EQ(audio->PooledSources()[0]->outputAudioMixerGroup(),
            audio->GetOutputGroup(AudioController::SoundGroup::Currency));
  AudioController::SetSoundEnabled(false);
  hook->Handle();  // not forced
  EXPECT_EQ(Played().size(), 1u);
}

}  // namespace
