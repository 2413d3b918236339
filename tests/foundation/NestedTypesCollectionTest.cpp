/*
 * Checks that collecting nested types passes on just those members of an owner that are steps, in
 * the order they are named, whether held by value, raw pointer, unique_ptr or shared_ptr.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/NestedTypesCollectionExtension.h"

namespace {

struct Step {
  virtual ~Step() = default;
};
struct MoveStep : Step {};
struct TapStep : Step {};
struct Unrelated {};

// An owner that registers its steps by naming all of its members.
class Scenario : public Common::INestedTypeInstancesCollection<Step> {
 public:
  Scenario() {
    // The members are initialised before this body runs, though declared below, so the collected
    // pointers are already the final ones. A null pointer of a step type still counts, which gives
    // four entries from seven members.
    Common::CollectNestedTypes<Step>(*this, move_, label_, missing_, tap_, other_, shared_, count_);
  }
  void AddNestedTypeInstance(Step* s) override { added.push_back(s); }

  std::vector<Step*> added;
  std::unique_ptr<MoveStep> move_ = std::make_unique<MoveStep>();
  std::string label_ = "intro";
  TapStep* missing_ = nullptr;
  TapStep tap_;
  std::unique_ptr<Unrelated> other_ = std::make_unique<Unrelated>();
  std::shared_ptr<Step> shared_ = std::make_shared<TapStep>();
  int count_ = 3;
};

TEST(NestedTypesCollectionTest, MembersOfTheKindArePassedInOrderNoneIncluded) {
  Scenario s;
  EXPECT_EQ(s.added, (std::vector<Step*>{s.move_.get(), nullptr, &s.tap_, s.shared_.get()}));
}

}  // namespace
