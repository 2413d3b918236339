/*
 * Takes a pool of template clones through retaining, releasing and destroying, and checks which
 * records are reused and when new clones are made. The fixture builds an inactive template and a
 * parent transform, and Take returns the retained records in the order the activator saw them.
 * Count covers active and idle clones alike, while Actives holds only those handed out.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "foundation/Pool.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

class Spark : public Behaviour {
  MV_OBJECT(Spark, Behaviour, "Tests.Spark")
};

// The record may carry state of its own beside the clone.
struct SparkItem : Common::Poolable<Spark> {
  int uses = 0;
};

class PoolTest : public mvtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    RegisterType<Spark>();
    GameObject* tpl = GameObject::Create("Spark");
    tpl->AddComponent<Spark>();
    tpl->SetActive(false);
    spark = tpl->GetComponent<Spark>();
    swarm = GameObject::Create("Swarm")->transform();
  }

  // Retains `count` items and returns them as the activator saw them.
  std::vector<SparkItem*> Take(Common::Pool<SparkItem, Spark>& pool, int count) {
    std::vector<SparkItem*> got;
    // The index restarts at 0 on each Retain call and does not follow the pool's count, as `got`
    // is empty at the start of every Take.
    pool.Retain(count, [&](SparkItem& item, int index) {
      EXPECT_EQ(index, static_cast<int>(got.size()));
      EXPECT_TRUE(item.Item->gameObject()->activeSelf()) << "shown before the activator runs";
      item.uses++;
      got.push_back(&item);
    });
    return got;
  }

  Ref<Spark> spark;
  Ref<Transform> swarm;
};

TEST_F(PoolTest, ClonesAreNamedByTheCountAndMadeUnderTheParent) {
  Common::Pool<SparkItem, Spark> pool("sparks", spark, swarm);
  auto items = Take(pool, 3);
  ASSERT_EQ(items.size(), 3u);
  std::vector<std::string> names;
  for (auto* item : items) {
    names.push_back(item->Item->gameObject()->name());
    EXPECT_EQ(item->Item->transform()->parent(), swarm.get());
    EXPECT_NE(item->Item.get(), spark.get());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Spark(0)", "Spark(1)", "Spark(2)"}));
  EXPECT_EQ(pool.Count(), 3);
  EXPECT_EQ(pool.Actives().size(), 3u);
  EXPECT_EQ(pool.Name(), "sparks");
  EXPECT_FALSE(spark->gameObject()->activeSelf()) << "the template itself is never handed out";
}

TEST_F(PoolTest, AReleasedItemIsHiddenAndHandedOutAgainBeforeNewClones) {
  Common::Pool<SparkItem, Spark> pool("sparks", spark, swarm);
  auto first = Take(pool, 3);
  pool.Release(*first[1]);
  EXPECT_FALSE(first[1]->Item->gameObject()->activeSelf());
  EXPECT_EQ(pool.Count(), 3);
  EXPECT_EQ(pool.Actives().size(), 2u);

  auto again = Take(pool, 1);
  ASSERT_EQ(again.size(), 1u);
  // The same record returns with the state it carried, so its uses go from 1 to 2, and the count
  // stays at 3 because no clone was made.
  EXPECT_EQ(again[0], first[1]);
  EXPECT_EQ(again[0]->uses, 2);
  EXPECT_EQ(pool.Count(), 3);

  // Nothing idle now: two more clones, named after the count at their making.
  auto more = Take(pool, 2);
  EXPECT_EQ(more[0]->Item->gameObject()->name(), "Spark(3)");
  EXPECT_EQ(more[1]->Item->gameObject()->name(), "Spark(4)");
  EXPECT_EQ(pool.Count(), 5);
}

TEST_F(PoolTest, AnItemReleasedTwiceIsNotHandedOutTwice) {
  Common::Pool<SparkItem, Spark> pool("sparks", spark, swarm);
  auto items = Take(pool, 2);
  pool.Release(*items[0]);
  // This release must only warn. If it made the record idle a second time, the two items taken
  // below would be the same one.
  pool.Release(*items[0]);
  EXPECT_EQ(LogCount(LogLevel::Warning, "Pool sparks: released an item that is not in use"), 1);
  EXPECT_EQ(pool.Count(), 2);

  auto next = Take(pool, 2);
  ASSERT_EQ(next.size(), 2u);
  EXPECT_NE(next[0], next[1]);
  EXPECT_NE(next[0]->Item.get(), next[1]->Item.get());
  std::set<Spark*> actives;
  for (auto* a : pool.Actives()) actives.insert(a->Item.get());
  // A clone listed twice among the actives would make the set smaller than the list.
  EXPECT_EQ(actives.size(), pool.Actives().size());
  // One idle record is reused and one clone is added, so 2 + 1 = 3.
  EXPECT_EQ(pool.Count(), 3);
}

TEST_F(PoolTest, ADestroyedCloneIsReplacedAndAPoolWithoutTemplateDoesNothing) {
  Common::Pool<SparkItem, Spark> pool("sparks", spark, swarm);
  auto items = Take(pool, 1);
  pool.Release(*items[0]);
  // The clone dies while idle, so its record has nothing left to show. It no longer counts when
  // the replacement is made, which is why the new clone is named Spark(0) and not Spark(1).
  DestroyImmediate(items[0]->Item->gameObject());
  auto next = Take(pool, 1);
  ASSERT_EQ(next.size(), 1u);
  ASSERT_TRUE(next[0]->Item);
  EXPECT_EQ(next[0]->Item->gameObject()->name(), "Spark(0)");
  EXPECT_EQ(pool.Count(), 1);

  // Without a template there is nothing to clone, so Retain never calls the activator.
  Common::Pool<SparkItem, Spark> empty("none", nullptr, swarm);
  EXPECT_TRUE(Take(empty, 2).empty());
  EXPECT_EQ(empty.Count(), 0);
}

}  // namespace
