// Vibration on a phone stand-in that records what it was asked: the device's preset, one buzz per frame
// however many bricks land, the element and building patterns, the buy button's hold, the player's
// setting, and the Android vibrator's amplitude and call forms by system level.
#include "gameplay/VibrationController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/Application.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Settings.h"
#include "gameplay/AndroidVibrator.h"
#include "gameplay/Building.h"
#include "gameplay/Vibrator.h"
#include "platform/VibratorService.h"
#include "tests/gameplay/TowerWorld.h"

namespace {

using Kind = Platform::VibratorService::Kind;
using Gameplay::Vibrator;

// A phone of the given system level; the platform goes back to the desktop after the test.
class PhoneWorld : public mvtest::GameWorld {
 protected:
  // The platform is process-wide state: left at Android, it would make later tests in the same run
  // see a phone.
  void TearDown() override {
    engine::Application::info().platform = engine::RuntimePlatform::LinuxPlayer;
    GameWorld::TearDown();
  }
  // Sets the platform and the system level first, then installs the service that records the
  // requests. The reference is to the installed service, so a test reads its requests straight
  // from it. Each install must start with an empty record: the table test further down calls this
  // once per case and counts three requests each time.
  Platform::VibratorService& Phone(int level, bool amplitudeControl, bool hasVibrator = true) {
    engine::Application::info().platform = engine::RuntimePlatform::Android;
    engine::Settings::Set("AndroidSdkLevel", std::to_string(level));
    return Platform::VibratorService::Install({hasVibrator, amplitudeControl});
  }
  // Drops timings and amplitudes, so that one comparison checks both the order and the exact
  // number of calls.
  static std::vector<Kind> Kinds(const Platform::VibratorService& phone) {
    std::vector<Kind> kinds;
    for (const auto& r : phone.Requests()) kinds.push_back(r.kind);
    return kinds;
  }
};

class VibrationControllerTest : public PhoneWorld {
 protected:
  // The game started on the phone, its vibrations wired by the start-up step.
  Gameplay::VibrationController* Start(int level, bool amplitudeControl) {
    // The phone comes before the game, since an AndroidVibrator made before the service is
    // installed stays without it.
    phone_ = &Phone(level, amplitudeControl);
    Own(CatalogueNames(1));
    Gameplay::GameplayController* game = StartGame();
    // ASSERT_ macros need a void function, so a failed start is recorded here and the code below
    // still runs.
    EXPECT_TRUE(StepUntil([&] { return Initialized(game); }, 900));
    building_ = game->CurrentBuilding();
    EXPECT_NE(building_, nullptr);
    // Whatever the start-up itself asked of the phone is dropped, so the tests can compare exact
    // request lists.
    phone_->ClearRequests();
    return Gameplay::VibrationController::Instance();
  }
  // Reports landings straight to the controller, with no building step and no frame in between, so
  // they all fall into the current frame.
  void Bricks(int count) {
    for (int i = 0; i < count; ++i) Gameplay::VibrationController::Instance()->OnBrickLanded();
  }
  // Both pointers are borrowed and stay null until Start has run; tests that ignore Start's result
  // still depend on it for these.
  Platform::VibratorService* phone_ = nullptr;
  Gameplay::Building* building_ = nullptr;
};

TEST_F(VibrationControllerTest, TwentyBricksInOneFrameGiveOneShortBuzzOfTheDevicesPreset) {
  Gameplay::VibrationController* vibration = Start(30, false);
  EXPECT_EQ(vibration->ActivePreset().Name(), "StepTick");
  EXPECT_EQ(LogCount("[VibrationController] active preset: StepTick"), 1);
  Bricks(20);
  Step();
  ASSERT_EQ(phone_->Requests().size(), 1u);
  EXPECT_EQ(phone_->Requests()[0].kind, Kind::OneShot);
  EXPECT_EQ(phone_->Requests()[0].timings, std::vector<int64_t>{20});
  // Without amplitude control the motor runs at full strength.
  EXPECT_EQ(phone_->Requests()[0].amplitudes, std::vector<int>{255});
  Step();
  EXPECT_EQ(phone_->Requests().size(), 1u);  // the queue lives one frame

  // Bricks laid by a bought step buzz through the bricks' own event.
  Data::Element* element = building_->Elements().front();
  building_->AddSteps(element, 1, true, true);
  Frames(120);
  // The first buzz is still in the list, so a second entry is the least that proves the real
  // bricks reached the controller. One-shots alone show that a single step did not set off an
  // element pattern.
  EXPECT_GT(phone_->Requests().size(), 1u);
  for (const auto& r : phone_->Requests()) EXPECT_EQ(r.kind, Kind::OneShot);
}

TEST_F(VibrationControllerTest, TheLastStepOfAnElementPlaysItsPatternAndItsLateBricksStayQuiet) {
  Start(30, false);
  Data::Element* element = building_->Elements().front();
  // Asking for the full step count completes the element, and the five landings reported next fall
  // into the same frame. The pattern must win: a single one-shot in the list would fail the
  // comparison below.
  building_->AddSteps(element, building_->GetStepsCount(element), true, true);
  Bricks(5);
  Frames(120);  // its bricks land meanwhile
  ASSERT_EQ(Kinds(*phone_), (std::vector<Kind>{Kind::Cancel, Kind::Waveform}));
  // Without amplitude control the timings alternate between pause and buzz, starting with a pause:
  // wait 0 ms, buzz 150, rest 50, buzz 300, half a second in all. Repeat -1 plays it once.
  EXPECT_EQ(phone_->Requests()[1].timings, (std::vector<int64_t>{0, 150, 50, 300}));
  EXPECT_EQ(phone_->Requests()[1].repeat, -1);
}

TEST_F(VibrationControllerTest, CompletingTheBuildingQueuesBothPatternsTheElementsFirst) {
  Start(30, true);
  const std::vector<Data::Element*> elements = building_->Elements();
  for (size_t i = 0; i + 1 < elements.size(); ++i)
    building_->AddSteps(elements[i], building_->GetStepsCount(elements[i]), false, true);
  // Lets the patterns of the elements completed so far go out, so that clearing the list leaves
  // just what the last element causes.
  Step();
  phone_->ClearRequests();
  building_->AddSteps(elements.back(), building_->GetStepsCount(elements.back()), false, true);
  Step();
  ASSERT_TRUE(building_->IsComplete());
  // One frame sends both patterns and each brings its own Cancel, so the element's waveform is
  // request 1 and the building's is request 3.
  ASSERT_EQ(Kinds(*phone_), (std::vector<Kind>{Kind::Cancel, Kind::Waveform, Kind::Cancel, Kind::Waveform}));
  EXPECT_EQ(phone_->Requests()[1].timings, (std::vector<int64_t>{0, 150, 50, 300}));
  EXPECT_EQ(phone_->Requests()[3].timings, (std::vector<int64_t>{0, 450, 100, 150}));
  // Power 1 on every segment, pauses included.
  EXPECT_EQ(phone_->Requests()[3].amplitudes, (std::vector<int>{255, 255, 255, 255}));
}

TEST_F(VibrationControllerTest, HoldingABuyButtonBuzzesUntilItIsLetGoWithTheButtonPreset) {
  Gameplay::VibrationController* vibration = Start(30, true);
  EXPECT_EQ(vibration->ActivePreset().Name(), "BuyPress");
  Bricks(3);  // not this preset's moment
  // The hold gives its buzz in the next frame and the release gives the Cancel; the three bricks
  // reported before leave no entry.
  vibration->OnBuyButtonHeld(true);
  Step();
  vibration->OnBuyButtonHeld(false);
  Step();
  ASSERT_EQ(Kinds(*phone_), (std::vector<Kind>{Kind::OneShot, Kind::Cancel}));
  EXPECT_EQ(phone_->Requests()[0].timings, std::vector<int64_t>{12});
  // The product is 178.5, rounded up rather than cut off to 178.
  EXPECT_EQ(phone_->Requests()[0].amplitudes, std::vector<int>{179});  // 0.7 of 255
}

TEST_F(VibrationControllerTest, WithTheSettingOffNothingVibrates) {
  Start(30, false);
  Vibrator::SetIsEnabled(false);
  // The fallback of -1 tells a stored 0 from a key that was not written.
  EXPECT_EQ(engine::PlayerPrefs::GetInt(Vibrator::keyEnabled, -1), 0);
  Bricks(2);
  Data::Element* element = building_->Elements().front();
  building_->AddSteps(element, building_->GetStepsCount(element), true, true);
  Frames(120);
  // Not even a Cancel may appear, although the completed element would otherwise play its pattern.
  EXPECT_TRUE(phone_->Requests().empty());
}

class VibratorTest : public PhoneWorld {};

TEST_F(VibratorTest, AFirstReadOfTheSettingWritesOn) {
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(Vibrator::keyEnabled));
  // This read has a side effect: a missing key counts as on, and that value is stored at once.
  EXPECT_TRUE(Vibrator::IsEnabled());
  EXPECT_EQ(engine::PlayerPrefs::GetInt(Vibrator::keyEnabled, -1), 1);
}

