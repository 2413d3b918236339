// The boost kinds on the progress tests' small catalogue with the shipped translations: the randomized
// soft money's steps and its damaged or empty inputs, the texts in English and Russian, the building and
// decoration choices, the prize wheel with a seeded random source, and the shipped boost assets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "data/Boosts/BoostToken.h"
#include "data/Boosts/Building.h"
#include "data/Boosts/Decoration.h"
#include "data/Boosts/IncomeRate.h"
#include "data/Boosts/MoneyHard.h"
#include "data/Boosts/MoneySoft.h"
#include "data/Boosts/OfflineIncome.h"
#include "data/Boosts/RemoveAds.h"
#include "data/Boosts/Roulette.h"
#include "data/Boosts/Upgrade.h"
#include "data/IIncomeSource.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/util/Random.h"
#include "foundation/Extensions.h"
#include "foundation/Localizator.h"
#include "tests/data/ProgressFixture.h"

namespace {

using namespace Data::Boosts;
using Common::Localizator;
using Common::SystemLanguage;

// Each test writes small boost JSON files through Asset, has the engine load them as typed boosts,
// then asks those for amounts, titles and choices. Ownership lives in the progress model, while a
// boost's current step or chosen building is kept in PlayerPrefs under a key holding its asset
// name, so a second asset with another name starts with no choice. Text tests set the Localizator
// language before they compare strings. The last test moves the asset root to the shipped files
// and checks those instead.
class BoostKindsTest : public mvtest::ProgressWorld {
 protected:
  void SetUp() override {
    ProgressWorld::SetUp();
    CopyShippedAsset("Resources/translations.txt");
  }
  // The name serves as file name, load path and part of the preference keys, so later JSON can
  // refer to the asset as "Data/Boosts/" plus this name. A failed load is reported without ending
  // the test, and the null pointer still goes back to the caller.
  template <class T> T* Asset(const std::string& name, const std::string& json) {
    WriteAsset("Resources/Data/Boosts/" + name + ".json", json);
    T* boost = engine::Resources::Load<T>("Data/Boosts/" + name);
    EXPECT_NE(boost, nullptr) << name;
    return boost;
  }
};

// Pays 10 soft money a second: the income controller's part as the boost data sees it.
class TenPerSecond : public Data::IIncomeSource {
 public:
  double GetIncomeForDuration(double seconds) override { return 10 * seconds; }
};

TEST_F(BoostKindsTest, TheRandomizedSoftMoneyStepsThroughItsDurationsAfterTheBaseOneAndWraps) {
  auto* boost = Asset<MoneySoftRandomized>(
      "Lucky", R"({"type": "Data.Boosts.MoneySoftRandomized", "durations": [600, 1800, 3600]})");
  EXPECT_EQ(boost->MoneySoftAmount(), 0);  // no income controller yet

  engine::GameObject* owner = engine::GameObject::Create("Income");
  TenPerSecond income;
  // The source sits on the stack and the registration lasts as long as the owner, so the owner has
  // to be destroyed before the test returns.
  Data::IIncomeSource::Register(owner, &income);
  // Index -1 means no step has been taken, so the base duration applies. The JSON gives none,
  // which leaves the default 60 seconds, and 10 a second for 60 seconds pays 600.
  EXPECT_EQ(boost->DurationIndex(), -1);
  EXPECT_EQ(boost->Duration(), 60);
  EXPECT_EQ(boost->MoneySoftAmount(), 600);
  std::vector<double> paid;
  // Despite the method's name the steps come in list order: the index goes -1, 0, 1, 2 and then
  // back to 0, so the fourth call gives 600 again.
  for (int i = 0; i < 4; ++i) {
    boost->RandomizeDuration();
    paid.push_back(boost->Duration());
  }
  EXPECT_EQ(paid, (std::vector<double>{600, 1800, 3600, 600}));
  // The step is stored under type, asset name and "index", and the wrap has left it at 0.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("MoneySoftRandomized::Lucky::index"), 0);
  // Setting -1 wraps to the last entry and does not bring the base duration back. Index 2 is 3600
  // seconds, which pays 36000.
  boost->SetDurationIndex(-1);
  EXPECT_EQ(boost->DurationIndex(), 2);
  EXPECT_EQ(boost->MoneySoftAmount(), 36000);
  EXPECT_EQ(boost->Type(), Data::BoostType::MoneySoft);
  EXPECT_EQ(boost->TypeName(), "MoneySoftRandomized");

  // The registration ends with its owner.
  engine::DestroyImmediate(owner);
  EXPECT_EQ(boost->MoneySoftAmount(), 0);
}

TEST_F(BoostKindsTest, ARandomizedSoftMoneyWithoutDurationsOrWithAStoredStepOutsideItsListPaysItsBase) {
  auto* empty = Asset<MoneySoftRandomized>(
      "Empty", R"({"type": "Data.Boosts.MoneySoftRandomized", "duration": 90, "durations": []})");
  // Wrapping by the length of an empty list would mean dividing by zero, so with no durations both
  // calls have to leave the index at -1.
  empty->RandomizeDuration();
  empty->SetDurationIndex(5);
  EXPECT_EQ(empty->DurationIndex(), -1);
  EXPECT_EQ(empty->Duration(), 90);

  // A step stored when the list was longer (or a damaged preference) counts as none.
  auto* shortened = Asset<MoneySoftRandomized>(
      "Shortened",
      R"({"type": "Data.Boosts.MoneySoftRandomized", "duration": 90, "durations": [600, 1800]})");
  // For a list of two, 2 is the first index past the end, 7 lies further out, -5 is below the -1
  // that means none, and 2147483647 would overflow if one were added to it.
  for (int stored : {2, 7, -5, 2147483647}) {
    engine::PlayerPrefs::SetInt("MoneySoftRandomized::Shortened::index", stored);
    EXPECT_EQ(shortened->DurationIndex(), -1) << stored;
    EXPECT_EQ(shortened->Duration(), 90) << stored;
  }
  // The preference still holds 2147483647 here. Stepping starts from the index as read, -1, and
  // not from the raw number, so it lands on entry 0, which is 600.
  shortened->RandomizeDuration();
  EXPECT_EQ(shortened->Duration(), 600);
}

TEST_F(BoostKindsTest, TheTextsOfTokensUpgradesAndIncomeRatesInEnglishAndRussian) {
  auto* rate =
      Asset<IncomeRate>("Double", R"({"type": "Data.Boosts.IncomeRate", "rate": 2, "duration": 300})");
  // No tokensCount is given, and the title reads "+1", so the count defaults to one. The hint and
  // the token type both come from the boost named by referenceBoost.
  auto* token = Asset<BoostToken>("Token", R"({"type": "Data.Boosts.BoostToken",
      "referenceBoost": "Data/Boosts/Double"})");
  auto* upgrade = Asset<Upgrade>("Bank", R"({"type": "Data.Boosts.Upgrade", "upgradeType": 1})");
  // A negative count shows its own minus sign, and without a reference boost the hint and type are
  // nullopt, not an empty text.
  auto* minus = Asset<BoostToken>("Minus", R"({"type": "Data.Boosts.BoostToken", "tokensCount": -2})");
  auto* offline = Asset<OfflineIncome>("Bank1h", R"({"type": "Data.Boosts.OfflineIncome"})");

