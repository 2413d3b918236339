// The numbers of the game's economy: the starting wallet, the price and profit of each element step of
// each building, the tap income and its upgrades, the offline bank, the hard-money prices and the curves
// that make later buildings dearer. The asset's values are the built-in defaults; the balance table,
// fetched when the asset is enabled, replaces them. Readiness is announced once the table arrived or the
// fetch failed (the built-in values then stand). Every price and income is a progression whose scale is
// set at run time from the owned buildings, so each new building's economy starts where the last ended.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "data/Element.h"
#include "data/RemoteData.h"
#include "foundation/Event.h"
#include "foundation/InitFramework.h"

namespace Data {

class Balance : public Common::RemoteData<Balance>, public Common::IInitIndicator {
  MV_OBJECT(Balance, engine::DataAsset, "Data.Balance")
 public:
  // --- Curves ---

  // Step i costs (or pays) Multiplier × (Base × Rate^i + Delta × i).
  struct Progression {
    double Base = 0;
    double Rate = 0;
    double Delta = 0;
    double Multiplier = 0;  // set at run time, not part of the table

    static const Progression Identity;  // {1, 1, 0, 0}

    bool HasRate() const { return Rate < 0.999999 || Rate > 1.000001; }
    double At(int i) const;
    // The first n terms together.
    double Sum(int n) const;
    double Sum(int from, int count) const { return Sum(from + count) - Sum(from); }
    void SetMultiplier(double m) { Multiplier = m; }
    std::string ToString() const;  // "Base x Rate + Delta"

    void Fields(engine::FieldVisitor& v) { v("Base", Base)("Rate", Rate)("Delta", Delta); }
  };

  // A value by upgrade level, with the price of each level and the number of levels.
  class UpgradableValue {
   public:
    UpgradableValue() = default;
    UpgradableValue(Progression value, Progression upgradePrice, int upgradesCount)
        : value(value), upgradePrice(upgradePrice), upgradesCount(upgradesCount) {}
    // {Identity, Identity, 1}: the tap income of every building the table does not know.
    static UpgradableValue& Ones();

    int UpgradesCount() const { return upgradesCount; }
    double GetValue(int level) const { return value.At(level); }
    double GetValueFirst() const { return value.Base * value.Multiplier; }
    double GetValueLast() const { return value.At(upgradesCount); }
    double GetUpgradePrice(int level) const { return upgradePrice.At(level); }
    const Progression& Value() const { return value; }
    const Progression& UpgradePrice() const { return upgradePrice; }
    void SetMultiplier(double m) {
      value.SetMultiplier(m);
      upgradePrice.SetMultiplier(m);
    }

    void Fields(engine::FieldVisitor& v) {
      v("value", value)("upgradePrice", upgradePrice)("upgradesCount", upgradesCount);
    }

   private:
    friend class Balance;
    Progression value = Progression::Identity;
    Progression upgradePrice = Progression::Identity;
    int upgradesCount = 1;
  };

  class BuildingBalance;

  // One element of one building: the price of each step and the soft income of each built step.
  class ElementBalance {
   public:
    // No element, price Identity, profit 1: what lookups of unknown elements answer.
    static ElementBalance& Mock();

    Data::Element* Element() const { return element.get(); }
    double Profit() const { return profit * profitMultiplier; }
    const Progression& Price() const { return price; }
    // The price of step `step`; of the n steps after it.
    double GetPrice(int step) const { return price.At(step); }
    double GetPrice(int step, int n) const { return price.Sum(step + n) - price.Sum(step); }
    void SetMultiplier(double common, double complexity) {
      price.Multiplier = common * complexity;
      profitMultiplier = common;
    }
    void Init(BuildingBalance* building) { owner = building; }
    const BuildingBalance* Owner() const { return owner; }

    void Fields(engine::FieldVisitor& v) { v("element", element)("price", price)("profit", profit); }

   private:
    friend class Balance;
    engine::Ref<Data::Element> element;
    Progression price;
    double profit = 0;
    double profitMultiplier = 0;
    BuildingBalance* owner = nullptr;
  };

  // One building: its tap income track, its special decoration's price and its elements.
  class BuildingBalance {
   public:
    static constexpr const char* Token = "building";
    // "Mock": Ones for its tap income, no elements; what lookups of unknown buildings answer.
    static BuildingBalance& Mock();

