// Reading the balance table: the first two rows are headers; from the third on, column A names what a
// row sets, and a building block runs from its "building" row to the next row whose A cell is blank.
// A cell that does not parse is logged and leaves its target as it was.
#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "data/Balance.h"
#include "data/Buildings.h"
#include "data/Elements.h"
#include "foundation/TextCase.h"

namespace Data {

using Common::RemoteTable;

class Balance::TableReader {
 public:
  explicit TableReader(const RemoteTable::Rows& rows) : rows_(rows) {}

  // The A cell of the row, without surrounding white space.
  std::string Token(size_t r) const {
    return rows_[r].empty() ? std::string() : std::string(Common::TextCase::Trim(rows_[r][0]));
  }

  // A price or an income never pays the player: a value below zero or not finite is a cell that does not
  // parse, like text. A curve's linear term may fall (`allowNegative`); what the curve computes is checked.
  bool Number(size_t r, int c, double& target, const char* kind = "Double",
              bool allowNegative = false) const {
    const RemoteTable::Row& row = rows_[r];
    double value = 0;
    std::string error;
    if (static_cast<size_t>(c) >= row.size()) {
      error = "the row has no cell " + RemoteTable::ColumnName(c);
    } else if (RemoteTable::TryParseNumber(row[static_cast<size_t>(c)], value, error)) {
      if (value < 0 && !allowNegative)
        error = "'" + row[static_cast<size_t>(c)] + "' is negative";
      else {
        target = value;
        return true;
      }
    }
    engine::Log::ErrorFormat("When parsing {0} at {1}{2} ({3},{4}): {5}", kind, RemoteTable::ColumnName(c),
                             r + 1, r, c, error);
    return false;
  }

  // Read as a number and rounded to the nearest integer, halves to even.
  bool Integer(size_t r, int c, int& target) const {
    double value = 0;
    if (!Number(r, c, value, "Int32")) return false;
    double rounded = std::nearbyint(value);
    if (rounded > std::numeric_limits<int>::max()) {
      engine::Log::ErrorFormat("When parsing {0} at {1}{2} ({3},{4}): {5}", "Int32",
                               RemoteTable::ColumnName(c), r + 1, r, c,
                               "'" + rows_[r][static_cast<size_t>(c)] + "' is too large for an integer");
      return false;
    }
    target = static_cast<int>(rounded);
    return true;
  }

  // Base, Rate and Delta from three cells, each on its own; a falling Delta is fine as long as the curve's
  // first `terms` values stay finite and not below zero. A curve that would pay the player keeps what it had.
  void Curve(size_t r, int c, Progression& target, int terms = kCheckedTerms) const {
    const Progression before = target;
    Number(r, c, target.Base);
    Number(r, c + 1, target.Rate);
    Number(r, c + 2, target.Delta, "Double", true);
    Progression unit = target;
    unit.Multiplier = 1;
    for (int i = 0; i < terms; ++i) {
      const double value = unit.At(i);
      if (std::isfinite(value) && value >= 0) continue;
      engine::Log::ErrorFormat("When parsing {0} at {1}{2} ({3},{4}): {5}", "Progression",
                               RemoteTable::ColumnName(c), r + 1, r, c,
                               "the curve " + unit.ToString() + " gives " + std::to_string(value) + " at " +
                                   std::to_string(i) + "; it is not used");
      target = before;
      return;
    }
  }

  // E-G the value, H-J the price of each level, K the number of levels.
  void Upgradable(size_t r, UpgradableValue& target) const {
    Integer(r, 10, target.upgradesCount);
    const int levels = std::max(1, target.upgradesCount + 1);
    Curve(r, 4, target.value, levels);
    Curve(r, 7, target.upgradePrice, levels);
  }

  // The terms checked of a curve whose length the table does not give (one term per building or per
  // upgrade level): more than the game reaches.
  static constexpr int kCheckedTerms = 100;

  // B and the cells after it up to the first blank one, as single-precision numbers; all or nothing.
  void List(size_t r, std::vector<float>& target) const {
    const RemoteTable::Row& row = rows_[r];
    std::vector<float> values;
    for (size_t c = 1; c < row.size() && !Common::TextCase::IsBlank(row[c]); ++c) {
      double value = 0;
      std::string error;
      bool ok = RemoteTable::TryParseNumber(row[c], value, error);
      if (ok && (value < 0 || !std::isfinite(static_cast<float>(value)))) {
        ok = false;
        error = "'" + row[c] + "' at " + RemoteTable::ColumnName(static_cast<int>(c)) +
                " is negative or too large";
      }
      if (!ok) {
        engine::Log::ErrorFormat("When parsing {0} at *{1} ({2},*): {3}", "Single[]", r + 1, r, error);
        return;
      }
      values.push_back(static_cast<float>(value));
    }
    target = std::move(values);
  }

