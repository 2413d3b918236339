// The static catalogues: building order and unlock changes, look-ups, element materials and icons,
// vibration presets, and the shipped content's consistency with the saves.
#include <gtest/gtest.h>

#include <set>

#include "data/Balance.h"
#include "data/Buildings.h"
#include "data/Elements.h"
#include "data/Progress.h"
#include "data/Style.h"
#include "data/VibratorPresets.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Application.h"
#include "tests/support/World.h"

using Data::Buildings;
using engine::LogLevel;

namespace {

// These tests write small catalogue files into a test asset folder, take the catalogues through
// their Instance() calls and check order, look-ups, fallbacks and change events. The files have to
// be written before the first Instance() call that needs them. Order and access changes act on the
// loaded catalogue, which reports them through OnInfoChanged. A second fixture further down loads
// the shipped content instead and checks the limits and exact values that content must keep.
class CatalogueTest : public mvtest::WorldTest {
 protected:
  // Eight buildings b0..b7 in that order, each with one element of 10 steps.
  void WriteEightBuildings() {
    WriteAsset("Resources/Data/Elements/Stone.json", R"({"type": "Data.Element"})");
    std::string list;
    // The raw strings are split around the number, so i = 1 gives a comma and then an entry whose
    // scene is "b1". The first entry gets no comma, which keeps the JSON valid.
    for (int i = 0; i < 8; ++i)
      list += std::string(i ? "," : "") + R"({"scene": "b)" + std::to_string(i) +
              R"(", "elements": [{"element": "Data/Elements/Stone", "stepsCount": 10}]})";
    WriteAsset("Resources/Data/Buildings.json", R"({"type": "Data.Buildings", "buildings": [)" + list + "]}");
  }
  static std::vector<std::string> Order() {
    std::vector<std::string> names;
    // Name and index are joined because the index is not always the position in the list, as the
    // gap after a move shows.
    for (const auto* b : Buildings::Instance()->All())
      names.push_back(b->Name() + "@" + std::to_string(b->Index()));
    return names;
  }
};

TEST_F(CatalogueTest, MovingABuildingDownShiftsTheOnesAtAndAboveItsNewPlace) {
  WriteEightBuildings();
  Buildings* catalogue = Buildings::Instance();
  std::vector<std::string> changed;
  catalogue->OnInfoChanged.AddListener(
      [&](const Buildings::BuildingInfo& b) { changed.push_back(b.Name()); });
  // The return value is the building's former index, which a caller would need to put it back.
  EXPECT_EQ(catalogue->SetOrder("b5", 2), 5);
  // Each other building at index 2 or above goes up by one, including b6 and b7, which stood after
  // b5's old place. Index 6 is left empty, so indexes give the order but need not be consecutive.
  EXPECT_EQ(Order(),
            (std::vector<std::string>{"b0@0", "b1@1", "b5@2", "b2@3", "b3@4", "b4@5", "b6@7", "b7@8"}));
  // The moved building is announced first, then each shifted one in order. Listeners hear nothing
  // about b0 and b1, whose indexes stay the same.
  EXPECT_EQ(changed, (std::vector<std::string>{"b5", "b2", "b3", "b4", "b6", "b7"}));
  EXPECT_EQ((*catalogue)["b5"]->Index(), 2);

  changed.clear();
  // An unknown name gives 0, which is also a real index, so the result alone does not tell whether
  // anything moved. No event is raised.
  EXPECT_EQ(catalogue->SetOrder("castle", 1), 0);
  EXPECT_TRUE(changed.empty());
  EXPECT_EQ(catalogue->Initial()->Name(), "b0");
}

TEST_F(CatalogueTest, AccessRulesChangeForTheRunOnly) {
  WriteEightBuildings();
  Buildings* catalogue = Buildings::Instance();
  int changes = 0;
  catalogue->OnInfoChanged.AddListener([&](const Buildings::BuildingInfo&) { changes++; });
  // SetAccess returns the rule that was in force before. The JSON sets none for b3, so the first
  // answer is the default, Sequential.
  EXPECT_EQ(catalogue->SetAccess("b3", Buildings::Access::RealEvent), Buildings::Access::Sequential);
  EXPECT_EQ(catalogue->SetAccess("b3", Buildings::Access::Stars), Buildings::Access::RealEvent);
  // An unknown building also answers Sequential, but raises no event, which is why the count below
  // is two after three calls.
  EXPECT_EQ(catalogue->SetAccess("castle", Buildings::Access::Stars), Buildings::Access::Sequential);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ((*catalogue)["b3"]->Access(), Buildings::Access::Stars);
}