    const std::string& Name() const { return name; }
    const UpgradableValue& MoneySoftIncrement() const { return moneySoftIncrement; }
    int SpecialDecorHardPrice() const { return specialDecorHardPrice; }
    int StartBonusElementsCount() const { return startBonusElementsCount; }
    const std::vector<ElementBalance>& Elements() const { return elements; }
    // The element's balance; ElementBalance::Mock when the building has none.
    const ElementBalance& operator[](const Data::Element* element) const;
    // The new-building bonus: the price of the first startBonusElementsCount - 1 steps of the cheapest
    // element at the current multipliers; 0 without elements.
    double StartBonusSoft() const;
    void SetMultiplier(double common, double complexity);
    void Init(Balance* balance);

    void Fields(engine::FieldVisitor& v) {
      v("name", name)("moneySoftIncrement", moneySoftIncrement)("specialDecorHardPrice",
                                                                specialDecorHardPrice);
      v("elements", elements)("startBonusElementsCount", startBonusElementsCount);
    }

   private:
    friend class Balance;
    std::string name;
    UpgradableValue moneySoftIncrement;
    int specialDecorHardPrice = 0;
    std::vector<ElementBalance> elements;
    std::unordered_map<const Data::Element*, size_t> namedElements;  // built by Init
    int startBonusElementsCount = 200;
    Balance* owner = nullptr;
  };

  // --- Values ---
  double MoneyHardInitial() const { return moneyHardInitial; }
  double MoneySoftInitial() const { return moneySoftInitial; }
  double MoneyHardMultiplyIncomeBonus() const { return moneyHardMultiplyIncomeBonus; }
  Progression MoneyHardNextBuilding() const { return moneyHardNextBuilding; }
  Progression MoneyHardActiveIncome() const { return moneyHardActiveIncome; }
  Progression MoneyHardBankTime() const { return moneyHardBankTime; }
  Progression ComplexityRate() const { return complexityRate; }
  const UpgradableValue& BankTime() const { return bankTime; }
  double BankRate() const { return bankRate; }
  const std::vector<float>& BuildingProgressThresholds() const { return buildingProgressThresholds; }
  const std::vector<float>& BuildingIncomeRates() const { return buildingIncomeRates; }
  const std::vector<BuildingBalance>& Buildings() const { return buildings; }

  // --- Look-ups ---
  // The building's balance; BuildingBalance::Mock when the table has none.
  const BuildingBalance& operator[](const std::string& sceneName) const;
  // 0 below the first index, 1 past the last.
  float GetBuildingProgressThreshold(int i) const;
  // The index of the first threshold above the progress; the count when there is none.
  int GetCompleteThresholdsCount(float progress) const;
  // 1 below the first index; the last rate past the end (and 1 for an empty list).
  float GetBuildingIncomeRate(int i) const;
  // Maps the global active-income level onto one owned building's track: the track that holds the level,
  // with `level` made local to it; past the last track its top level; Ones and level 1 for no buildings.
  const UpgradableValue& GetMoneySoftIncrement(const std::vector<std::string>& buildingNames,
                                               int& level) const;
  int GetMoneySoftIncrementLevelsCount(const std::vector<std::string>& buildingNames) const;

  // Rescales the economy to the owned buildings, in order: each owned building's tap income starts at the
  // previous one's top, and its prices are scaled further by the complexity curve. Progress calls it
  // whenever the owned list changes; it depends only on its argument.
  void UpdateMultipliers(const std::vector<std::string>& buildingNames);

  Common::InitializedEvent& OnInitialized() override { return onInitialized_; }

  void Fields(engine::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Reads the balance table (BalanceTable.cpp).
  void OnData(const Common::RemoteTable::Rows& rows) override;

 private:
  class TableReader;
  void OnReady(bool fetched);
  void Init();
  BuildingBalance* Find(const std::string& sceneName);

  double moneyHardInitial = 10;
  double moneySoftInitial = 1000;
  double moneyHardMultiplyIncomeBonus = 10;
  Progression moneyHardNextBuilding;
  Progression moneyHardActiveIncome;
  UpgradableValue bankTime;
  Progression moneyHardBankTime;
  Progression complexityRate;
  double bankRate = 0;
  std::vector<float> buildingProgressThresholds;
  std::vector<float> buildingIncomeRates;
  Common::InitializedEvent onInitialized_;
  std::vector<BuildingBalance> buildings;
  std::unordered_map<std::string, size_t> namedBuildings;  // built by Init
  Common::ListenerId readyListener_ = 0;
};

}  // namespace Data
