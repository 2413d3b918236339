#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "foundation/AnimatedModal.h"
#include "foundation/Modal.h"
#include "foundation/ModalInput.h"
#include "foundation/QuestionMessageModal.h"
#include "tests/support/ScreenTest.h"

namespace {

using Common::UI::IModal;
using Common::UI::Modal;

// A dialog whose hide pays a reward: how often it paid is what the player would notice.
class PayingDialog : public Common::UI::Modal<PayingDialog> {
  MV_OBJECT(PayingDialog, engine::Behaviour, "Tests.PayingDialog")
 public:
  static int paid;

 protected:
  void OnWillHide() override { ++paid; }
};
int PayingDialog::paid = 0;

// The same with show and hide clips.
class AnimatedPayingDialog : public Common::UI::AnimatedModal<AnimatedPayingDialog> {
  MV_OBJECT(AnimatedPayingDialog, engine::Behaviour, "Tests.AnimatedPayingDialog")
 public:
  static int paid;

 protected:
  void OnWillHide() override { ++paid; }
};
int AnimatedPayingDialog::paid = 0;

constexpr const char* kDialog = R"({"gameObject": {"name": "Dialog", "rect": true, "components": [
  {"type": "Engine.UI.Canvas"}, {"type": "Engine.UI.GraphicRaycaster"}, {"type": "Engine.UI.CanvasGroup"},
  {"type": "%TYPE%"}],
  "children": [{"name": "Blocker", "rect": true, "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
                "components": [{"type": "Engine.UI.Image"}]}]}})";

std::string WithType(const std::string& type) {
  std::string s = kDialog;
  s.replace(s.find("%TYPE%"), 6, type);
  return s;
}

class ModalTest : public mvtest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    engine::RegisterType<PayingDialog>();
    engine::RegisterType<AnimatedPayingDialog>();
    PayingDialog::paid = AnimatedPayingDialog::paid = 0;
    engine::Resources::AddRoot(std::string(MV_SOURCE_ASSETS) + "/Resources");
    WriteAsset("Resources/Tests/PayingDialog.json", WithType("Tests.PayingDialog"));
    std::string animated = WithType("Tests.AnimatedPayingDialog");
    animated.insert(
        animated.find("{\"type\": \"Tests.AnimatedPayingDialog\"}"),
        R"({"type": "Engine.Animation", "playAutomatically": false, "clips": ["UI/Clips/ModalShow", "UI/Clips/ModalHide"]}, )");
    WriteAsset("Resources/Tests/AnimatedPayingDialog.json", animated);
    engine::GameObject::Create("ModalInput")->AddComponent<Common::UI::ModalInput>();
  }
  static std::vector<int> Orders() {
    std::vector<int> out;
    for (IModal* m : Modal<>::Stack()) out.push_back(m->Canvas()->sortingOrder());
    return out;
  }
};

TEST_F(ModalTest, DialogsDrawInStackOrderAndRenumberWhenOneCloses) {
  PayingDialog* a = PayingDialog::Instantiate();
  PayingDialog* b = PayingDialog::Instantiate();
  PayingDialog* c = PayingDialog::Instantiate();
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(Orders(), (std::vector<int>{1000, 1100, 1200}));
  EXPECT_EQ(c->gameObject()->name(), "Dialog(2)");  // the clone's suffix gives way to its place
  b->Hide();
  Step();
  EXPECT_EQ(Modal<>::Stack(), (std::vector<IModal*>{a, c}));
  EXPECT_EQ(c->Canvas()->sortingOrder(), 1100);
  // The top one moved to the bottom draws first; rising again puts it back on top.
  c->DropDown();
  EXPECT_EQ(Modal<>::StackTop(), a);
  EXPECT_EQ(c->Canvas()->sortingOrder(), 1000);
  EXPECT_EQ(a->Canvas()->sortingOrder(), 1100);
  c->RiseUp();
  EXPECT_EQ(Modal<>::StackTop(), c);
}