TEST_F(CatalogueTest, LookUpsAnswerNoneForWhatTheCatalogueLacks) {
  WriteAsset("Resources/Data/Elements.json", R"({"type": "Data.Elements"})");
  WriteAsset("Resources/Data/Elements/Stone.json", R"({"type": "Data.Element"})");
  WriteAsset("Resources/Data/Elements/Wood.json", R"({"type": "Data.Element"})");
  WriteAsset("Resources/Data/Buildings.json", R"({"type": "Data.Buildings", "sequentialAccessFreeCount": 3,
    "buildings": [{"scene": "hall", "access": 1, "accessThreshold": 6,
      "environment": {"GroundColor": "#336699FF", "SkyColor": "#FFFFFF80"},
      "elements": [{"element": "Data/Elements/Stone", "color": "#FF000080", "stepsCount": 30},
                   {"element": "Data/Elements/Wood", "stepsCount": 12}]}]})");
  const Buildings* catalogue = Buildings::Instance();
  const Buildings::BuildingInfo* hall = nullptr;
  ASSERT_TRUE(catalogue->TryGet("hall", hall));
  // Names are compared with their case. A miss also sets the pointer to null, so the building
  // found one line earlier cannot be used by mistake, and hall has to be fetched again afterwards.
  EXPECT_FALSE(catalogue->TryGet("Hall", hall));
  EXPECT_EQ(hall, nullptr);
  hall = (*catalogue)["hall"];
  // The building's total is the sum over its elements: 30 of Stone and 12 of Wood.
  EXPECT_EQ(hall->StepsCount(), 42);
  EXPECT_EQ(hall->Access(), Buildings::Access::Stars);
  EXPECT_EQ(hall->AccessThreshold(), 6);
  // The environment gives no fog colour, so the ground colour takes its place.
  EXPECT_EQ(hall->Environment().FogColor(), hall->Environment().GroundColor);
  // The last two hex digits are the alpha: 80 is 128, or about 0.502 of full.
  EXPECT_FLOAT_EQ(hall->Environment().SkyColor.a, 128 / 255.f);
  EXPECT_EQ(hall->DecorationsCount(), 0);
  EXPECT_EQ(catalogue->SequentialAccessFreeCount(), 3);
  // The JSON leaves this count out, so 2 is the default, while the free count above was read from
  // the file.
  EXPECT_EQ(catalogue->SequentialAccessAdsCount(), 2);

  const Data::Elements* elements = Data::Elements::Instance();
  ASSERT_NE(elements, nullptr);
  Data::Element* stone = (*elements)["Stone"];
  ASSERT_NE(stone, nullptr);
  EXPECT_EQ((*elements)["stone"], nullptr);
  // The Elements asset lists nothing itself; its two entries come from the files in the
  // Data/Elements folder.
  EXPECT_EQ(elements->All().size(), 2u);
  EXPECT_EQ((*hall)[stone]->stepsCount, 30);
  // A null element is allowed as a key and finds nothing, as an unknown building name does below.
  EXPECT_EQ((*hall)[nullptr], nullptr);
  EXPECT_EQ((*catalogue)["castle"], nullptr);
}

TEST_F(CatalogueTest, MaterialsAndIconsFollowTheColoursAlpha) {
  for (const char* m : {"Opaque", "Clear", "Hidden"})
    WriteAsset(std::string("Resources/Looks/") + m + ".json", R"({"type": "Engine.Material"})");
  // Empty files are enough for the icons, since only the names of the loaded objects are compared.
  for (const char* f : {"Tinted.png", "Many.png"}) WriteAsset(std::string("Resources/Looks/") + f, "");
  WriteAsset("Resources/Data/Elements.json", R"({"type": "Data.Elements",
    "materialSolidOpaque": "Looks/Opaque", "materialSolidTransparent": "Looks/Clear",
    "materialHidden": "Looks/Hidden",
    "iconColorable": "Looks/Tinted", "iconMulticolor": "Looks/Many"})");
  const Data::Elements* e = Data::Elements::Instance();
  auto name = [](engine::Object* o) { return o ? o->name() : std::string("none"); };
  // Alpha 0.99 already counts as solid, and anything just below it gets the transparent material.
  EXPECT_EQ(name(e->GetMaterialSolid(0.99f)), "Opaque");
  EXPECT_EQ(name(e->GetMaterialSolid(0.989f)), "Clear");
  EXPECT_EQ(name(e->GetMaterialHidden()), "Hidden");
  // It starts as true so that the check for false proves GetIcon wrote to it.
  bool colorable = true;
  // An alpha of 0.1 still gets the multicolour icon, which is not to be tinted; 0.11 is enough for
  // the tintable one.
  EXPECT_EQ(name(e->GetIcon({1, 0, 0, 0.1f}, colorable)), "Many");
  EXPECT_FALSE(colorable);
  EXPECT_EQ(name(e->GetIcon({1, 0, 0, 0.11f}, colorable)), "Tinted");
  EXPECT_TRUE(colorable);
}

