// The whole game scene with its interface on a fresh data folder and the game's real content, driven by the
// scripted finger of the screen fixture (1080 x 1920). The game scene brings its own event system; the
// fixture's canvas goes with the scene load.
#pragma once
#include <fstream>
#include <string>
#include <vector>

#include "data/Buildings.h"
#include "data/Progress.h"
#include "engine/core/SceneManager.h"
#include "foundation/InitFramework.h"
#include "gameplay/GameplayController.h"
#include "tests/data/OwnedBuildings.h"
#include "tests/support/ScreenTest.h"
#include "ui/Menu/Menu.h"
#include "ui/Menu/MenuBodyElements.h"
#include "ui/UIController.h"

namespace mvtest {

class GameScreenWorld : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    engine::Assets::SetRoot(MV_SOURCE_ASSETS);
  }
  void TearDown() override {
    // The tutorial's opener is set once per program, with the types; the others by each test.
    auto tutorialInit = std::move(UI::UIController::hooks().tutorialInit);
    UI::UIController::hooks() = {};
    UI::UIController::hooks().tutorialInit = std::move(tutorialInit);
    ScreenTest::TearDown();
  }
  std::vector<std::string> CatalogueNames(size_t count) { return mvtest::CatalogueNames(count); }
  void Own(const std::vector<std::string>& names) { WriteOwnedBuildings(dataDir, names); }
  // Loads the game scene and steps until start-up has finished.
  Gameplay::GameplayController* StartGame() {
    engine::SceneManager::LoadScene("Game");
    Gameplay::GameplayController* c = Gameplay::GameplayController::Instance();
    EXPECT_TRUE(StepUntil([&] { return c && Common::InitFramework::IsInitialized(c); }, 900));
    return c;
  }
  static UI::UIController* Shell() { return UI::UIController::Instance(); }
  static UI::Menu::Menu* GameMenu() { return Shell() ? Shell()->menu() : nullptr; }
  static UI::Menu::MenuBodyElements* ElementsBody() {
    UI::Menu::Menu* m = GameMenu();
    return m ? m->GetBody<UI::Menu::MenuBodyElements>(UI::Menu::Menu::TabType::Elements) : nullptr;
  }
  static Data::Progress& GameProgress() { return *Data::Progress::Instance(); }
};

}  // namespace mvtest