  struct Row {
    SystemLanguage language;
    std::string rateTitle, rateBody, tokenTitle, tokenHint, upgradeTitle, upgradeHint, offlineTitle;
  };
  // The values are matched to the fields by position, so a new field in Row needs its value at the
  // same place in both rows.
  const Row rows[] = {
      {SystemLanguage::English, "Income ×2", "5m", "+1", "5m", "+1 Level", "Offline bank",
       "+1h offline bank"},
      {SystemLanguage::Russian, "Доход ×2", "5м", "+1", "5м", "+1 Уровень", "Офлайн-банк",
       "+1ч к офлайн-банку"},
  };
  // The same loaded boosts answer in both languages, so a title cached at load or at first use
  // would fail on the second row. The body shows the 300 seconds as 5 minutes.
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.language));
    Localizator::SetLanguage(r.language);
    EXPECT_EQ(rate->ModalTitle(), r.rateTitle);
    EXPECT_EQ(rate->ButtonTitle(), r.rateTitle);
    EXPECT_EQ(rate->ModalBody(), r.rateBody);
    EXPECT_EQ(token->ButtonTitle(), r.tokenTitle);
    EXPECT_EQ(token->ButtonHint(), r.tokenHint);  // the reference boost's hint
    EXPECT_EQ(token->ModalHint(), std::nullopt);
    EXPECT_EQ(upgrade->ButtonTitle(), r.upgradeTitle);
    EXPECT_EQ(upgrade->ButtonHint(), r.upgradeHint);
    EXPECT_EQ(offline->ButtonTitle(), r.offlineTitle);
    EXPECT_EQ(minus->ButtonTitle(), "-2");
    EXPECT_EQ(minus->ButtonHint(), std::nullopt);  // no reference boost
    EXPECT_EQ(minus->TokenType(), std::nullopt);
  }
  EXPECT_EQ(token->TokenType(), Data::BoostType::IncomeRate);
}

