/*
 * Exercises small helpers for integers, names, child objects, lists and web responses. The plain
 * functions are tested from tables of inputs, while the child helper needs a world with a parent
 * and rows under it. That helper works through a cache owned by the caller, which must be passed
 * again on each call, since the position in it is what ties an index to its row.
 */
#include <gtest/gtest.h>

#include "foundation/SmallExtensions.h"
#include "tests/support/World.h"

using namespace engine;
using namespace Common;

namespace {
class SmallExtensionsTest : public mvtest::WorldTest {};

// The number n tells rows apart: a clone carries the n of the row it was copied from.
class Row : public Behaviour {
  MV_OBJECT(Row, Behaviour, "Tests.Row")
 public:
  int n = 0;
  void Fields(FieldVisitor& v) override {
    Behaviour::Fields(v);
    v("n", n);
  }
};
}  // namespace

TEST(SmallExtensions, ModAndNamePostfix) {
  struct Case {
    int v, p, r;
  };
  // The result lies from 0 to p - 1 even for negative v, where the % of C++ gives -1 for -11 and
  // 5. Adding p once is not enough either: -5 must give 0, not 5.
  for (auto c : {Case{-1, 5, 4}, Case{7, 5, 2}, Case{-5, 5, 0}, Case{-11, 5, 4}, Case{0, 3, 0}})
    EXPECT_EQ(ExtensionsInt::Mod(c.v, c.p), c.r) << c.v << " mod " << c.p;
  struct Name {
    const char* name;
    const char* postfix;
    const char* out;
  };
  // Only a bracketed part at the very end is replaced, or removed for an empty postfix. Brackets
  // in the middle stay, and so does a name that is nothing but brackets, as otherwise no name
  // would be left.
  for (auto c : {Name{"Row(3)", "4", "Row(4)"}, Name{"Row", "1", "Row(1)"}, Name{"(7)", "2", "(7)(2)"},
                 Name{"Row(3)", "", "Row"}, Name{"Row", "", "Row"}, Name{"A(b)c", "x", "A(b)c(x)"}})
    EXPECT_EQ(ExtensionsObject::WithNamePostfix(c.name, c.postfix), c.out) << c.name;
}

TEST_F(SmallExtensionsTest, GetChildOrCloneGrowsFromTheFirstChild) {
  auto* holder = GameObject::Create("List");
  for (int i = 0; i < 2; ++i) {
    auto* child = GameObject::Create("Item");
    child->transform()->SetParent(holder->transform());
    child->AddComponent<Row>()->n = i + 1;
  }
  RegisterType<Row>();
  std::vector<Ref<Row>> cache;
  // Index 4 with two children: the cache takes both, then three clones fill indices 2 to 4.
  Row* fifth = ExtensionsComponent::GetChildOrClone<Row>(holder->transform(), 4, cache);
  ASSERT_NE(fifth, nullptr);
  EXPECT_EQ(cache.size(), 5u);
  EXPECT_EQ(fifth->n, 1);  // a clone of the first
  EXPECT_EQ(fifth->transform()->parent(), holder->transform());
  EXPECT_EQ(holder->transform()->childCount(), 5);
  // Existing children keep their places, so index 1 is still the original with n = 2, and a
  // negative index gives null instead of growing the list.
  EXPECT_EQ(ExtensionsComponent::GetChildOrClone<Row>(holder->transform(), 1, cache)->n, 2);
  EXPECT_EQ(ExtensionsComponent::GetChildOrClone<Row>(holder->transform(), -1, cache), nullptr);
  EXPECT_EQ(ExtensionsTransform::GetNestingDepth(fifth->transform()), 1);
}

// A row destroyed by somebody else: its index gets a new clone, and every other index keeps its row.
TEST_F(SmallExtensionsTest, GetChildOrCloneKeepsTheIndicesWhenACachedChildWasDestroyed) {
  auto* holder = GameObject::Create("List");
  for (int i = 0; i < 3; ++i) {
    auto* child = GameObject::Create("Item");
    child->transform()->SetParent(holder->transform());
    child->AddComponent<Row>()->n = i + 1;
  }
  RegisterType<Row>();
  std::vector<Ref<Row>> cache;
  Row* third = ExtensionsComponent::GetChildOrClone<Row>(holder->transform(), 2, cache);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->n, 3);
  DestroyImmediate(ExtensionsComponent::GetChildOrClone<Row>(holder->transform(), 1, cache)->gameObject());
  // Index 2 is asked for while index 1 is still a dead entry: dropping that entry from the cache
  // would shift the third row down to index 1.
  EXPECT_EQ(ExtensionsComponent::GetChildOrClone<Row>(holder->transform(), 2, cache), third);
  Row* second = ExtensionsComponent::GetChildOrClone<Row>(holder->transform(), 1, cache);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, third);
  EXPECT_EQ(second->n, 1);  // a clone of the first
  EXPECT_EQ(ExtensionsComponent::GetChildOrClone<Row>(holder->transform(), 2, cache), third);
  EXPECT_EQ(cache.size(), 3u);

  // With the first gone too, the clones come from the first row still there.
  DestroyImmediate(ExtensionsComponent::GetChildOrClone<Row>(holder->transform(), 0, cache)->gameObject());
  // The first live row is now the clone at index 1, whose n is 1. A copy of the third row would
  // show 3.
  EXPECT_EQ(ExtensionsComponent::GetChildOrClone<Row>(holder->transform(), 0, cache)->n, 1);
  EXPECT_EQ(ExtensionsComponent::GetChildOrClone<Row>(holder->transform(), 2, cache), third);
}

TEST_F(SmallExtensionsTest, ShuffleKeepsTheElementsAndContentTypeFallsBackToEmpty) {
  // A fixed seed makes the shuffle the same on each run. The check holds for any order, as it only
  // asks that no element is lost or doubled.
  Random::InitState(7);
  std::vector<int> v{1, 2, 3, 4, 5, 6, 7, 8};
  ExtensionsList::Shuffle(v);
  auto sorted = v;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  std::vector<int> empty;
  // The result is a pointer, so an empty list can answer with null.
  EXPECT_EQ(ExtensionsList::GetRandom(empty), nullptr);
  HttpResponse r;
  r.status = 200;
  // A response without a content type gives an empty text and one logged error, even with status
  // 200.
  EXPECT_EQ(ExtensionsWeb::GetContentType(r), "");
  EXPECT_EQ(LogCount(LogLevel::Error, "GetContentType is not available in"), 1);
  r.hasContentType = true;
  r.contentType = "text/csv";
  EXPECT_EQ(ExtensionsWeb::GetContentType(r), "text/csv");
}
