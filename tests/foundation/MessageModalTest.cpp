/*
 * Shows toasts, questions and a count badge on a simulated screen and steps frames to see them
 * appear, move and go. Toasts share one static list: a new one is placed in relation to those
 * before it and speeds them up, and a toast leaves the list when its time is over. A question is
 * configured through a chain of calls on the object that Show returns, and that object gives null
 * once the dialog is closed. The badge has no part in this and follows an event that carries a
 * number.
 */
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "foundation/Localizator.h"
#include "foundation/MessageModal.h"
#include "foundation/MissNote.h"
#include "foundation/Modal.h"
#include "foundation/ModalInput.h"
#include "foundation/QuestionMessageModal.h"
#include "tests/support/ScreenTest.h"

namespace {

using UI::Modals::MessageModal;
using UI::Modals::QuestionMessageModal;

class MessageModalTest : public mvtest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The modal templates and the translations are loaded from the project's own assets.
    engine::Resources::AddRoot(std::string(MV_SOURCE_ASSETS) + "/Resources");
    engine::GameObject::Create("ModalInput")->AddComponent<Common::UI::ModalInput>();
  }
  // A localized text without a label gives an empty string, so a comparison fails instead of the
  // test crashing.
  static std::string TextOf(Common::LocalizeText* t) { return t->Target() ? t->Target()->text() : ""; }
};

TEST_F(MessageModalTest, ToastsStackDownwardAndOlderOnesDriftFaster) {
  MessageModal* first = MessageModal::Show("Message_Quit_Title", "Message_Quit_Body");
  MessageModal* second = MessageModal::Show("Message_Quit_Title", "Message_Quit_Body");
  ASSERT_TRUE(first && second);
  // The newest toast has the unchanged velocity, which makes it the measure for the older ones.
  const engine::Vector2 v = second->appearanceVelocity();
  EXPECT_FLOAT_EQ(first->appearanceVelocity().y, v.y * 1.1f);
  auto* r1 = first->uiBaseRectTransform();
  auto* r2 = second->uiBaseRectTransform();
  EXPECT_FLOAT_EQ(r2->anchoredPosition().x, r1->anchoredPosition().x);
  // Placed under the first, then moved by one frame of its own drift as its appearance began.
  EXPECT_NEAR(r2->anchoredPosition().y - v.y * frame,
              r1->anchoredPosition().y - (r1->rect().height + r2->rect().height), 1e-3);
  // A third toast speeds up both older ones by 1.1 again: the first is now at 1.1 * 1.1 = 1.21
  // times the base velocity, the second at 1.1.
  MessageModal::Show("Message_Quit_Title", "");
  EXPECT_NEAR(first->appearanceVelocity().y, v.y * 1.21f, 1e-4);
  EXPECT_NEAR(second->appearanceVelocity().y, v.y * 1.1f, 1e-4);
  EXPECT_EQ(MessageModal::messages().size(), 3u);
  // The oldest toast is at the front of the list.
  EXPECT_EQ(MessageModal::messages().front().get(), first);
}

TEST_F(MessageModalTest, AToastBelowItsParentWrapsToTheTop) {
  MessageModal* last = nullptr;
  // Toasts stack downward, so a long row of them is needed to get past the parent's bottom edge.
  for (int i = 0; i < 12; ++i) last = MessageModal::Show("Message_Quit_Title", "");
  auto* rt = last->uiBaseRectTransform();
  auto* parent = dynamic_cast<engine::RectTransform*>(rt->parent());
  // Every toast stays within reach of its parent: none is placed below its bottom edge.
  for (auto& m : MessageModal::messages()) {
    // The anchored position counts from the anchor, so the anchor's height is added to measure
    // from the parent's bottom. With a parent 1000 high and an anchor at 0.5, a position of -450
    // is 50 above the edge. The last toast's anchor serves for each of them, as they come from one
    // template.
    float y = m->uiBaseRectTransform()->anchoredPosition().y + parent->rect().height * rt->anchorMin().y;
    EXPECT_GE(y, 0);
  }
}

TEST_F(MessageModalTest, AToastFadesShrinksAndGoesAfterItsDuration) {
  // A body of spaces counts as no body, and its object is switched off below.
  MessageModal* toast = MessageModal::Show("Message_Quit_Title", "  ");
  ASSERT_NE(toast, nullptr);
  EXPECT_TRUE(toast->messageTitle()->gameObject()->activeSelf());
  EXPECT_FALSE(toast->messageBody()->gameObject()->activeSelf());
  EXPECT_EQ(TextOf(toast->messageTitle()), Common::Localizator::s("Message_Quit_Title"));
  // Read before any frame is stepped by the test: the toast starts out transparent and a little
  // smaller than full size.
  EXPECT_FLOAT_EQ(toast->uiBase()->alpha(), 0);
  EXPECT_NEAR(toast->uiBaseRectTransform()->localScale().x, 0.944f, 1e-3);
  // Turns false when the toast is destroyed, which a plain pointer could not show.
  engine::Ref<MessageModal> alive(toast);
  const float y0 = toast->uiBaseRectTransform()->anchoredPosition().y;
  // A quarter of the way through it is fully visible; it has drifted by the velocity over that time.
  for (int i = 0; i < 75; ++i) Step(1.f / 60);
  EXPECT_NEAR(toast->uiBase()->alpha(), 1, 1e-3);
  EXPECT_GT(toast->uiBaseRectTransform()->anchoredPosition().y, y0);
  // The 75 steps above took 1.25 s, a quarter of the toast's time, so about 3.75 s are left; 400
  // is only the limit of the wait.
  StepUntil([&] { return !alive; }, 400);
  EXPECT_FALSE(alive);
  // The toast must leave both the list of messages and the stack of modals.
  EXPECT_TRUE(MessageModal::messages().empty());
  EXPECT_TRUE(Common::UI::Modal<>::Stack().empty());
}