TEST_F(CatalogueTest, TheCurrentBuildingSceneIsTheFirstLoadedUnderTheBuildingsFolder) {
  engine::Scene scene;
  EXPECT_FALSE(Buildings::FindCurrentBuildingScene(scene));
  EXPECT_FALSE(scene.IsValid());
  WriteAsset("Scenes/Game.json", R"({"objects": []})");
  WriteAsset("Scenes/Buildings/granary.json", R"({"objects": []})");
  WriteAsset("Scenes/Buildings/spire.json", R"({"objects": []})");
  engine::SceneManager::LoadScene("Scenes/Game");
  // A loaded scene outside the buildings folder does not count, so the answer is still no.
  EXPECT_FALSE(Buildings::FindCurrentBuildingScene(scene));
  // Additive loading keeps the scenes loaded before. Two building scenes are then open at once,
  // and the one loaded first is the answer.
  engine::SceneManager::LoadScene("Scenes/Buildings/granary", engine::LoadSceneMode::Additive);
  engine::SceneManager::LoadScene("Scenes/Buildings/spire", engine::LoadSceneMode::Additive);
  ASSERT_TRUE(Buildings::FindCurrentBuildingScene(scene));
  EXPECT_EQ(scene.name(), "granary");
}

TEST_F(CatalogueTest, TheVibrationPresetSuitsTheDevice) {
  WriteAsset("Resources/Data/VibratorPresets.json", R"({"type": "Data.VibratorPresets", "androidPresets": [
    {"name": "A", "minApiLevel": 21, "supportedAmplitudeControl": false, "eventType": 1, "duration": 30},
    {"name": "B", "minApiLevel": 26, "supportedAmplitudeControl": true, "eventType": 1, "power": 3},
    {"name": "C", "minApiLevel": 26, "supportedAmplitudeControl": true, "eventType": 2}]})");
  WriteAsset("Resources/Data/NoPresets.json", R"({"type": "Data.VibratorPresets"})");
  const auto* presets = Data::VibratorPresets::Instance();
  const auto* none = engine::Resources::Load<Data::VibratorPresets>("Data/NoPresets");
  struct Case {
    const Data::VibratorPresets* presets;
    int level;
    bool amplitude;
    const char* expected;
  };
  // At level 29 with amplitude control all three presets fit and the last one wins. Level 24 is
  // too low for B and C, and a device without amplitude control cannot use them either. Level 20
  // is below each minimum, so the built-in default is used, as it is for an empty list.
  for (const Case& c :
       {Case{presets, 29, true, "C"}, Case{presets, 24, true, "A"}, Case{presets, 29, false, "A"},
        Case{presets, 20, true, "Default"}, Case{none, 29, true, "Default"}})
    EXPECT_EQ(c.presets->GetSuitableAndroidPreset(c.level, c.amplitude).Name(), c.expected)
        << c.level << " " << c.amplitude;
  // The file asks for a power of 3, which is limited to 1.
  EXPECT_FLOAT_EQ(presets->AndroidPresets()[1].Power(), 1.f);
  EXPECT_EQ(presets->AndroidPresets()[0].Duration(), 30);

  const auto& fallback = Data::VibratorPresets::VibratorPreset::Default;
  EXPECT_EQ(fallback.Duration(), 20);
  EXPECT_EQ(fallback.EventHandleType(), Data::OnBuildingVibrationHandler::OnStepDone);
  // Off Android the vibrator always plays the default pattern.
  EXPECT_EQ(presets->GetSuitablePreset(29, true).Name(), "Default");
  // This is a reference to the engine's global setting, so the old value is kept and put back at
  // the end; otherwise later tests in this process would run as if on Android.
  auto& platform = engine::Application::info().platform;
  const auto kept = platform;
  platform = engine::RuntimePlatform::Android;
  EXPECT_EQ(presets->GetSuitablePreset(29, true).Name(), "C");
  platform = kept;
}

// --- The shipped content ---

