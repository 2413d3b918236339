// The real game screen with the first catalogue buildings owned and finished, the advert door scripted and
// the income stopped, as the collection's tests start it; the dialogs themselves are the game's own.
#pragma once
#include <string>
#include <vector>

#include "data/Buildings.h"
#include "foundation/IAdsWrapper.h"
#include "gameplay/Building.h"
#include "gameplay/IncomeController.h"
#include "tests/ui/GameScreenWorld.h"
#include "tests/ui/ScriptedAds.h"

namespace mvtest {

class CollectionWorld : public GameScreenWorld {
 protected:
  void TearDown() override {
    Common::AdsWrapperLocator::Unregister(&ads);
    GameScreenWorld::TearDown();
  }
  // Owns the first `count` catalogue buildings, starts the game and finishes all of them but, when asked,
  // the newest, which is the current one.
  void StartOwning(size_t count, bool currentComplete) {
    const std::vector<std::string> names = CatalogueNames(count);
    Own(names);
    gameplay = StartGame();
    ASSERT_NE(gameplay, nullptr);
    // After the scene load, which would take the door's owner with it.
    adsOwner = engine::GameObject::Create("Ads");
    Common::AdsWrapperLocator::Register(&ads, adsOwner);
    Gameplay::IncomeController::Instance()->gameObject()->SetActive(false);
    for (size_t i = 0; i < names.size(); ++i)
      if (i + 1 < names.size() || currentComplete) Complete(names[i]);
  }
  // Every step of the building bought, in the progress and in its scene when it is loaded. A building below
  // the current one stands finished in its scene whatever the progress says, so both are set.
  void Complete(const std::string& name) {
    const Data::Buildings::BuildingInfo* info = Data::Buildings::Instance()->Find(name);
    ASSERT_NE(info, nullptr);
    Gameplay::Building* b = gameplay->GetBuilding(name);
    for (const auto& e : info->Elements()) {
      if (b) b->SetSteps(e.element.get(), e.stepsCount, false, true);
      if (GameProgress().GetElementStep(name, e.element.get()) < e.stepsCount)
        GameProgress().SetElementStep(name, e.element.get(), e.stepsCount);
    }
    ASSERT_TRUE(GameProgress().IsBuildingComplete(name));
  }

  Gameplay::GameplayController* gameplay = nullptr;
  ScriptedAds ads;
  engine::GameObject* adsOwner = nullptr;
};

}  // namespace mvtest