TEST_F(ModalTest, TheBackKeyClosesTheTopDialogElseAsksToQuit) {
  PayingDialog* a = PayingDialog::Instantiate();
  engine::Ref<PayingDialog> b(PayingDialog::Instantiate());
  Back();
  EXPECT_EQ(Modal<>::Stack(), std::vector<IModal*>{a});
  EXPECT_FALSE(b);
  Back();
  EXPECT_TRUE(Modal<>::Stack().empty());
  // Nothing open: the quit question.
  Back();
  auto stack = Modal<>::Stack();
  ASSERT_EQ(stack.size(), 1u);
  auto* question = dynamic_cast<UI::Modals::QuestionMessageModal*>(stack[0]);
  ASSERT_NE(question, nullptr);
  EXPECT_TRUE(question->yesButton()->gameObject()->activeSelf());
  EXPECT_TRUE(question->noButton()->gameObject()->activeSelf());
  // Back again while it is open hides it, without quitting.
  Back();
  Frames(30);
  EXPECT_TRUE(Modal<>::Stack().empty());
  EXPECT_FALSE(engine::Application::quitRequested());
  // Asked again, the yes button quits.
  Back();
  Frames(20);
  auto* again = dynamic_cast<UI::Modals::QuestionMessageModal*>(Modal<>::StackTop());
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(Tap(again->yesButton()->gameObject()));
  EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(ModalTest, AButtonUnderADialogCannotBeTappedUntilItCloses) {
  auto* img = Add<engine::Image>("Play", {100, 100, 300, 200});
  int plays = 0;
  img->gameObject()->AddComponent<engine::Button>()->onClick().AddListener([&] { ++plays; });
  PayingDialog* d = PayingDialog::Instantiate();
  Step();
  EXPECT_FALSE(Reachable(img->gameObject()));
  d->Hide();
  Step();
  EXPECT_TRUE(Tap(img->gameObject()));
  EXPECT_EQ(plays, 1);
}

// Hiding twice, or pressing back while the hide clip plays, pays once.
TEST_F(ModalTest, HidingRunsTheWillHideWorkOnce) {
  PayingDialog* d = PayingDialog::Instantiate();
  d->Hide();
  d->Hide();
  EXPECT_EQ(PayingDialog::paid, 1);
  Step();
  EXPECT_TRUE(Modal<>::Stack().empty());

  AnimatedPayingDialog* a = AnimatedPayingDialog::Instantiate();
  ASSERT_NE(a, nullptr);
  Frames(20);
  engine::Ref<AnimatedPayingDialog> alive(a);
  a->Hide();
  EXPECT_FALSE(a->IsInteractable());  // visible, no longer taking input, still on the stack
  EXPECT_EQ(Modal<>::StackTop(), a);
  Back();  // during the hide clip
  EXPECT_EQ(AnimatedPayingDialog::paid, 1);
  Frames(20);
  EXPECT_FALSE(alive);
  EXPECT_TRUE(Modal<>::Stack().empty());
}

TEST_F(ModalTest, ShowAndHideEventsFollowCreationAndDestruction) {
  std::vector<std::string> seen;
  PayingDialog::OnShow().AddListener([&](PayingDialog*) { seen.push_back("show"); });
  PayingDialog::OnHide().AddListener([&](PayingDialog*) { seen.push_back("hide"); });
  PayingDialog* d = PayingDialog::Instantiate();
  d->OnHidden().AddListener([&] { seen.push_back("hidden"); });
  // Destroyed without hiding: the stack and the events still follow, but nothing was paid.
  engine::Destroy(d->gameObject());
  Step();
  EXPECT_EQ(seen, (std::vector<std::string>{"show", "hide", "hidden"}));
  EXPECT_EQ(PayingDialog::paid, 0);
}

TEST_F(ModalTest, TemplatesThatAreMissingOrNoDialogsOpenNothing) {
  EXPECT_EQ(PayingDialog::Instantiate("Tests/Nowhere"), nullptr);
  EXPECT_EQ(LogCount(engine::LogLevel::Error, "There is no Tests.PayingDialog at Tests/Nowhere"), 1);
  auto* plain = Add<engine::Image>("NotADialog", {0, 0, 10, 10});
  IModal* opened = reinterpret_cast<IModal*>(1);
  EXPECT_FALSE(Modal<>::TryShow(plain, opened));
  EXPECT_EQ(opened, nullptr);
  EXPECT_TRUE(Modal<>::Stack().empty());
  EXPECT_EQ(Modal<>::StackTop(), nullptr);
  // A dialog template held in a field opens a clone on top.
  auto* tmpl =
      engine::Resources::Load<engine::GameObject>("Tests/PayingDialog")->GetComponent<PayingDialog>();
  ASSERT_TRUE(Modal<>::TryShow(tmpl, opened));
  EXPECT_NE(opened, static_cast<IModal*>(tmpl));
  EXPECT_EQ(Modal<>::StackTop(), opened);
  // Popping what is not there, or an empty stack's top, changes nothing.
  Modal<>::Pop(tmpl);
  EXPECT_EQ(Modal<>::Stack().size(), 1u);
  // A dialog without a group stays interactable and says so.
  auto* bare = engine::GameObject::Create("Bare");
  bare->AddComponent<engine::Canvas>();
  auto* d = bare->AddComponent<PayingDialog>();
  d->SetIsInteractable(false);
  EXPECT_TRUE(d->IsInteractable());
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "Bare(1) has no CanvasGroup to control it"), 1);
}

}  // namespace