class ShippedContentTest : public mvtest::WorldTest {
 protected:
  // The shipped resources are added as a further root after the base fixture has set up its own
  // world.
  void SetUp() override {
    WorldTest::SetUp();
    engine::Resources::AddRoot(std::string(MV_SOURCE_ASSETS) + "/Resources");
  }
};

TEST_F(ShippedContentTest, TheCatalogueFitsTheSavesAndTheirMigrations) {
  const Buildings* catalogue = Buildings::Instance();
  ASSERT_NE(catalogue, nullptr);
  ASSERT_GE(catalogue->Count(), 16);
  const Buildings::BuildingInfo* first = catalogue->Initial();
  EXPECT_EQ(first->Name(), "towerbase");
  Data::Element* stone = Data::Elements::Instance()->Find("Stone");
  ASSERT_NE(stone, nullptr);
  ASSERT_NE((*first)[stone], nullptr);
  // The exact count is pinned, so changing the shipped Stone steps of the first building fails
  // here.
  EXPECT_EQ((*first)[stone]->stepsCount, 6812);

  std::map<Buildings::Access, int> rules;
  std::set<std::string> scenes;
  for (const auto* b : catalogue->All()) {
    rules[b->Access()]++;
    // The insert reports false for a name already seen, so two buildings with the same scene name
    // fail here.
    EXPECT_TRUE(scenes.insert(b->Name()).second) << b->Name();
    // The two words are barred anywhere in a name, with the case as written: "NaNhouse" would fail
    // and "nanhouse" would not.
    EXPECT_EQ(b->Name().find("Infinity"), std::string::npos);
    EXPECT_EQ(b->Name().find("NaN"), std::string::npos);
    // Without slashes, dots or spaces a name can stand as a single part of a path, like "granary"
    // in "Scenes/Buildings/granary".
    EXPECT_EQ(b->Name().find_first_of("/\\. "), std::string::npos) << b->Name();
    EXPECT_GE(b->Elements().size(), 3u) << b->Name();
    EXPECT_LE(b->Elements().size(), 6u) << b->Name();
    for (const auto& e : b->Elements()) {
      // The element reference must lead to a loaded element, and its step count must be positive,
      // so no part of a building is already complete at zero steps.
      EXPECT_TRUE(e.element) << b->Name();
      EXPECT_GT(e.stepsCount, 0) << b->Name();
    }
    if (b->Access() == Buildings::Access::Stars) {
      EXPECT_GT(b->AccessThreshold(), 0) << b->Name();
    }
  }
  EXPECT_EQ(first->Access(), Buildings::Access::Sequential);
  // More than half must be sequential. The division rounds down, so 16 buildings need at least 9,
  // and so do 17.
  EXPECT_GT(rules[Buildings::Access::Sequential], catalogue->Count() / 2);
  EXPECT_GE(rules[Buildings::Access::Stars], 2);
  EXPECT_GE(rules[Buildings::Access::RealEvent], 1);

  const auto kinds = Data::Elements::Instance()->All();
  EXPECT_GE(kinds.size(), 6u);
  EXPECT_LE(kinds.size(), 10u);
  for (const auto* k : kinds) {
    EXPECT_EQ(k->name().find("Infinity"), std::string::npos);
    EXPECT_EQ(k->name().find("NaN"), std::string::npos);
  }
  EXPECT_EQ(LogCount(LogLevel::Error, ""), 0);
}

TEST_F(ShippedContentTest, TheOtherDataAssetsLoad) {
  ASSERT_NE(Data::Balance::Instance(), nullptr);
  EXPECT_EQ(Data::Balance::Instance()->MoneySoftInitial(), 1000);
  EXPECT_EQ(Data::Balance::Instance()->MoneyHardInitial(), 10);
  ASSERT_NE(Data::Progress::Instance(), nullptr);
  // The version is pinned, so raising it in the shipped asset needs the same change here.
  EXPECT_EQ(Data::Progress::Instance()->Version(), 7);
  ASSERT_NE(Data::Style::Instance(), nullptr);
  // Colours are held as fractions, so a green of 240 out of 255 reads as about 0.941.
  EXPECT_FLOAT_EQ(Data::Style::Instance()->ColorFrameEmphasized().g, 240 / 255.f);
  ASSERT_NE(Data::VibratorPresets::Instance(), nullptr);
  EXPECT_FALSE(Data::VibratorPresets::Instance()->AndroidPresets().empty());
  EXPECT_EQ(LogCount(LogLevel::Error, ""), 0);
}

}  // namespace
