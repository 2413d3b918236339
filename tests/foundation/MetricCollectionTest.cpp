/*
 * Fills a collection that orders elements by a number measured from each of them, then checks
 * lookup, replacement and removal. The measuring function is given at construction and applied to
 * elements as they are added. Lookup compares the neighbours of a position, while removal goes by
 * the equality of elements and not by their measurement. NaN, infinities and negative zero are
 * included because ordinary comparisons would break the order or the choice of neighbour.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/MetricCollection.h"

namespace {

using Common::MetricCollection;

struct Floor {
  std::string name;
  float altitude;
  // Only the name counts, so floors at different altitudes can be equal; the removal test relies
  // on this.
  bool operator==(const Floor& o) const { return name == o.name; }
};

MetricCollection<Floor> Tower(const std::vector<Floor>& floors) {
  MetricCollection<Floor> c([](const Floor& f) { return f.altitude; });
  for (const auto& f : floors) c.Add(f);
  return c;
}

std::vector<std::string> Names(const MetricCollection<Floor>& c) {
  std::vector<std::string> out;
  for (const Floor& f : c) out.push_back(f.name);
  return out;
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

TEST(MetricCollectionTest, FindNearestPrefersTheUpperNeighbourOnATie) {
  struct Case {
    std::vector<Floor> floors;
    float position;
    const char* nearest;
  };
  // In the row of four, position 5 is 2 away from both c at 3 and d at 7, so the upper one wins.
  // At 4.9 the distances are 1.9 and 2.1, and c is nearer.
  const Case cases[] = {
      {{{"low", 0}, {"high", 10}}, 5, "high"},    // a tie goes up
      {{{"low", 0}, {"high", 10.5f}}, 5, "low"},  // strictly nearer goes down
      {{{"low", 0}, {"high", 10}}, 10, "high"},   // exact
      {{{"low", 0}, {"high", 10}}, -3, "low"},    // below everything
      {{{"low", 0}, {"high", 10}}, 99, "high"},   // above everything
      {{{"only", 4}}, -100, "only"},
      {{{"a", 0}, {"b", 1}, {"c", 3}, {"d", 7}}, 5, "d"},
      {{{"a", 0}, {"b", 1}, {"c", 3}, {"d", 7}}, 4.9f, "c"},
      {{{"low", 0}, {"high", 10}}, kInf, "high"},  // both distances infinite: never past the end
      {{{"low", 0}, {"high", 10}}, -kInf, "low"},
      {{{"nan", kNaN}, {"high", 10}}, kNaN, "nan"},  // NaN finds itself
      {{{"low", 0}, {"high", 10}}, kNaN, "low"},     // NaN sorts lowest
      {{{"nan", kNaN}, {"high", 10}}, 3, "high"},    // a NaN distance is never nearer
      {{{"nan", kNaN}, {"high", 10}}, 30, "high"},
  };
  for (const auto& c : cases) {
    auto tower = Tower(c.floors);
    auto found = tower.FindNearest(c.position);
    ASSERT_TRUE(found.has_value()) << c.position;
    EXPECT_EQ(found->name, c.nearest) << "position " << c.position;
  }
  // An empty collection has no nearest element and returns no value.
  EXPECT_FALSE(Tower({}).FindNearest(1).has_value());
}

TEST(MetricCollectionTest, KeepsOneEntryPerMeasurementInAscendingOrderWithNaNFirst) {
  // Eight are added and five remain: a2 replaces a, nan2 replaces nan1 and z replaces zero.
  auto tower = Tower({{"c", 30},
                      {"a", 10},
                      {"nan1", kNaN},
                      {"b", 20},
                      {"a2", 10},
                      {"zero", -0.f},
                      {"nan2", kNaN},
                      {"z", 0}});
  // The later element of a measurement wins; -0 and 0 are one measurement, NaN is one too.
  EXPECT_EQ(Names(tower), (std::vector<std::string>{"nan2", "z", "a2", "b", "c"}));
  EXPECT_EQ(tower.Count(), 5u);
  // Index 0 belongs to the NaN entry, so the lowest real number comes at 1.
  EXPECT_EQ(tower[1].name, "z");
  EXPECT_TRUE(std::isnan(tower.Content()[0].measurement));
  EXPECT_EQ(tower.Content()[2].measurement, 10);
}

TEST(MetricCollectionTest, RemoveDropsEveryEntryOfAnEqualElement) {
  MetricCollection<Floor> tower([](const Floor& f) { return f.altitude; });
  tower.Add({"twin", 1});
  tower.Add({"solo", 2});
  tower.Add({"twin", 3});  // equal elements by name, at two measurements
  // No entry was measured at 0, so a search by measurement would find nothing; by name both twins
  // go in one call, and the second call has nothing left to remove.
  EXPECT_TRUE(tower.Remove({"twin", 0}));
  EXPECT_FALSE(tower.Remove({"twin", 0}));
  EXPECT_EQ(Names(tower), (std::vector<std::string>{"solo"}));

  std::vector<Floor> array(2, {"x", 0});
  // Writing starts at index 1 of an array that already has room for the one element left, and its
  // size stays the same.
  tower.CopyTo(array, 1);
  ASSERT_EQ(array.size(), 2u);
  EXPECT_EQ(array[1].name, "solo");
  tower.Clear();
  EXPECT_EQ(tower.Count(), 0u);
  EXPECT_FALSE(tower.FindNearest(2).has_value());
}

}  // namespace
