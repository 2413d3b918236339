/*
 * Checks the arithmetic of the balance without a server: progressions and their sums, look-ups by
 * index or name, and the scaling that carries one building's tap income into the next. Load writes
 * a balance asset from a fragment of JSON and returns the instance made from it. Scaled prices and
 * profits depend on UpdateMultipliers, which takes the owned buildings in order, so the tests call
 * it before they read them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "data/Balance.h"
#include "data/Elements.h"
#include "tests/support/World.h"

using Data::Balance;
using Progression = Data::Balance::Progression;

namespace {

// Buildings A and B of five tap levels each, A's tap income going from 1 to 8, and C without a track.
class BalanceTest : public mvtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    WriteAsset("Resources/Data/Elements.json", R"({"type": "Data.Elements"})");
    for (const char* e : {"Stone", "Wood"})
      WriteAsset(std::string("Resources/Data/Elements/") + e + ".json", R"({"type": "Data.Element"})");
    // No building is in the catalogue; the names used below come from the balance alone.
    WriteAsset("Resources/Data/Buildings.json", R"({"type": "Data.Buildings", "buildings": []})");
  }
  // Takes the inside of the JSON object, without its braces; it must not be empty, as a comma
  // already stands before it. Call it once, before anything else asks for the balance, since the
  // instance is made from the asset at its first use.
  Balance& Load(const std::string& fields) {
    WriteAsset("Resources/Data/Balance.json", R"({"type": "Data.Balance", )" + fields + "}");
    Balance* balance = Balance::Instance();
    EXPECT_NE(balance, nullptr);
    return *balance;
  }
  Data::Element* Stone() { return Data::Elements::Instance()->Find("Stone"); }
  Data::Element* Wood() { return Data::Elements::Instance()->Find("Wood"); }
};

// The figures are easy to trace: at level 5 the tap income of A is 1 + 1.4 x 5 = 8 and that of B
// is 1 + 5 = 6, and the complexity rate is 1.5 to the power of the building's place.
constexpr const char* kTwoBuildings = R"(
  "complexityRate": {"Base": 1, "Rate": 1.5, "Delta": 0},
  "bankTime": {"value": {"Base": 60, "Rate": 1, "Delta": 30},
               "upgradePrice": {"Base": 5, "Rate": 2, "Delta": 0}, "upgradesCount": 4},
  "buildingProgressThresholds": [0.25, 0.5, 0.75],
  "buildingIncomeRates": [1, 1.1, 1.25, 1.5, 2, 3],
  "buildings": [
    {"name": "A",
     "moneySoftIncrement": {"value": {"Base": 1, "Rate": 1, "Delta": 1.4},
                            "upgradePrice": {"Base": 100, "Rate": 1, "Delta": 50}, "upgradesCount": 5},
     "elements": [
       {"element": "Data/Elements/Stone", "price": {"Base": 10, "Rate": 1, "Delta": 2}, "profit": 3},
       {"element": "Data/Elements/Wood", "price": {"Base": 4, "Rate": 1, "Delta": 0}, "profit": 1}]},
    {"name": "B",
     "moneySoftIncrement": {"value": {"Base": 1, "Rate": 1, "Delta": 1}, "upgradesCount": 5},
     "elements": [
       {"element": "Data/Elements/Stone", "price": {"Base": 10, "Rate": 1, "Delta": 0}, "profit": 2}]},
    {"name": "C", "elements": [{"element": "Data/Elements/Wood", "price": {"Base": 1, "Rate": 1, "Delta": 0},
                                "profit": 1}]}
  ])";

}  // namespace

// The four numbers are base, rate, delta and scale, and the value at i is (base x rate^i + delta x
// i) x scale. A sum with one argument adds that many values from 0; with two, the first is where
// it starts and the second how many it adds.
TEST(BalanceProgression, SumsAndSteps) {
  Progression linear{10, 1, 2, 1};
  EXPECT_DOUBLE_EQ(linear.At(3), 16);
  EXPECT_DOUBLE_EQ(linear.Sum(4), 52);
  // Both ways add the values at 3 and 4: 16 + 18 = 34.
  EXPECT_DOUBLE_EQ(linear.Sum(5) - linear.Sum(3), 34);
  EXPECT_DOUBLE_EQ(linear.Sum(3, 2), 34);
  EXPECT_DOUBLE_EQ(linear.Sum(0), 0);

  Progression geometric{1, 2, 0, 3};
  EXPECT_TRUE(geometric.HasRate());
  // (1 + 2 + 4) x 3 = 21, the scale applied to the whole sum.
  EXPECT_DOUBLE_EQ(geometric.Sum(3), 21);
  EXPECT_DOUBLE_EQ(geometric.At(3), 24);
  EXPECT_DOUBLE_EQ(geometric.Sum(0), 0);

  // A rate this close to 1 is no rate: the arithmetic sum, not a division by almost nothing.
  Progression flat{1, 1.0000005, 0, 1};
  EXPECT_FALSE(flat.HasRate());
  EXPECT_DOUBLE_EQ(flat.Sum(1000), 1000);
  // Being 0.000002 away from 1 is already a rate, while 0.0000005 is not, so the tolerance lies
  // between the two.
  EXPECT_TRUE((Progression{1, 0.999998, 0, 1}).HasRate());

  EXPECT_EQ(Progression::Identity.ToString(), "1x1+0");
  EXPECT_DOUBLE_EQ(Progression::Identity.At(5), 0);  // no scale until the multipliers are set
}

// Indexes out of range are answered, not refused: a threshold is 0 before the list and 1 after it,
// and an income rate is the nearest end of its list. A threshold counts as complete when progress
// equals it, so 0.5 gives 2.
TEST_F(BalanceTest, LookUpsOfThresholdsRatesAndTapTracks) {
  Balance& balance = Load(kTwoBuildings);
  struct Threshold {
    int i;
    float value;
  };
  for (auto t :
       {Threshold{-1, 0}, Threshold{0, 0.25f}, Threshold{2, 0.75f}, Threshold{3, 1}, Threshold{40, 1}})
    EXPECT_FLOAT_EQ(balance.GetBuildingProgressThreshold(t.i), t.value) << t.i;
  struct Complete {
    float progress;
    int count;
  };
  for (auto c : {Complete{0.5f, 2}, Complete{0, 0}, Complete{0.25f, 1}, Complete{0.9f, 3}})
    EXPECT_EQ(balance.GetCompleteThresholdsCount(c.progress), c.count) << c.progress;
  EXPECT_FLOAT_EQ(balance.GetBuildingIncomeRate(-1), 1);
  EXPECT_FLOAT_EQ(balance.GetBuildingIncomeRate(2), 1.25f);
  EXPECT_FLOAT_EQ(balance.GetBuildingIncomeRate(9), 3);

  struct Track {
    std::vector<std::string> names;
    int level;
    const char* building;
    int localLevel;
  };
  const Track tracks[] = {
      {{"A", "B"}, 7, "B", 2},
      {{"A", "B"}, 12, "B", 5},
      {{"A", "B"}, 5, "A", 5},
      {{"A", "B"}, 0, "A", 0},
      {{"nope", "A"}, 3, "A", 2},  // an unknown name counts the placeholder's one
                                   // level
      {{}, 9, "Mock", 1},
  };
  for (const Track& t : tracks) {
    // The call changes its argument from a level across all the buildings to one within the
    // building found: 7 less the 5 of A is 2 in B. A level on the border stays with the earlier
    // building, so 5 is A's last and not B's 0, and one past the end is cut to the last track's
    // count.
    int level = t.level;
    const Balance::UpgradableValue& track = balance.GetMoneySoftIncrement(t.names, level);
    // Compares addresses: the result has to be the stored track itself, not an equal one.
    EXPECT_EQ(&track, &balance[t.building].MoneySoftIncrement()) << t.level;
    EXPECT_EQ(level, t.localLevel) << t.level;
  }
  EXPECT_EQ(&Balance::UpgradableValue::Ones(), &Balance::BuildingBalance::Mock().MoneySoftIncrement());
  // 5 + 5, and 1 for the placeholder that stands in for the unknown name.
  EXPECT_EQ(balance.GetMoneySoftIncrementLevelsCount({"A", "B", "nope"}), 11);
  EXPECT_EQ(&balance["nope"], &Balance::BuildingBalance::Mock());
  EXPECT_EQ(&balance["A"][Data::Elements::Instance()->Find("Nothing")], &Balance::ElementBalance::Mock());
}

// Follows the scale from building to building, with the same set run twice and then with another
// set of owned buildings.
TEST_F(BalanceTest, UpdateMultipliersCarriesEachTrackIntoTheNextBuilding) {
  Balance& balance = Load(kTwoBuildings);
  const Balance::ElementBalance& mock = balance["nope"][Stone()];
  EXPECT_DOUBLE_EQ(mock.GetPrice(0), 0);  // before the first run the placeholders cost and pay nothing
  EXPECT_DOUBLE_EQ(mock.Profit(), 0);

  // X is unknown: skipped, and it does not take a place on the complexity curve.
  for (int run = 0; run < 2; ++run) balance.UpdateMultipliers({"X", "A", "B"});
  // The second run must leave the same figures as the first: scales are set anew, not multiplied
  // onto the old ones.
  const Balance::BuildingBalance& a = balance["A"];
  const Balance::BuildingBalance& b = balance["B"];
  EXPECT_DOUBLE_EQ(a.MoneySoftIncrement().GetValueFirst(), 1);
  EXPECT_DOUBLE_EQ(a.MoneySoftIncrement().GetValueLast(), 8);
  EXPECT_DOUBLE_EQ(a.MoneySoftIncrement().GetUpgradePrice(2), 200);
  EXPECT_DOUBLE_EQ(a[Stone()].GetPrice(3), 16);
  // The price of two steps from step 3: 16 + 18 = 34.
  EXPECT_DOUBLE_EQ(a[Stone()].GetPrice(3, 2), 34);
  EXPECT_DOUBLE_EQ(a[Stone()].Profit(), 3);
  // B starts at A's top: tap income and profits ×8, prices ×8 × complexityRate.At(1) = 1.5.
  EXPECT_DOUBLE_EQ(b.MoneySoftIncrement().GetValue(0), 8);
  // (1 + 1 x 2) x 8 = 24.
  EXPECT_DOUBLE_EQ(b.MoneySoftIncrement().GetValue(2), 24);
  EXPECT_DOUBLE_EQ(b[Stone()].Profit(), 16);
  // 10 x 8 x 1.5 = 120. If X took a place on the curve, B would stand at 2 and the factor would be
  // 2.25.
  EXPECT_DOUBLE_EQ(b[Stone()].GetPrice(0), 120);
  EXPECT_DOUBLE_EQ(b[Wood()].GetPrice(0), 1);  // B has no wood: the placeholder
  EXPECT_DOUBLE_EQ(mock.GetPrice(7), 1);
  EXPECT_DOUBLE_EQ(mock.Profit(), 1);
  // Bank time belongs to no building and gets no carried scale: 60 + 30 x 2 = 120, and the price
  // is 5 x 2^3 = 40.
  EXPECT_DOUBLE_EQ(balance.BankTime().GetValue(2), 120);
  EXPECT_DOUBLE_EQ(balance.BankTime().GetUpgradePrice(3), 40);

  // C was never owned; after owning [B, C] it carries B's track (1 → 6), and B, now first, is unscaled.
  balance.UpdateMultipliers({"B", "C"});
  EXPECT_DOUBLE_EQ(b[Stone()].GetPrice(0), 10);
  EXPECT_DOUBLE_EQ(balance["C"][Wood()].GetPrice(0), 6 * 1.5);
  // A is no longer owned and keeps what it last received.
  EXPECT_DOUBLE_EQ(a[Stone()].GetPrice(0), 10);
  // C has no tap track in the data: one level of Identity, so the next building would keep C's scale.
  EXPECT_EQ(balance["C"].MoneySoftIncrement().UpgradesCount(), 1);
}

// The tap income of Zero is 0 at each level. Carried on as it is, it would make each later price
// and profit 0, so Next is expected to keep its plain 7 and 2.
TEST_F(BalanceTest, ATrackStartingAtZeroDoesNotPoisonLaterBuildings) {
  Balance& balance = Load(R"("complexityRate": {"Base": 1, "Rate": 1, "Delta": 0}, "buildings": [
    {"name": "Zero",
     "moneySoftIncrement": {"value": {"Base": 0, "Rate": 1, "Delta": 0}, "upgradesCount": 3}},
    {"name": "Next", "elements": [
      {"element": "Data/Elements/Stone", "price": {"Base": 7, "Rate": 1, "Delta": 0}, "profit": 2}]}])");
  balance.UpdateMultipliers({"Zero", "Next"});
  EXPECT_DOUBLE_EQ(balance["Next"][Stone()].GetPrice(0), 7);
  EXPECT_DOUBLE_EQ(balance["Next"][Stone()].Profit(), 2);
}

// The cheapest element is found by price, not by its place in the list: Wood starts at 3 and
// Stone, listed first, at 10. With a count of 5 the bonus is 18, and Wood's fifth step, at 7, is
// not part of it.
TEST_F(BalanceTest, StartBonusIsTheCheapestElementsFirstSteps) {
  Balance& balance = Load(R"("complexityRate": {"Base": 1, "Rate": 1, "Delta": 0}, "buildings": [
    {"name": "A", "startBonusElementsCount": 5, "elements": [
      {"element": "Data/Elements/Stone", "price": {"Base": 10, "Rate": 1, "Delta": 2}},
      {"element": "Data/Elements/Wood", "price": {"Base": 3, "Rate": 1, "Delta": 1}}]},
    {"name": "Empty"}])");
  balance.UpdateMultipliers({"A"});
  EXPECT_DOUBLE_EQ(balance["A"].StartBonusSoft(), 3 + 4 + 5 + 6);  // Wood's first four steps
  // A building without elements has nothing to add up, so its bonus is 0 although its count is the
  // default of 200.
  EXPECT_DOUBLE_EQ(balance["Empty"].StartBonusSoft(), 0);
  EXPECT_EQ(balance["A"].StartBonusElementsCount(), 5);
  EXPECT_EQ(balance["Empty"].StartBonusElementsCount(), 200);
}