TEST_F(MessageModalTest, MessageIdsNameTitleAndBodyAndMissingTranslationsShowTheKey) {
  MessageModal* toast = MessageModal::Show("Message_Unknown");
  ASSERT_NE(toast, nullptr);
  // With a single id, the title and body keys are made by adding _Title and _Body to it.
  EXPECT_EQ(toast->messageTitle()->ID(), "Message_Unknown_Title");
  EXPECT_EQ(toast->messageBody()->ID(), "Message_Unknown_Body");
  // Compared with the localizator's own answer, so the check doesn't depend on whether the table
  // has the key.
  EXPECT_EQ(TextOf(toast->messageBody()), Common::Localizator::s("Message_Unknown_Body"));
  MessageModal* hard = MessageModal::ShowHardNotEnough();
  EXPECT_EQ(hard->messageTitle()->ID(), "Message_HardNotEnough_Title");
  EXPECT_FALSE(hard->messageBody()->gameObject()->activeSelf());
}

TEST_F(MessageModalTest, TheQuestionShowsOnlyWhatIsConfiguredAndEitherButtonClosesIt) {
  auto bare = QuestionMessageModal::Show();
  QuestionMessageModal* q = bare.dialog();
  ASSERT_NE(q, nullptr);
  EXPECT_FALSE(q->yesButton()->gameObject()->activeSelf());
  EXPECT_FALSE(q->noButton()->gameObject()->activeSelf());
  // Only the back key closes a question with no buttons.
  Back();
  Frames(30);
  EXPECT_EQ(bare.dialog(), nullptr);

  std::vector<std::string> answers;
  // Yes gets only a listener and No gets a text as well; a listener alone is enough to make the
  // Yes button appear.
  auto chain = QuestionMessageModal::Show()
                   .SetTitleId("Message_Quit_Title")
                   .SetTextIdNo("Button_No")
                   .ListenYes([&] { answers.push_back("yes"); })
                   .ListenNo([&] { answers.push_back("no"); });
  q = chain.dialog();
  Frames(20);
  EXPECT_TRUE(q->yesButton()->gameObject()->activeSelf());
  ASSERT_TRUE(Tap(q->noButton()->gameObject()));
  EXPECT_EQ(answers, std::vector<std::string>{"no"});
  // The hide began: a second tap during the clip answers nothing more.
  Tap(CenterOf(q->yesButton()->gameObject()));
  Frames(30);
  EXPECT_EQ(answers, std::vector<std::string>{"no"});
  EXPECT_EQ(chain.dialog(), nullptr);
}

TEST_F(MessageModalTest, WithoutTemplatesNothingShowsAndNothingCrashes) {
  // Undoes the root added in SetUp.
  engine::Resources::Reset();  // no roots: neither template can be found
  EXPECT_EQ(MessageModal::Show("A", "B"), nullptr);
  // The chain holds no dialog here, so each of its calls must do nothing and still return the
  // chain.
  auto chain = QuestionMessageModal::Show().SetTitleId("A").ListenYes([] {}).SetTextIdNo("B");
  EXPECT_EQ(chain.dialog(), nullptr);
  EXPECT_EQ(LogCount(engine::LogLevel::Error, "There is no UI.Modals.MessageModal at UI/Modals/MessageModal"),
            1);
  EXPECT_EQ(LogCount(engine::LogLevel::Error,
                     "There is no UI.Modals.QuestionMessageModal at UI/Modals/QuestionMessageModal"),
            1);
}

// A source of counts for the badge. The using line makes Invoke callable from the test, while the
// badge gets the event as its base type.
struct Counter : Common::UI::IMissNoteNotifier {
  struct Event : Common::EventConcrete<int> {
    using EventConcrete::Invoke;
  } event;
  Common::EventConcrete<int>& OnMissedActionsCountChanged() override { return event; }
};

TEST_F(MessageModalTest, TheBadgeShowsTheCountOrABangAndHidesAtZero) {
  auto* badge = Add<engine::Image>("Badge", {0, 0, 50, 50});
  // A child of the badge, so it is hidden together with it.
  auto* label = Add<engine::Text>("Count", {0, 0, 50, 50}, badge->transform());
  auto* note = badge->gameObject()->AddComponent<Common::UI::MissNote>();
  note->SetCountLabel(label);
  Counter counter;
  note->Init(&counter);
  // No count has been raised yet, and the badge must already be hidden.
  Frames(20);
  EXPECT_FALSE(badge->gameObject()->activeSelf());
  counter.event.Invoke(3);
  Frames(30);
  EXPECT_TRUE(badge->gameObject()->activeSelf());
  EXPECT_NEAR(badge->transform()->localScale().x, 1, 1e-4);
  EXPECT_EQ(label->text(), "3");
  // A negative count means there is something to show but no number for it.
  counter.event.Invoke(-1);
  Frames(30);
  EXPECT_EQ(label->text(), "!");
  EXPECT_TRUE(badge->gameObject()->activeSelf());
  counter.event.Invoke(0);
  Frames(20);
  EXPECT_FALSE(badge->gameObject()->activeSelf());
}

}  // namespace
