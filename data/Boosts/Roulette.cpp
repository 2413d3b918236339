/*
 * Draws a prize by weight and lays the wheel out in a shuffled order. OnEnable builds the
 * permutation from the loaded prizes and has to run before any display lookup, which gives null
 * while the permutation is empty. The draw ignores that order: Roll returns a position in the
 * authored list, and RollInSubset then finds it in the permutation.
 */
#include "data/Boosts/Roulette.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/io/Log.h"
#include "engine/util/Random.h"

namespace Data::Boosts {

void Roulette::OnEnable() {
  permutation.resize(prizes.size());
  for (size_t i = 0; i < permutation.size(); ++i) permutation[i] = static_cast<int>(i);
  // A Fisher-Yates shuffle; j may equal i - 1, so an entry can also stay where it is.
  for (size_t i = permutation.size(); i > 1; --i) {
    const size_t j = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(i)));
    std::swap(permutation[i - 1], permutation[j]);
  }
}

const Roulette::Prize* Roulette::GetPrizeShuffled(int index) const {
  const int n = static_cast<int>(permutation.size());
  if (n == 0) return nullptr;
  // The remainder keeps the sign of index: with 5 prizes, -1 stays -1 and is then raised to 4.
  int at = index % n;
  if (at < 0) at += n;
  const int position = permutation[static_cast<size_t>(at)];
  return position >= 0 && static_cast<size_t>(position) < prizes.size()
             ? &prizes[static_cast<size_t>(position)]
             : nullptr;
}

const Roulette::Prize* Roulette::Roll(int& index) const {
  index = -1;
  int64_t total = 0;
  // Negative weights count as zero here and in the loop below; both must clamp alike, or r would
  // not match the total.
  for (const Prize& p : prizes) total += std::max(0, p.outcomesCount);
  if (total <= 0) {
    // Nothing can be drawn from an empty wheel or one whose weights are all zero: give nothing.
    engine::Log::Error("This should not happen");
    engine::Log::ErrorFormat("Roulette {0}: no prize has a positive weight; nothing is drawn", name());
    return nullptr;
  }
  // The total of int weights fits a 32-bit range only per prize; draw in two halves when it is larger.
  int64_t r = total <= INT32_MAX ? engine::Random::Range(0, static_cast<int>(total))
                                 : (static_cast<int64_t>(engine::Random::Range(0, 1 << 30)) << 31 |
                                    engine::Random::Range(0, INT32_MAX)) %
                                       total;
  // With weights 1, 3 and 2, r lies between 0 and 5: 0 takes the first prize, 1 to 3 the second, 4
  // and 5 the third.
  for (size_t i = 0; i < prizes.size(); ++i) {
    const int64_t weight = std::max(0, prizes[i].outcomesCount);
    if (r < weight) {
      index = static_cast<int>(i);
      return &prizes[i];
    }
    r -= weight;
  }
  return nullptr;  // unreachable: r < total
}

std::vector<const Roulette::Prize*> Roulette::RollInSubset(int count, const Prize*& rollResult) const {
  int index = -1;
  rollResult = Roll(index);
  std::vector<const Prize*> subset;
  if (!rollResult) return subset;
  const auto found = std::find(permutation.begin(), permutation.end(), index);
  const int p = found == permutation.end() ? 0 : static_cast<int>(found - permutation.begin());
  // A count above the number of prizes wraps round and repeats them.
  for (int i = 0; i < count; ++i) subset.push_back(GetPrizeShuffled(p + i));
  return subset;
}

}  // namespace Data::Boosts
