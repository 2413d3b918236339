#include "ui/UIController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/Files.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/ui/Toggle.h"
#include "foundation/MessageModal.h"
#include "foundation/Modal.h"
#include "gameplay/BuildingFinalization.h"
#include "gameplay/ObscureController.h"
#include "tests/ui/GameScreenWorld.h"
#include "ui/BoostsPanel.h"
#include "ui/Header.h"
#include "ui/Loading.h"
#include "ui/Menu/DeveloperCheats.h"
#include "ui/Menu/MenuTab.h"
#include "ui/RectResizer.h"
#include "ui/SplitScreen.h"

namespace {

using TabType = UI::Menu::Menu::TabType;

class UIControllerTest : public mvtest::GameScreenWorld {};

TEST_F(UIControllerTest, StartUpBuildsTheScreenAndShowsItWhenLoadingEnds) {
  engine::SceneManager::LoadScene("Game");
  auto* loading = engine::FindObjectOfType<UI::Loading>(true);
  ASSERT_NE(loading, nullptr);
  Gameplay::GameplayController* c = Gameplay::GameplayController::Instance();
  ASSERT_TRUE(StepUntil([&] { return LogCount("Initializing UIController") > 0; }, 900));
  // Built, but out of sight until start-up announces itself; the bar shows the loading value.
  auto* header = Find("Header");
  ASSERT_NE(header, nullptr);
  EXPECT_FLOAT_EQ(header->transform()->localScale().x, 0);
  EXPECT_TRUE(loading->gameObject()->activeSelf());
  EXPECT_GT(loading->progressBar()->value(), 0.5f);
  EXPECT_LT(loading->progressBar()->value(), 1.f);
  ASSERT_TRUE(StepUntil([&] { return Common::InitFramework::IsInitialized(c); }, 900));
  EXPECT_FLOAT_EQ(header->transform()->localScale().x, 1);
  EXPECT_FLOAT_EQ(Find("Menu")->transform()->localScale().y, 1);
  EXPECT_FALSE(loading->gameObject()->activeSelf());

  UI::Menu::Menu* menu = GameMenu();
  ASSERT_NE(menu, nullptr);
  // The shipped sections in order; the Cheats one only where the build carries the cheats.
  std::vector<TabType> types;
  for (auto* tab : menu->Tabs()) types.push_back(tab->Type());
  std::vector<TabType> expected{TabType::Elements, TabType::Upgrades, TabType::Shop, TabType::Collection};
  if (UI::Menu::DeveloperCheats::Built()) expected.push_back(TabType::Cheats);
  EXPECT_EQ(types, expected);
  EXPECT_EQ(menu->SelectedTab()->Type(), TabType::Elements);
  ASSERT_NE(ElementsBody(), nullptr);
  // One row per element of the current building, named after the element.
  Gameplay::Building* current = c->CurrentBuilding();
  ASSERT_NE(current, nullptr);
  std::vector<std::string> elements, rows;
  for (auto* e : current->Elements()) elements.push_back(e->name());
  for (auto* r : ElementsBody()->Rows()) rows.push_back(r->gameObject()->name());
  std::sort(elements.begin(), elements.end());
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, elements);
  EXPECT_EQ(LogCount(engine::LogLevel::Error, ""), 0);
}

