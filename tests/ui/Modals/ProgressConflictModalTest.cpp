// The choice between a local and a back-end copy on the game screen: the shell opens it when a second copy
// arrives, each variant shows its copy, a tap on one keeps it everywhere, and the back key closes it
// without touching either copy.
#include "ui/Modals/ProgressConflictModal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "data/LocalMediator.h"
#include "data/ProgressDistributor.h"
#include "data/ProgressState.h"
#include "data/RemoteMediator.h"
#include "engine/ui/Image.h"
#include "foundation/Localizator.h"
#include "foundation/Modal.h"
#include "tests/ui/GameScreenWorld.h"

namespace {

using Data::Progress;
using UI::Modals::ProgressConflictModal;
using UI::Modals::ProgressVariant;

class ProgressConflictModalTest : public mvtest::GameScreenWorld {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can use the current state
  // without checking that the game started. The single building owned is the one the local variant
  // later prints as "Buildings: 1".
  void SetUp() override {
    GameScreenWorld::SetUp();
    Own(CatalogueNames(1));
    ASSERT_NE(StartGame(), nullptr);
  }
  // What the back-end loop hands in for a reinstalled device: richer, and read-only until the player chooses.
  std::shared_ptr<Progress::State> DeliverRemote(double hard, const std::vector<std::string>& owned) {
    auto remote = std::make_shared<Progress::State>(Progress::StateSource::Remote, 1.8e9);
    remote->Global().money[1] = hard;
    remote->Global().ownedBuildings = owned;
    // The back-end side is made read-only before the state is added, so the shell already meets it
    // that way when the second copy arrives.
    GameProgress().GetDistributor()->Remote().SetOverwritable(false);
    GameProgress().AddState(remote);
    // The tests look for the open dialog as soon as this returns, so the frames it needs to appear
    // are run here.
    Step(0.5f);
    return remote;
  }
  static engine::GameObject* Child(engine::GameObject* go, const std::string& path) {
    engine::Transform* t = go->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
  static std::string TextOf(engine::GameObject* c) {
    auto* t = c ? c->GetComponentInChildren<engine::Text>() : nullptr;
    return t ? t->text() : "<none>";
  }
};

TEST_F(ProgressConflictModalTest, TwoCopiesShowTwoVariantsAndTappingOneKeepsItEverywhere) {
  Progress::State* local = GameProgress().CurrentState();
  const std::vector<std::string> owned = CatalogueNames(3);
  auto remote = DeliverRemote(500.7, owned);
  ProgressConflictModal* dialog = ProgressConflictModal::Current();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Common::UI::Modal<>::StackTop(), dialog);
  ASSERT_EQ(dialog->Variants().size(), 2u);
  ProgressVariant* first = dialog->Variants()[0].get();
  ProgressVariant* second = dialog->Variants()[1].get();
  EXPECT_EQ(first->State(), local);
  EXPECT_EQ(second->State(), remote.get());
  EXPECT_TRUE(first->gameObject()->activeInHierarchy());
  EXPECT_TRUE(second->gameObject()->activeInHierarchy());

  struct Shown {
    ProgressVariant* variant;
    const char* title;
    const char* button;
    std::string buildings;
    std::string hard;
  };
  // The hard money of the second copy is 500.7 and shows as 500: the fraction is dropped, not
  // rounded up to 501. The local amount is read from the state, since the fixture does not set it.
  const Shown cases[] = {
      {first, "On this device", "Keep this device's", "Buildings: 1", std::to_string(local->MoneyHard())},
      {second, "In the cloud", "Keep the cloud's", "Buildings: 3", "500"},
  };
  for (const Shown& c : cases) {
    SCOPED_TRACE(c.title);
    auto* go = c.variant->gameObject();
    EXPECT_EQ(TextOf(Child(go, "TitleBackground/Title")), c.title);
    EXPECT_EQ(TextOf(Child(go, "Choose/Label")), c.button);
    EXPECT_EQ(TextOf(Child(go, "Buildings")), c.buildings);
    EXPECT_EQ(TextOf(Child(go, "Hard")), c.hard);
  }
  // The two sources are told apart by their title's colour.
  auto colour = [](ProgressVariant* v) {
    return Child(v->gameObject(), "TitleBackground")->GetComponent<engine::Image>()->color();
  };
  EXPECT_NE(colour(first), colour(second));

  // The second variant is tapped because local is current already; only a choice of the remote
  // copy shows that the current state really changes.
  ASSERT_TRUE(Tap(Child(second->gameObject(), "Choose")));
  Step(1.f);
  EXPECT_EQ(GameProgress().CurrentState(), remote.get());
  // Two states shrink to the chosen one. Nothing in this test holds the local state, so its
  // pointer is not used after the tap.
  EXPECT_EQ(GameProgress().States(), (std::vector<Progress::IState*>{remote.get()}));
  EXPECT_TRUE(GameProgress().GetDistributor()->Local().IsOverwritable());
  EXPECT_EQ(ProgressConflictModal::Current(), nullptr);
  EXPECT_EQ(Find("ProgressConflictModal(0)"), nullptr);
  EXPECT_EQ(LogCount("The player keeps the Remote progress"), 1);
}

TEST_F(ProgressConflictModalTest, TheBackKeyClosesTheChoiceAndBothCopiesStayAsTheyAre) {
  Progress::State* local = GameProgress().CurrentState();
  auto remote = DeliverRemote(500, CatalogueNames(2));
  ASSERT_NE(ProgressConflictModal::Current(), nullptr);
  Back();
  Step(1.f);
  EXPECT_EQ(ProgressConflictModal::Current(), nullptr);
  EXPECT_EQ(GameProgress().CurrentState(), local);
  EXPECT_EQ(GameProgress().States(), (std::vector<Progress::IState*>{local, remote.get()}));
  // DeliverRemote set this to false, and closing without a choice must leave it so.
  EXPECT_FALSE(GameProgress().GetDistributor()->Remote().IsOverwritable());
  // The text stops before the source's name, so a choice of either copy would be counted.
  EXPECT_EQ(LogCount("The player keeps"), 0);
}

class ProgressVariantDateTest : public mvtest::GameScreenWorld {};

TEST_F(ProgressVariantDateTest, TheChangeTimeIsPrintedOnANewLineWithTheMonthInTheCurrentLanguage) {
  const char* saved = std::getenv("TZ");
  // The value is copied because setenv may invalidate the pointer that getenv returned; after that
  // saved only tells whether the variable existed.
  const std::string before = saved ? saved : "";
  setenv("TZ", "UTC", 1);
  tzset();
  struct Case {
    Common::SystemLanguage language;
    const char* expected;
  };
  // 2026-03-05 07:09:00 UTC
  const Case cases[] = {{Common::SystemLanguage::English, "\n05 March 2026 (07:09)"},
                        {Common::SystemLanguage::Russian, "\n05 марта 2026 (07:09)"}};
  for (const Case& c : cases) {
    // The language changes between calls in one process, so the month's name has to be looked up
    // at each call and not kept from the first.
    Common::Localizator::SetLanguage(c.language);
    EXPECT_EQ(ProgressVariant::FormatChangeTime(1772694540), c.expected);
  }
  // A variable that was unset is removed again, since setting it to an empty string would leave it
  // defined. The tzset after it makes the C library take up the restored zone for later tests.
  if (saved)
    setenv("TZ", before.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

}  // namespace
