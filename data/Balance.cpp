/*
 * Evaluates price and income curves, finds the entries of buildings and elements, and rescales
 * them to the owned buildings. When the data is ready, Init rebuilds the indexes and only then is
 * the object announced as initialised. The indexes hold positions in the vectors, so a change to
 * those vectors needs Init again before the next lookup. Const lookups that find nothing answer
 * with shared placeholders instead of null. Multipliers are not loaded with the data: element
 * prices and profits are 0 until UpdateMultipliers reaches their building.
 */
#include "data/Balance.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Engine.h"

namespace Data {
namespace {

// The placeholders of unknown buildings and elements live for the world; a fresh world starts them anew.
struct Mocks {
  Balance::BuildingBalance building;
  Balance::ElementBalance element;
  // Each flag makes its placeholder's starting values be filled in once per world.
  bool buildingMade = false, elementMade = false;
};
Mocks& TheMocks() {
  static std::unique_ptr<Mocks> mocks;
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    // The hook is added once per process, while the object is made again on the first use after a
    // reset. References obtained from Mock or Ones must therefore not be kept across a reset.
    engine::Engine::AddResetHook([] { mocks.reset(); });
  }
  if (!mocks) mocks = std::make_unique<Mocks>();
  return *mocks;
}

}  // namespace

// ---------------------------------------------------------------- Progression

const Balance::Progression Balance::Progression::Identity{1, 1, 0, 0};

// With Base 100, Rate 2, Delta 5 and Multiplier 1, step 3 gives 100 × 8 + 15 = 815. Step 0 is
// Multiplier × Base.
double Balance::Progression::At(int i) const { return Multiplier * (Base * std::pow(Rate, i) + Delta * i); }

// Adds terms 0 to n - 1 in closed form. Base 10, Rate 2, Delta 1 and n = 3 give 70 + 3 = 73, which
// is 10 + 21 + 42. The geometric part divides by 1 - Rate, so rates next to 1 take the arithmetic
// formula below.
double Balance::Progression::Sum(int n) const {
  if (HasRate())
    return Multiplier * ((Base - Base * std::pow(Rate, n)) / (1 - Rate) + Delta * (n - 1.0) * n * 0.5);
  return Multiplier * (2 * Base + Delta * (n - 1.0)) * n * 0.5;
}

std::string Balance::Progression::ToString() const {
  return engine::Format("{0}x{1}+{2}", Base, Rate, Delta);
}

// ---------------------------------------------------------------- Placeholders

Balance::UpgradableValue& Balance::UpgradableValue::Ones() {
  // This track keeps its default Identity curves and single upgrade; scaling the placeholder
  // building scales this same object.
  return BuildingBalance::Mock().moneySoftIncrement;
}

Balance::BuildingBalance& Balance::BuildingBalance::Mock() {
  Mocks& m = TheMocks();
  if (!m.buildingMade) {
    m.buildingMade = true;
    m.building.name = "Mock";
  }
  return m.building;
}

Balance::ElementBalance& Balance::ElementBalance::Mock() {
  Mocks& m = TheMocks();
  if (!m.elementMade) {
    m.elementMade = true;
    // A default progression is all zeros, so without this every unknown element would be free even
    // after its multiplier is set.
    m.element.price = Progression::Identity;
    m.element.profit = 1;
  }
  return m.element;
}

// ---------------------------------------------------------------- BuildingBalance

const Balance::ElementBalance& Balance::BuildingBalance::operator[](const Data::Element* element) const {
  // The key is the element's address. Init does not index null elements, so a null argument gets
  // the placeholder.
  auto found = namedElements.find(element);
  return found == namedElements.end() ? ElementBalance::Mock() : elements[found->second];
}

double Balance::BuildingBalance::StartBonusSoft() const {
  if (elements.empty()) return 0;
  // Compares the price of the first step only; on a tie the earlier element stays.
  const ElementBalance* cheapest = &elements.front();
  for (const ElementBalance& e : elements)
    if (e.GetPrice(0) < cheapest->GetPrice(0)) cheapest = &e;
  // Sum(0) is 0, so a count of 4 on a flat price of 10 gives 30.
  return cheapest->price.Sum(startBonusElementsCount - 1) - cheapest->price.Sum(0);
}

// Complexity raises element prices only: common 3 and complexity 2 make prices 6 times and profits
// 3 times their table value.
void Balance::BuildingBalance::SetMultiplier(double common, double complexity) {
  moneySoftIncrement.SetMultiplier(common);
  for (ElementBalance& e : elements) e.SetMultiplier(common, complexity);
}

void Balance::BuildingBalance::Init(Balance* balance) {
  owner = balance;
  namedElements.clear();
  for (size_t i = 0; i < elements.size(); ++i) {
    // The element keeps this building's address, so Init has to run after the building has reached
    // its final place in the vector.
    elements[i].Init(this);
    // A block that lists an element twice is malformed; its first row is the one looked up.
    if (elements[i].element) namedElements.emplace(elements[i].element.get(), i);
  }
}

// ---------------------------------------------------------------- Balance

void Balance::Fields(engine::FieldVisitor& v) {
  RemoteData::Fields(v);
  v("moneyHardInitial", moneyHardInitial)("moneySoftInitial", moneySoftInitial);
  v("moneyHardMultiplyIncomeBonus", moneyHardMultiplyIncomeBonus)("moneyHardNextBuilding",
                                                                  moneyHardNextBuilding);
  v("moneyHardActiveIncome", moneyHardActiveIncome)("bankTime", bankTime)("moneyHardBankTime",
                                                                          moneyHardBankTime);
  v("complexityRate", complexityRate)("bankRate", bankRate);
  v("buildingProgressThresholds", buildingProgressThresholds)("buildingIncomeRates", buildingIncomeRates);
  v("buildings", buildings);
}