TEST_F(UIControllerTest, AStorageErrorShowsAToastNamedAfterTheError) {
  StartGame();
  struct Case {
    engine::FileError fault;
    std::string id;
  } cases[] = {{engine::FileError::DiskFull, "Message_DiskFull"},
               {engine::FileError::Other, "Message_Unknown"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    engine::Files::SetWriteFault([&](const std::string&) { return c.fault; });
    GameProgress().AddMoney(Common::Currency::Soft, 1);
    ASSERT_TRUE(StepUntil([] { return !UI::Modals::MessageModal::messages().empty(); }, 300));
    UI::Modals::MessageModal* toast = UI::Modals::MessageModal::messages().back().get();
    EXPECT_EQ(toast->messageTitle()->ID(), c.id + "_Title");
    EXPECT_EQ(toast->messageBody()->ID(), c.id + "_Body");
    engine::Files::SetWriteFault(nullptr);
    ASSERT_TRUE(StepUntil([] { return UI::Modals::MessageModal::messages().empty(); }, 600));
  }
}

TEST_F(UIControllerTest, HeaderShortcutsSelectTheirTabsOnlyWhileNoDialogIsOpen) {
  StartGame();
  UI::Menu::Menu* menu = GameMenu();
  ASSERT_TRUE(Tap(Find("Soft")));
  EXPECT_EQ(menu->SelectedTab()->Type(), TabType::Shop);
  ASSERT_TRUE(Tap(Find("Star")));
  EXPECT_EQ(menu->SelectedTab()->Type(), TabType::Collection);
  // A toast is a dialog too: while it is up the shortcuts do nothing.
  UI::Modals::MessageModal::Show("Message_Unknown");
  ASSERT_FALSE(Common::UI::Modal<>::Stack().empty());
  ASSERT_TRUE(Tap(Find("Hard")));
  EXPECT_EQ(menu->SelectedTab()->Type(), TabType::Collection);
  ASSERT_TRUE(StepUntil([] { return Common::UI::Modal<>::Stack().empty(); }, 600));
  ASSERT_TRUE(Tap(Find("Hard")));
  EXPECT_EQ(menu->SelectedTab()->Type(), TabType::Shop);

  // Reward flights land on the header's places; other pledges on the header itself.
  UI::Header* header = Shell()->header();
  EXPECT_EQ(header->GetPlace(Common::Pledge::Soft)->gameObject()->transform()->parent()->gameObject(),
            Find("Soft"));
  EXPECT_EQ(header->GetPlace(Common::Pledge::Hard)->gameObject()->transform()->parent()->gameObject(),
            Find("Hard"));
  EXPECT_EQ(header->GetPlace(Common::Pledge::Star)->gameObject()->transform()->parent()->gameObject(),
            Find("Star"));
  for (Common::Pledge p :
       {Common::Pledge::Free, Common::Pledge::Ads, Common::Pledge::Token, Common::Pledge::None})
    EXPECT_EQ(header->GetPlace(p), header->rectTransform());
  // The boosts panel finds its buttons by the kind of their boost, and none for a kind it does not offer.
  UI::BoostButtonBase* button = nullptr;
  ASSERT_TRUE(Shell()->boostsPanel()->TryGet(Data::BoostType::IncomeRate, button));
  EXPECT_EQ(button->gameObject()->name(), "Boost_IncomeRate");
  ASSERT_TRUE(Shell()->boostsPanel()->TryGet(Data::BoostType::Roulette, button));
  EXPECT_EQ(button->gameObject()->name(), "Boost_Roulette");
  EXPECT_FALSE(Shell()->boostsPanel()->TryGet(Data::BoostType::Decoration, button));
  EXPECT_EQ(button, nullptr);
}

TEST_F(UIControllerTest, ThePromotionOpensOnceRightAfterTheBonusOfTheThirdBuilding) {
  std::vector<std::string> opened;
  bool promotionOpens = true;
  UI::UIController::hooks().bonusNewBuilding = [&](const std::string& name) {
    opened.push_back("bonus " + name);
    return true;
  };
  UI::UIController::hooks().discordPromotion = [&] {
    opened.push_back("promotion");
    return promotionOpens;
  };
  std::vector<std::string> names = CatalogueNames(5);
  Own({names[0]});
  StartGame();
  GameProgress().OwnBuilding(names[1]);
  EXPECT_EQ(opened, (std::vector<std::string>{"bonus " + names[1]}));
  GameProgress().OwnBuilding(names[2]);
  GameProgress().OwnBuilding(names[3]);
  EXPECT_EQ(opened, (std::vector<std::string>{"bonus " + names[1], "bonus " + names[2], "promotion",
                                              "bonus " + names[3]}));
  EXPECT_EQ(engine::PlayerPrefs::GetInt(UI::UIController::keyDiscordPromotions), 1);
}

// Without the promotion dialog in the build, the player's one showing is not used up.
TEST_F(UIControllerTest, APromotionThatCannotOpenIsNotCounted) {
  UI::UIController::hooks().discordPromotion = nullptr;  // a build without the dialog
  std::vector<std::string> names = CatalogueNames(3);
  Own({names[0], names[1]});
  StartGame();
  GameProgress().OwnBuilding(names[2]);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(UI::UIController::keyDiscordPromotions), 0);
  EXPECT_GE(LogCount("DiscordPromotionModal is not available"), 1);
}

