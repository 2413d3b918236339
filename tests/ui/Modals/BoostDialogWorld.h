// A world for the boost dialogs: the shipped dialogs, boosts and boosts controller over a fresh data folder
// with the progress loaded, the back key wired to the dialogs, a scripted advert door and a record of the
// shop's openings. Files a test writes with WriteAsset ("Resources/...") take precedence over the shipped
// ones.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/Boosts/Boost.h"
#include "data/Progress.h"
#include "data/UserController.h"
#include "engine/core/Resources.h"
#include "engine/io/Http.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Settings.h"
#include "foundation/IAdsWrapper.h"
#include "foundation/InitFramework.h"
#include "foundation/ModalInput.h"
#include "gameplay/AudioController.h"
#include "gameplay/BoostsController.h"
#include "tests/foundation/RecordedGameAnalytics.h"
#include "tests/support/BackendSettings.h"
#include "tests/support/RefusingPort.h"
#include "tests/support/ScreenTest.h"
#include "tests/ui/SavedBonusHooks.h"
#include "tests/ui/ScriptedAds.h"
#include "ui/Modals/BonusModal.h"

namespace mvtest {

class BoostDialogWorld : public ScreenTest {
 protected:
  mvtest::SavedBonusHooks savedHooks_;  // before SetUp, after TearDown
  void SetUp() override {
    ScreenTest::SetUp();
    engine::Assets::SetRoot(MV_SOURCE_ASSETS);
    engine::Resources::AddRoot((assetsDir / "Resources").string());
    offline_ = std::make_unique<RefusingPort>();
    mvtest::PointBackendAt(offline_->Port());
    progress = Data::Progress::Instance();
    ASSERT_TRUE(StepUntil([&] { return Common::InitFramework::IsInitialized(progress); }));
    engine::GameObject::Create("ModalInput")->AddComponent<Common::UI::ModalInput>();
    UI::Modals::BonusHooks::Get().shop = [this](Data::BoostType section) { shops.push_back(section); };
    analytics_ = std::make_unique<RecordedGameAnalytics>();
    Common::AdsWrapperLocator::Register(&ads, engine::GameObject::Create("Ads"));
  }
  void TearDown() override {
    analytics_.reset();
    Common::AdsWrapperLocator::Unregister(&ads);
    engine::Http::Shutdown();
    ScreenTest::TearDown();
    offline_.reset();
  }

  // The boosts controller, made and set up on first use; write test boosts before.
  Gameplay::BoostsController* Boosts() {
    Gameplay::BoostsController* c = Gameplay::BoostsController::Instance();
    c->Init(progress);
    return c;
  }
  Data::Boosts::Boost* Get(const std::string& name) {
    Data::Boosts::Boost* boost = nullptr;
    EXPECT_TRUE(Boosts()->TryGet(name, boost)) << name;
    return boost;
  }
  int Uses(Data::BoostType type, Common::Pledge pledge) {
    return engine::PlayerPrefs::GetInt(std::string("BoostsController_") + Data::ToString(type) + "_" +
                                           Common::Pledges::Name(pledge) + "_Count",
                                       0);
  }
  // Whether a running timed boost of that asset name is in the progress.
  bool Running(const std::string& name) {
    for (const auto& b : progress->TemporalBoosts())
      if (b.name == name) return true;
    return false;
  }
  // How many sounds the audio controller started so far.
  static int SoundsPlayed() {
    int n = 0;
    if (Gameplay::AudioController::IsInstanced())
      for (engine::AudioSource* s : Gameplay::AudioController::Instance()->PooledSources()) n += s->plays();
    return n;
  }
  static bool Shown(const engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }
  // Frames until the dialog has hidden and is gone.
  template <class T> bool Gone(const engine::Ref<T>& dialog) {
    return StepUntil([&] { return !dialog; }, 120);
  }

  Data::Progress* progress = nullptr;
  ScriptedAds ads;
  std::vector<Data::BoostType> shops;
  // What the dialogs spent, through the game analytics door.
  const std::vector<std::string>& spends() const { return analytics_->spends; }
  std::unique_ptr<RecordedGameAnalytics> analytics_;

 private:
  std::unique_ptr<RefusingPort> offline_;
};

}  // namespace mvtest