void Balance::OnEnable() {
  // Listens before the base class is enabled, so that an event raised during that call is not
  // missed.
  readyListener_ = OnDataReady.AddListener(this, [this](bool fetched) { OnReady(fetched); });
  RemoteData::OnEnable();
}

void Balance::OnDisable() {
  RemoteData::OnDisable();
  OnDataReady.RemoveListener(readyListener_);
  readyListener_ = 0;
}

void Balance::OnReady(bool fetched) {
  engine::Log::InfoFormat("{0} fetched: {1}", "Balance", fetched);
  // Needed whether or not the fetch succeeded, since the built-in buildings have to be indexed
  // too. Init clears the indexes first and can be repeated.
  Init();
  Common::InitFramework::SetInitialized(this);
}

void Balance::Init() {
  BuildingBalance& mock = BuildingBalance::Mock();
  mock.Init(this);
  ElementBalance::Mock().Init(&mock);
  namedBuildings.clear();
  for (size_t i = 0; i < buildings.size(); ++i) {
    // A building with a blank name cannot be looked up, but it is still initialised below.
    if (buildings[i].name.find_first_not_of(" \t\r\n") == std::string::npos) continue;
    namedBuildings[buildings[i].name] = i;  // a later entry of the same name replaces an earlier one
  }
  for (BuildingBalance& b : buildings) b.Init(this);
}

// Unlike operator[], answers null for an unknown name, which lets UpdateMultipliers skip it. The
// pointer is good only until the buildings are replaced.
Balance::BuildingBalance* Balance::Find(const std::string& sceneName) {
  auto found = namedBuildings.find(sceneName);
  return found == namedBuildings.end() ? nullptr : &buildings[found->second];
}

const Balance::BuildingBalance& Balance::operator[](const std::string& sceneName) const {
  auto found = namedBuildings.find(sceneName);
  return found == namedBuildings.end() ? BuildingBalance::Mock() : buildings[found->second];
}

float Balance::GetBuildingProgressThreshold(int i) const {
  if (i < 0) return 0;
  if (static_cast<size_t>(i) >= buildingProgressThresholds.size()) return 1;
  return buildingProgressThresholds[static_cast<size_t>(i)];
}

int Balance::GetCompleteThresholdsCount(float progress) const {
  for (size_t i = 0; i < buildingProgressThresholds.size(); ++i)
    if (buildingProgressThresholds[i] > progress) return static_cast<int>(i);
  return static_cast<int>(buildingProgressThresholds.size());
}

float Balance::GetBuildingIncomeRate(int i) const {
  if (i < 0 || buildingIncomeRates.empty()) return 1;
  return buildingIncomeRates[std::min(static_cast<size_t>(i), buildingIncomeRates.size() - 1)];
}

const Balance::UpgradableValue& Balance::GetMoneySoftIncrement(const std::vector<std::string>& buildingNames,
                                                               int& level) const {
  const UpgradableValue* track = nullptr;
  for (const std::string& name : buildingNames) {
    track = &(*this)[name].moneySoftIncrement;
    // With tracks of 10 and 20 upgrades, level 15 becomes level 5 of the second, while level 10 is
    // still the top of the first.
    if (track->upgradesCount >= level) return *track;
    level -= track->upgradesCount;
  }
  if (!track) {
    level = 1;
    return UpgradableValue::Ones();
  }
  // Reached when the level exceeds all tracks together: level 35 in that example ends as 20.
  level = track->upgradesCount;
  return *track;
}

int Balance::GetMoneySoftIncrementLevelsCount(const std::vector<std::string>& buildingNames) const {
  int count = 0;
  // An unknown name adds the placeholder's single upgrade, as it does in GetMoneySoftIncrement.
  for (const std::string& name : buildingNames) count += (*this)[name].moneySoftIncrement.upgradesCount;
  return count;
}

void Balance::UpdateMultipliers(const std::vector<std::string>& buildingNames) {
  BuildingBalance::Mock().SetMultiplier(1, 1);
  ElementBalance::Mock().SetMultiplier(1, 1);
  bankTime.SetMultiplier(1);
  // Has to come before the loop: the curve's multiplier is 0 by default, which would make every
  // complexity factor 0.
  complexityRate.SetMultiplier(1);
  moneyHardNextBuilding.SetMultiplier(1);
  moneyHardActiveIncome.SetMultiplier(1);
  moneyHardBankTime.SetMultiplier(1);
  double common = 1;
  int i = 0;
  for (const std::string& name : buildingNames) {
    BuildingBalance* building = Find(name);
    if (!building) continue;
    // common holds the growth of the known buildings before this one. If the first track rises
    // from 5 to 50, the second building gets 10; i counts known buildings only, so unknown names
    // do not raise the complexity.
    building->SetMultiplier(common, complexityRate.At(i));
    ++i;
    // A track that starts at 0 has no top to carry on from: the next building keeps this scale rather
    // than every later price and income turning into NaN or infinity.
    const double first = building->moneySoftIncrement.GetValueFirst();
    // Both values already carry the multiplier just set, and the division cancels it, leaving the
    // track's own growth.
    const double growth = first != 0 ? building->moneySoftIncrement.GetValueLast() / first : 0;
    if (std::isfinite(growth) && growth > 0) common *= growth;
  }
}

}  // namespace Data