  // One building block from its first row; `r` ends on the blank row that closes it (or past the table).
  // False when the building is dropped.
  bool Building(size_t& r, BuildingBalance& building) const {
    const size_t first = r;
    const Data::Buildings::BuildingInfo* info = nullptr;
    try {
      for (; r < rows_.size(); ++r) {
        std::string token = Token(r);
        if (token.empty()) break;
        if (token == BuildingBalance::Token) {
          const RemoteTable::Row& row = rows_[r];
          building.name = row.size() > 1 ? std::string(Common::TextCase::Trim(row[1])) : std::string();
          Data::Buildings* catalogue = Data::Buildings::Instance();
          info = catalogue ? catalogue->Find(building.name) : nullptr;
        } else if (token == "moneySoftIncrement") {
          Upgradable(r, building.moneySoftIncrement);
        } else if (token == "specialDecorHardPrice") {
          Integer(r, 1, building.specialDecorHardPrice);
        } else if (token == "startBonusElementsCount") {
          Integer(r, 11, building.startBonusElementsCount);
        } else {
          ElementRow(r, token, building, info);
        }
      }
    } catch (const std::exception& e) {
      engine::Log::ErrorFormat("When parsing Building at *{0} ({1},*): {2}\n{3}", r + 1, r, e.what(),
                               "(from the block at row " + std::to_string(first + 1) + ")");
      while (r < rows_.size() && !Token(r).empty()) ++r;
      return false;
    }
    return true;
  }

 private:
  void ElementRow(size_t r, const std::string& name, BuildingBalance& building,
                  const Data::Buildings::BuildingInfo* info) const {
    Elements* kinds = Elements::Instance();
    Data::Element* element = kinds ? kinds->Find(name) : nullptr;
    if (!element) {
      engine::Log::WarningFormat("When parsing Element at *{0} ({1},*): {2}", r + 1, r,
                                 "Unknown element: " + name);
      return;
    }
    ElementBalance balance;
    balance.element = element;
    int steps = 0;
    bool counted = Integer(r, 11, steps);
    Curve(r, 1, balance.price, counted && steps > 0 ? steps : kCheckedTerms);
    Number(r, 4, balance.profit);
    if (info) {
      const Data::Buildings::BuildingInfo::ElementInfo* entry = info->Find(element);
      if (!entry) {
        engine::Log::Warning("Balance of " + building.name + "/" + name + " exists but should not");
      } else if (counted && steps != entry->stepsCount) {
        engine::Log::WarningFormat("Balance of {0}/{1} count: {2} (should be {3})", building.name, name,
                                   steps, entry->stepsCount);
      }
    }
    building.elements.push_back(std::move(balance));
  }

  const RemoteTable::Rows& rows_;
};

void Balance::OnData(const RemoteTable::Rows& rows) {
  TableReader read(rows);
  std::vector<BuildingBalance> table;
  bool blocks = false;
  for (size_t r = 2; r < rows.size(); ++r) {
    std::string token = read.Token(r);
    if (token.empty()) continue;
    if (token == BuildingBalance::Token) {
      blocks = true;
      BuildingBalance building;
      if (read.Building(r, building)) table.push_back(std::move(building));
    } else if (token == "moneySoftInitial") {
      read.Number(r, 1, moneySoftInitial);
    } else if (token == "moneyHardInitial") {
      read.Number(r, 1, moneyHardInitial);
    } else if (token == "moneyHardMultiplyIncomeBonus") {
      read.Number(r, 1, moneyHardMultiplyIncomeBonus);
    } else if (token == "moneyHardNextBuilding") {
      read.Curve(r, 1, moneyHardNextBuilding);
    } else if (token == "moneyHardActiveIncome") {
      read.Curve(r, 1, moneyHardActiveIncome);
    } else if (token == "moneyHardBankTime") {
      read.Curve(r, 1, moneyHardBankTime);
    } else if (token == "complexityRate") {
      read.Curve(r, 1, complexityRate);
    } else if (token == "bankRate") {
      read.Number(r, 4, bankRate);
    } else if (token == "bankTime") {
      read.Upgradable(r, bankTime);
    } else if (token == "buildingIncomeRates") {
      read.List(r, buildingIncomeRates);
    } else if (token == "buildingProgressThresholds") {
      read.List(r, buildingProgressThresholds);
    } else {
      engine::Log::WarningFormat("Unknown token '{0}' at A{1} ({2},0)", rows[r][0], r + 1, r);
    }
  }
  // An answer without a single building (headers only, a cut-off body, an error page served as success)
  // would turn every building into the placeholder that sells each step for 1: the built-in ones stay.
  if (table.empty()) {
    Log(engine::LogLevel::Warning,
        blocks ? "no building of the table could be read; the built-in buildings are kept"
               : "the table lists no building; the built-in buildings are kept");
  } else {
    buildings = std::move(table);
  }
  Init();
}

}  // namespace Data