TEST_F(BoostKindsTest, ABuildingBoostGivesItsFixedBuildingElseAFreeOneElseAVacantOneElseAnOwnedOne) {
  Data::Progress& p = Model();
  auto* fixed = Asset<Building>("Fixed", R"({"type": "Data.Boosts.Building", "buildingName": "towerbase"})");
  // A name of one space counts as no name, just as a missing buildingName does further down, so
  // this boost chooses for itself.
  auto* blank = Asset<Building>("Any", R"({"type": "Data.Boosts.Building", "buildingName": " "})");
  ASSERT_TRUE(p.IsBuildingOwned("towerbase"));
  ASSERT_NE(fixed->CurrentBuildingInfo(), nullptr);
  EXPECT_EQ(fixed->CurrentBuildingInfo()->Name(), "towerbase");  // owned, still that one
  EXPECT_FALSE(fixed->IsShuffleEnabled());

  // A free building is chosen and kept until the boost is taken.
  ASSERT_NE(blank->CurrentBuildingInfo(), nullptr);
  const std::string chosen = blank->CurrentBuildingInfo()->Name();
  EXPECT_TRUE(chosen == "granary" || chosen == "spire") << chosen;
  // Asking again must not draw again: a player would otherwise be shown one building and given
  // another. The choice is held in the preference checked below.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(blank->CurrentBuildingInfo()->Name(), chosen);
  EXPECT_EQ(engine::PlayerPrefs::GetString("Building::Any::Name"), chosen);

  p.OwnBuilding("granary");
  p.AddVacantBuilding("spire");
  // With towerbase and granary owned and spire vacant, no building counts as free, so the new draw
  // moves on to the vacant list.
  blank->Shuffle();
  EXPECT_EQ(blank->CurrentBuildingInfo()->Name(), "spire");  // nothing free: the vacant one

  p.OwnBuilding("spire");
  // A new asset name means no stored choice to reuse. All three buildings are owned by now, so
  // getting spire shows that the vacant list is tried before the owned ones.
  auto* other = Asset<Building>("Other", R"({"type": "Data.Boosts.Building"})");
  EXPECT_EQ(other->CurrentBuildingInfo()->Name(), "spire");  // still vacant (the list never shrinks)
}

TEST_F(BoostKindsTest, ABuildingBoostWithNothingFreeOrVacantGivesAnOwnedBuilding) {
  Data::Progress& p = Model();
  p.OwnBuilding("granary");
  p.OwnBuilding("spire");
  auto* blank = Asset<Building>("Any", R"({"type": "Data.Boosts.Building"})");
  std::set<std::string> seen;
  // With even draws among three buildings, the chance that 40 shuffles miss one of them is below
  // one in a million, so the set can be compared exactly.
  for (int i = 0; i < 40; ++i) {
    blank->Shuffle();
    ASSERT_NE(blank->CurrentBuildingInfo(), nullptr);
    seen.insert(blank->CurrentBuildingInfo()->Name());
  }
  EXPECT_EQ(seen, (std::set<std::string>{"towerbase", "granary", "spire"}));
  Localizator::SetLanguage(SystemLanguage::English);
  auto* fixed = Asset<Building>("Granary", R"({"type": "Data.Boosts.Building", "buildingName": "granary"})");
  EXPECT_EQ(fixed->ButtonHint(), "Granary");
}

