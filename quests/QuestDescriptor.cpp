#include "quests/QuestDescriptor.h"

#include <charconv>
#include <cmath>

#include "engine/io/Log.h"
#include "foundation/NumberFormat.h"
#include "foundation/RemoteData.h"

namespace Quests {
namespace {

using Common::Remote::RemoteData;

std::string_view Trim(std::string_view s) {
  auto blank = [](char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
  };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// A plain integer: an optional sign and digits, white space around.
bool ParsePlainInt(std::string_view cell, int& value) {
  std::string_view s = Trim(cell);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty() || s.front() == '+') return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && end == s.data() + s.size();
}

bool ParseBool(std::string_view cell, bool& value) {
  std::string s(Trim(cell));
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (s == "true")
    value = true;
  else if (s == "false")
    value = false;
  else
    return false;
  return true;
}

// "Infinity", "-inf", "NaN" and the like: numbers a table may hold that no quest can use.
bool IsNonFiniteToken(std::string_view cell) {
  std::string s(Trim(cell));
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.erase(0, 1);
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s == "inf" || s == "infinity" || s == "nan" || s == "\u221e";
}

// A reward cell that reads as a number must be a whole amount the player can be paid; anything else
// written as a number (negative, "(25)", fractional, out of range, not finite) spoils the row.
enum class RewardCell { Amount, Name, Bad };
RewardCell ParseReward(std::string_view cell, int& amount) {
  if (IsNonFiniteToken(cell)) return RewardCell::Bad;
  if (RemoteData::TryGetInt(cell, amount))
    return amount >= 0 && amount <= QuestDescriptor::RewardAmountMax ? RewardCell::Amount : RewardCell::Bad;
  double number = 0;
  if (RemoteData::ParseInvariant(cell, true, true, number) != RemoteData::NumberParse::NotANumber)
    return RewardCell::Bad;
  return RewardCell::Name;
}

}  // namespace

const std::string& QuestDescriptor::Id() const {
  if (id.empty()) engine::Log::Error("QuestDescriptor.Id generation is not implemented");
  return id;
}

std::string QuestDescriptor::ToString() const {
  std::string reward = rewardId.empty() ? std::to_string(rewardAmount) : rewardId;
  return "#" + std::to_string(buildingIndex) + "/" + entity + "/" + subEntity + ">" +
         Common::NumberFormat::Current().General(targetValue, 15) + "~" + reward;
}

bool QuestDescriptor::TryParse(const std::vector<std::string>& cells, QuestDescriptor& d) {
  d = QuestDescriptor{};
  const size_t n = cells.size();
  if (n > 0) d.id = cells[0];
  if (n > 1 && !ParsePlainInt(cells[1], d.buildingIndex)) return false;
  if (n > 2) d.entity = cells[2];
  if (n > 3) d.subEntity = cells[3];
  // Unlike the helper table's own reader, a comma here groups digits: the quest table is written invariant.
  if (n > 4 &&
      (RemoteData::ParseInvariant(cells[4], true, true, d.targetValue) != RemoteData::NumberParse::Ok ||
       !std::isfinite(d.targetValue)))
    return false;
  if (n > 5 && !ParseBool(cells[5], d.isTargetValueAbsolute)) return false;
  if (n > 6) {
    int amount = 0;
    switch (ParseReward(cells[6], amount)) {
      case RewardCell::Amount:
        d.rewardAmount = amount;
        break;
      case RewardCell::Name:
        d.rewardId = cells[6];
        break;
      case RewardCell::Bad:
        return false;
    }
  }
  return true;
}

}  // namespace Quests
