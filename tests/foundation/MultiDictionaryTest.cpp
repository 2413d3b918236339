/*
 * Exercises a map from a key to a set of distinct values, changing its pairs and then checking the
 * count, the lookups and the enumeration. Count is of pairs, not keys, and a key is present only
 * while it holds a value. Enumerate flattens a dictionary into a multiset, so comparisons ignore
 * the order of pairs yet still show a pair that is yielded twice.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/MultiDictionary.h"

namespace {

using Common::MultiDictionary;
using Pairs = std::multiset<std::pair<std::string, int>>;

Pairs Enumerate(const MultiDictionary<std::string, int>& d) {
  Pairs out;
  for (auto [key, value] : d) out.emplace(key, value);
  return out;
}

TEST(MultiDictionaryTest, PairsAreDistinctAndAKeyLivesOnlyWithValues) {
  MultiDictionary<std::string, int> d;
  EXPECT_TRUE(d.Add("hint", 1));
  EXPECT_FALSE(d.Add("hint", 1));
  EXPECT_EQ(d.Count(), 1u);
  EXPECT_TRUE(d.Add({"hint", 2}));
  EXPECT_TRUE(d.Add("arrow", 1));
  EXPECT_EQ(d.Count(), 3u);
  EXPECT_TRUE(d.Contains("hint", 2));
  EXPECT_FALSE(d.Contains("arrow", 2));

  EXPECT_TRUE(d.Remove("hint", 1));
  EXPECT_FALSE(d.Remove("hint", 1));
  EXPECT_TRUE(d.ContainsKey("hint"));
  EXPECT_TRUE(d.Remove("hint", 2));
  EXPECT_FALSE(d.ContainsKey("hint"));
  // Indexing a key that has no values gives an empty optional, and the count below shows that the
  // lookup adds nothing.
  EXPECT_FALSE(d["hint"].has_value());
  EXPECT_EQ(d.Count(), 1u);

  // A removed key comes back empty, not with its old values.
  EXPECT_TRUE(d.Add("hint", 3));
  EXPECT_EQ(d.Values("hint")->size(), 1u);
  EXPECT_EQ(d["hint"], 3);
}

TEST(MultiDictionaryTest, DroppingAKeyTakesAllItsValuesFromTheCount) {
  MultiDictionary<std::string, int> d;
  for (int v : {1, 2, 3}) d.Add("a", v);
  d.Add("b", 9);
  EXPECT_TRUE(d.Remove(std::string("a")));
  EXPECT_FALSE(d.Remove(std::string("a")));
  EXPECT_EQ(d.Count(), 1u);
  EXPECT_EQ(Enumerate(d), (Pairs{{"b", 9}}));
  d.Clear();
  EXPECT_EQ(d.Count(), 0u);
  EXPECT_EQ(d.begin(), d.end());
}

TEST(MultiDictionaryTest, EnumeratesEveryPairKeyByKeyAndCopiesThemFromAnIndex) {
  MultiDictionary<std::string, int> d;
  const Pairs added{{"a", 1}, {"a", 2}, {"b", 1}, {"c", 5}, {"c", 6}, {"c", 7}};
  for (const auto& [k, v] : added) d.Add(k, v);
  d.Add("gone", 1);
  d.Remove("gone", 1);
  EXPECT_EQ(Enumerate(d), added);

  // Pairs of one key come together.
  std::vector<std::string> keys;
  // A key is recorded whenever it differs from the previous one, so interleaved pairs such as a,
  // b, a would give more than three entries.
  for (auto [key, value] : d)
    if (keys.empty() || keys.back() != key) keys.push_back(key);
  EXPECT_EQ(keys.size(), 3u);

  size_t values = 0;
  for (const auto& [key, set] : d.Sets()) values += set.size();
  EXPECT_EQ(values, d.Count());

  std::vector<std::pair<std::string, int>> array(3, {"x", -1});
  // Writing starts at index 2 of a vector of 3, so the last element is overwritten and the vector
  // grows to 2 + 6 = 8.
  d.CopyTo(array, 2);
  ASSERT_EQ(array.size(), 8u);
  EXPECT_EQ(array[0], (std::pair<std::string, int>{"x", -1}));
  EXPECT_EQ(array[1], (std::pair<std::string, int>{"x", -1}));
  EXPECT_EQ(Pairs(array.begin() + 2, array.end()), added);
}

}  // namespace