TEST_F(BoostKindsTest, ADecorationBoostWithEveryDecorationOwnedChoosesSlotZeroOfARandomOwnedBuilding) {
  Data::Progress& p = Model();
  p.OwnBuilding("granary");
  auto* boost = Asset<Decoration>("Decor", R"({"type": "Data.Boosts.Decoration",
      "possibleIndexes": {"min": 2, "max": 4}})");
  std::set<std::string> seen;
  for (int i = 0; i < 40; ++i) {
    boost->Shuffle();
    // Slot 0 lies outside the 2 to 4 the asset allows, which shows it is the fallback and not a
    // draw from that range.
    EXPECT_EQ(boost->ChosenDecorIndex(), 0);
    seen.insert(boost->ChosenBuilding());
  }
  // Spire is not owned and must not turn up, so the set has to match exactly and not merely
  // contain the two owned buildings.
  EXPECT_EQ(seen, (std::set<std::string>{"towerbase", "granary"}));
  EXPECT_EQ(boost->ButtonTitle(), "");  // no decorations template: an empty title
  Localizator::SetLanguage(SystemLanguage::English);
  // The building is random, so the expected hint is built from the one chosen: its translated name
  // with a capital first letter.
  EXPECT_EQ(boost->ButtonHint(),
            "For the " + Common::Extensions::FirstCapitalized(Localizator::s(boost->ChosenBuilding())));
}

TEST_F(BoostKindsTest, TheWheelDrawsByWeightAndShowsTheDrawnPrizeWithTheFollowingOnes) {
  // A fixed seed makes the draws the same on each run, so the shares checked below cannot fail by
  // chance now and then.
  engine::Random::InitState(12345);
  for (const char* n : {"A", "B", "C"})
    WriteAsset(std::string("Resources/Data/Boosts/") + n + ".json", R"({"type": "Data.Boosts.MoneyHard"})");
  // The weights 1, 1 and 2 add up to 4, so A and B should each come up in a quarter of the rolls
  // and C in half.
  auto* wheel = Asset<Roulette>("Wheel", R"({"type": "Data.Boosts.Roulette", "prizes": [
      {"outcomesCount": 1, "boost": "Data/Boosts/A"}, {"outcomesCount": 1, "boost": "Data/Boosts/B"},
      {"outcomesCount": 2, "boost": "Data/Boosts/C"}]})");
  ASSERT_EQ(wheel->Prizes().size(), 3u);
  // This is a copy, so sorting it leaves the wheel's display order alone. Once sorted, it shows
  // that each prize index occurs exactly once.
  std::vector<int> order = wheel->Permutation();
  std::sort(order.begin(), order.end());
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));

  std::map<int, int> drawn;
  const int rolls = 4000;
  for (int i = 0; i < rolls; ++i) {
    int index = -1;
    const Roulette::Prize* prize = wheel->Roll(index);
    ASSERT_NE(prize, nullptr);
    // The pointer must refer to the wheel's own list at the reported index, so a caller may use
    // either one.
    EXPECT_EQ(prize, &wheel->Prizes()[static_cast<size_t>(index)]);
    drawn[index]++;
  }
  // Over 4000 rolls the standard deviation of a share of one half is about 0.008, so 0.03 allows
  // nearly four of them.
  EXPECT_NEAR(drawn[2] / double(rolls), 0.5, 0.03);
  EXPECT_NEAR(drawn[0] / double(rolls), 0.25, 0.03);

  for (int i = 0; i < 20; ++i) {
    const Roulette::Prize* result = nullptr;
    const std::vector<const Roulette::Prize*> shown = wheel->RollInSubset(6, result);
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown[0], result);
    // Six entries are asked of a wheel with three prizes, so the list goes round twice and entry k
    // equals entry k + 3.
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(shown[k], shown[k + 3]);
    std::set<const Roulette::Prize*> distinct(shown.begin(), shown.begin() + 3);
    EXPECT_EQ(distinct.size(), 3u);
    // The entries follow the display order from the drawn prize on.
    const auto at = std::find(wheel->Permutation().begin(), wheel->Permutation().end(),
                              static_cast<int>(result - wheel->Prizes().data()));
    const int p = static_cast<int>(at - wheel->Permutation().begin());
    for (int k = 0; k < 6; ++k) EXPECT_EQ(shown[static_cast<size_t>(k)], wheel->GetPrizeShuffled(p + k));
  }
  // Positions wrap at both ends: -1 is the place before the first, which is the last of the three.
  EXPECT_EQ(wheel->GetPrizeShuffled(-1), wheel->GetPrizeShuffled(2));
}