TEST_F(UIControllerTest, AReloadedSceneStartsAFreshShellTheBarAgainAndTheShowOfACompleteBuilding) {
  Gameplay::GameplayController* first = StartGame();
  ASSERT_NE(first, nullptr);
  Gameplay::Building* building = first->CurrentBuilding();
  ASSERT_NE(building, nullptr);
  const std::string name = building->Name();
  int shows = 0;
  Gameplay::Building::OnComplete().AddListener([&](Gameplay::Building*) { ++shows; });
  ASSERT_GT(building->AddSteps(building->StepsCount(), false, true), 0);
  ASSERT_TRUE(building->IsComplete());
  EXPECT_EQ(shows, 1);
  ASSERT_TRUE(Gameplay::BuildingFinalization::IsInstanced());
  Step();

  engine::SceneManager::LoadScene("Game");
  auto* loading = engine::FindObjectOfType<UI::Loading>(true);
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(engine::FindObjectsOfType<UI::Loading>(true).size(), 1u);
  Step();
  EXPECT_TRUE(loading->gameObject()->activeSelf());
  EXPECT_LT(loading->progressBar()->value(), 0.5f);
  Gameplay::GameplayController* second = Gameplay::GameplayController::Instance();
  ASSERT_NE(second, first);
  ASSERT_TRUE(StepUntil([&] { return Common::InitFramework::IsInitialized(second); }, 900));
  EXPECT_FALSE(loading->gameObject()->activeSelf());
  // The complete current building's show starts at Init, on the new scene's show object.
  ASSERT_TRUE(Gameplay::BuildingFinalization::IsInstanced());
  EXPECT_EQ(Gameplay::BuildingFinalization::Instance()->Bounds(), second->CurrentBuilding()->Bounds());
  EXPECT_EQ(second->CurrentBuilding()->Name(), name);
  // Only the new shell listens: a completion raised now reaches one handler of the interface.
  EXPECT_EQ(engine::FindObjectsOfType<UI::UIController>(true).size(), 1u);
}

TEST_F(UIControllerTest, TheLookThroughToggleAndTheStoredSettingFollowEachOther) {
  engine::PlayerPrefs::SetInt(Gameplay::ObscureController::keyLookThrough, 1);
  StartGame();
  auto* toggle = Find("LookThrough")->GetComponent<engine::Toggle>();
  ASSERT_NE(toggle, nullptr);
  EXPECT_TRUE(toggle->isOn());
  ASSERT_TRUE(Tap(toggle->gameObject()));
  EXPECT_FALSE(toggle->isOn());
  EXPECT_FALSE(Gameplay::ObscureController::LookThrough());
  Gameplay::ObscureController::Instance()->SetLookThrough(true);
  EXPECT_TRUE(toggle->isOn());
}

// The split screen fills what the menu panel leaves below the header, following the panel as it resizes.
TEST_F(UIControllerTest, TheSplitScreenFillsTheRoomTheMenuLeaves) {
  StartGame();
  auto* split = engine::FindObjectOfType<UI::SplitScreen>();
  ASSERT_NE(split, nullptr);
  UI::RectResizer* panel = GameMenu()->ResizeController();
  auto* rect = split->rectTransform();
  const float H = rect->parent() ? dynamic_cast<engine::RectTransform*>(rect->parent())->rect().height : 0;
  ASSERT_FLOAT_EQ(H, 1920);
  const float header = 150;
  // Right after start-up too, though the panel was out of sight (scaled to nothing) until then.
  EXPECT_NEAR(rect->rect().height, H - panel->RectTransform()->rect().height - header, 0.01f);
  for (int preset : {2, 0, 1}) {
    SCOPED_TRACE(preset);
    panel->SetPresetIndex(preset, true);
    Frames(5);  // while it moves the split screen follows
    EXPECT_NEAR(rect->rect().height, H - panel->RectTransform()->rect().height - header, 0.01f);
    Frames(30);
    const float panelHeight = panel->RectTransform()->rect().height;
    EXPECT_FLOAT_EQ(panelHeight, panel->presets()[static_cast<size_t>(preset)].offsetMax.y);
    EXPECT_NEAR(rect->rect().height, H - panelHeight - header, 0.01f);
    // It hangs from the top edge, under the header.
    EXPECT_NEAR(rect->rect().yMax() + rect->localPosition().y, H / 2 - header, 0.01f);
  }
  // A panel that changes its size on screen without resizing is followed too, and so is its return.
  engine::RectTransform* panelRect = panel->RectTransform();
  const float panelHeight = panelRect->rect().height;
  for (float scale : {0.5f, 1.f}) {
    SCOPED_TRACE(scale);
    panelRect->SetLocalScale({1, scale, 1});
    Step();
    EXPECT_NEAR(rect->rect().height, H - panelHeight * scale - header, 0.01f);
  }
}

}  // namespace
