/*
 * Checks that the reward dialog finalises its quest once, whether it is closed by the back key, by
 * the claim button or by the destruction of its object. SetUp starts two quests that are complete
 * at once, with rewards of 4 and 6, and loads the dialog from the shipped assets. The tests show
 * it for one quest, end it in one of these ways and then compare the quest's status and, in two of
 * them, the hard currency before and after.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Resources.h"
#include "engine/ui/Input.h"
#include "foundation/ModalInput.h"
#include "quests/QuestRewardModal.h"
#include "tests/quests/QuestsWorld.h"

namespace {

using Data::QuestStatus;
using UI::Modals::QuestRewardModal;

// A file that cannot be opened gives an empty string; no failure is reported here.
std::string Shipped(const std::string& path) {
  std::ifstream in(std::filesystem::path(MV_SOURCE_ASSETS) / "Resources" / path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Two complete quests on the game scene, with the shipped reward dialog and the back key wired to it.
class QuestRewardModalTest : public mvtest::QuestsWorld {
 protected:
  void SetUp() override {
    QuestsWorld::SetUp();
    Own({"towerbase"});
    for (const char* p :
         {"UI/Modals/QuestRewardModal.json", "UI/Clips/ModalShow.json", "UI/Clips/ModalHide.json"})
      engine::Resources::AddMemory(p, Shipped(p));
    Table({Done("first", 4), Done("second", 6)});
    quests = StartQuests();
    ASSERT_NE(quests, nullptr);
    engine::GameObject::Create("ModalInput")->AddComponent<Common::UI::ModalInput>();
    first = Find(quests, "first");
    second = Find(quests, "second");
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(quests->IsFinalizable(*first) && quests->IsFinalizable(*second));
  }
  static std::string Done(const std::string& id, int reward) {
    // The target of 0 is absolute and so already met by the player's level, which makes the quest
    // complete as soon as it starts.
    return R"({"id": ")" + id +
           R"(", "entity": "PlayerLevel", "targetValue": 0, "isTargetValueAbsolute": true, "rewardAmount": )" +
           std::to_string(reward) + "}";
  }
  void BackKey() {
    // Press and release each get a frame of their own, so a second call directly afterwards counts
    // as a new press.
    engine::Input::Key(engine::KeyCode::Escape, true);
    Step();
    engine::Input::Key(engine::KeyCode::Escape, false);
    Step();
  }
  double Hard() { return Model().GetMoney(Common::Currency::Hard); }

  Quests::QuestsController* quests = nullptr;
  std::shared_ptr<Quests::Quest> first, second;
};

TEST_F(QuestRewardModalTest, TheBackKeyFinalisesTheQuestOnce) {
  const double hard = Hard();
  // The Ref turns false once the dialog is destroyed, which a plain pointer would not show; the
  // wait below depends on it.
  engine::Ref<QuestRewardModal> dialog(QuestRewardModal::Show(first));
  ASSERT_TRUE(dialog);
  Frames(20);
  EXPECT_EQ(quests->GetStatus(*first), QuestStatus::Complete);  // nothing is paid while it is open
  BackKey();
  BackKey();  // during the hide animation
  ASSERT_TRUE(StepUntil([&] { return !dialog; }, 120));
  EXPECT_EQ(quests->GetStatus(*first), QuestStatus::Finished);
  EXPECT_DOUBLE_EQ(Hard() - hard, 4);
  EXPECT_EQ(QuestRewardModal::Instance(), nullptr);
}

TEST_F(QuestRewardModalTest, ASecondRequestWhileOneIsShownIsIgnored) {
  engine::Ref<QuestRewardModal> dialog(QuestRewardModal::Show(first));
  ASSERT_TRUE(dialog);
  EXPECT_EQ(QuestRewardModal::Show(second), nullptr);
  dialog->Claim()->onClick().Invoke();
  ASSERT_TRUE(StepUntil([&] { return !dialog; }, 120));
  // The refused request has left the second quest complete and unpaid. It can be shown now that
  // the first dialog is gone.
  EXPECT_EQ(quests->GetStatus(*second), QuestStatus::Complete);
  EXPECT_EQ(quests->GetStatus(*first), QuestStatus::Finished);
  EXPECT_NE(QuestRewardModal::Show(second), nullptr);
}

TEST_F(QuestRewardModalTest, ADialogGoneWithItsSceneStillFinalisesOnce) {
  const double hard = Hard();
  engine::Ref<QuestRewardModal> dialog(QuestRewardModal::Show(second));
  ASSERT_TRUE(dialog);
  // No frame is stepped between this and the checks, so the quest has to be finalised during the
  // destruction itself, without the hide animation.
  engine::DestroyImmediate(dialog->gameObject());
  EXPECT_EQ(quests->GetStatus(*second), QuestStatus::Finished);
  EXPECT_DOUBLE_EQ(Hard() - hard, 6);
}

TEST_F(QuestRewardModalTest, ShowsTheQuestAndItsReward) {
  QuestRewardModal* dialog = QuestRewardModal::Show(second);
  ASSERT_NE(dialog, nullptr);
  Step();
  const engine::GameObject* amount = nullptr;
  // The label is recognised by the object name Value together with a Text component. If several
  // matched, the last would be taken.
  for (engine::GameObject* go : engine::detail::AllSceneObjects(true))
    if (go->name() == "Value" && go->GetComponent<engine::Text>()) amount = go;
  ASSERT_NE(amount, nullptr);
  EXPECT_EQ(amount->GetComponent<engine::Text>()->text(), "6");
}

}  // namespace