TEST_F(BoostKindsTest, AWheelWithoutPrizesOrWithOnlyZeroWeightsLogsAndDrawsNothing) {
  auto* zero = Asset<MoneyHard>("Z", R"({"type": "Data.Boosts.MoneyHard"})");
  ASSERT_NE(zero, nullptr);
  // A weight of -3 counts as no chance at all, like 0, so the second wheel has prizes but nothing
  // to draw.
  const std::pair<const char*, const char*> wheels[] = {
      {"Empty", R"({"type": "Data.Boosts.Roulette"})"},
      {"Zeros", R"({"type": "Data.Boosts.Roulette", "prizes": [{"outcomesCount": 0, "boost": "Data/Boosts/Z"},
                    {"outcomesCount": -3, "boost": "Data/Boosts/Z"}]})"},
  };
  for (const auto& [name, json] : wheels) {
    SCOPED_TRACE(name);
    engine::Log::ClearCaptured();
    auto* wheel = Asset<Roulette>(name, json);
    // Starting from 7 shows that a failed roll writes -1 itself and does not leave the caller's
    // old index in place.
    int index = 7;
    EXPECT_EQ(wheel->Roll(index), nullptr);
    EXPECT_EQ(index, -1);
    const Roulette::Prize* result = &wheel->Prizes().data()[0];
    EXPECT_TRUE(wheel->RollInSubset(6, result).empty());
    EXPECT_EQ(result, nullptr);
    // Roll and RollInSubset each log the error once. The captured log is cleared for each wheel,
    // so the count does not add up over the loop.
    EXPECT_EQ(LogCount(engine::LogLevel::Error, "This should not happen"), 2);
  }
}

TEST_F(BoostKindsTest, EveryShippedBoostLoadsAndEveryKindTheScreensNameIsThere) {
  // From here on the engine loads from the source assets instead of the files these tests write.
  engine::Assets::SetRoot(MV_SOURCE_ASSETS);
  const std::vector<Boost*> all = engine::Resources::LoadAll<Boost>("Data/Boosts");
  std::map<Data::BoostType, int> kinds;
  for (Boost* b : all) kinds[b->Type()]++;
  // Looking up a kind that no asset has adds it to the map with a count of 0, so the check fails
  // and names the missing kind.
  for (Data::BoostType type : Data::BoostTypes::All) EXPECT_GE(kinds[type], 1) << Data::ToString(type);
  EXPECT_EQ(LogCount(engine::LogLevel::Error, ""), 0);

  auto* forever = engine::Resources::Load<RemoveAds>("Data/Boosts/RemoveAdsForever");
  ASSERT_NE(forever, nullptr);
  // An endless boost is expressed as an infinite duration, so code that does arithmetic on
  // durations has to cope with infinity.
  EXPECT_TRUE(std::isinf(forever->Duration()));
  auto* lucky = engine::Resources::Load<MoneySoftRandomized>("Data/Boosts/MoneySoftRandomized");
  ASSERT_NE(lucky, nullptr);
  EXPECT_GE(lucky->Durations().size(), 2u);
  auto* wheel = engine::Resources::Load<Roulette>("Data/Boosts/Roulette");
  ASSERT_NE(wheel, nullptr);
  // With at least six prizes, a strip of six entries need not show the same prize twice.
  EXPECT_GE(wheel->Prizes().size(), 6u);
  for (const auto& prize : wheel->Prizes()) {
    EXPECT_NE(prize.Boost(), nullptr);
    EXPECT_GT(prize.OutcomesCount(), 0);
  }
  std::set<Common::UpgradeType> upgrades;
  for (Boost* b : all) {
    if (auto* token = dynamic_cast<BoostToken*>(b)) {
      EXPECT_NE(token->ReferenceBoost(), nullptr) << b->name();
    }
    if (auto* upgrade = dynamic_cast<Upgrade*>(b)) upgrades.insert(upgrade->UpgradeType());
    if (auto* building = dynamic_cast<Building*>(b)) {
      EXPECT_TRUE(building->IsShuffleEnabled());
    }
  }
  // The set drops repeats, so this asks for two different upgrade types however many upgrade
  // assets there are.
  EXPECT_EQ(upgrades.size(), 2u);

  // Every text key the shipped boosts build is translated in both languages.
  for (Boost* b : all)
    for (const std::string& part : {b->TypeName(), b->name()})
      for (const char* intent : {"_Major", "_Minor"}) {
        const std::string key = "Boost_" + part + intent;
        // Keys made from an asset's own name are expected only for hard money, and there only with
        // "_Minor".
        if (part == b->name() && !(dynamic_cast<MoneyHard*>(b) && std::string(intent) == "_Minor")) continue;
        EXPECT_TRUE(Localizator::ContainsKey(key)) << key;
        // Getting the key itself back is taken as a missing Russian text.
        EXPECT_NE(Localizator::s(key, SystemLanguage::Russian), key) << key;
      }
}

}  // namespace