TEST_F(VibratorTest, TheAndroidVibratorPicksItsCallAndAmplitudeByLevelAndControl) {
  // An empty amplitude list means that the expected call carries none: below level 26 the legacy
  // calls take times alone, and without amplitude control the waveform does too, while the
  // one-shot still states 255.
  struct Case {
    const char* what;
    int level;
    bool amplitudeControl;
    float power;
    Kind oneShot;
    std::vector<int> oneShotAmplitude;
    std::vector<int> waveAmplitudes;
  };
  // Power is scaled to 1..255: 0.5 gives 127.5, rounded to 128; 3 is cut to 255; 0 is raised to 1,
  // as Android refuses a one-shot of amplitude 0. The pattern repeats the value for each of its
  // two segments.
  const Case cases[] = {
      {"old phone", 25, true, 0.5f, Kind::LegacyOneShot, {}, {}},
      {"no amplitude control", 28, false, 0.5f, Kind::OneShot, {255}, {}},
      {"half power", 28, true, 0.5f, Kind::OneShot, {128}, {128, 128}},
      {"above full power", 28, true, 3.f, Kind::OneShot, {255}, {255, 255}},
      {"no power is still the weakest buzz", 28, true, 0.f, Kind::OneShot, {1}, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Platform::VibratorService& phone = Phone(c.level, c.amplitudeControl);
    Gameplay::AndroidVibrator vibrator;
    EXPECT_EQ(vibrator.ApiLevel(), c.level);
    vibrator.Execute(40, c.power);
    vibrator.Execute({10, 20}, -1, c.power);
    // The one-shot is a single request, while the pattern is a Cancel followed by the waveform or
    // the legacy pattern.
    ASSERT_EQ(phone.Requests().size(), 3u);
    EXPECT_EQ(phone.Requests()[0].kind, c.oneShot);
    EXPECT_EQ(phone.Requests()[0].amplitudes, c.oneShotAmplitude);
    EXPECT_EQ(phone.Requests()[1].kind, Kind::Cancel);
    EXPECT_EQ(phone.Requests()[2].kind, c.level < 26 ? Kind::LegacyPattern : Kind::Waveform);
    EXPECT_EQ(phone.Requests()[2].amplitudes, c.waveAmplitudes);
  }
}

TEST_F(VibratorTest, WithoutAServiceOrAMotorNothingIsAskedAndOtherPlatformsStaySilent) {
  engine::Application::info().platform = engine::RuntimePlatform::Android;
  engine::Settings::Set("AndroidSdkLevel", "30");
  EXPECT_FALSE(Vibrator::IsAbleToVibrate());  // no service on this device
  Vibrator::Vibrate(10, 1);
  Vibrator::Stop();

  Gameplay::AndroidVibrator noMotor;
  Platform::VibratorService& phone = Phone(30, true, false);
  // Finds a service whose motor is missing: amplitude control is reported as false although the
  // service was installed with it.
  Gameplay::AndroidVibrator withoutMotor;
  EXPECT_FALSE(noMotor.HasVibrator());
  noMotor.Execute(10, 1);  // made before the service came: it never reaches it
  EXPECT_TRUE(phone.Requests().empty());
  EXPECT_FALSE(withoutMotor.HasVibrator());
  EXPECT_FALSE(withoutMotor.HasAmplitudeControl());

  Gameplay::AppleVibrator apple;
  EXPECT_FALSE(apple.HasVibrator());
  apple.Execute(10, 1);
  apple.Stop();
  // One message for each use above: the construction, HasVibrator, Execute and Stop.
  for (const char* warning : {"[AppleVibrator] Method AppleVibrator was not implemented",
                              "[AppleVibrator] Property 'HasVibrator' was not implemented",
                              "[AppleVibrator] Method Execute was not implemented",
                              "[AppleVibrator] Method Stop was not implemented"})
    EXPECT_EQ(LogCount(engine::LogLevel::Warning, warning), 1) << warning;
}

}  // namespace
