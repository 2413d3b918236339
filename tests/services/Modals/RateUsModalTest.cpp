// The rating dialog and the feedback dialog it leads to, tapped and typed on the screen: only a rate or a
// report that was handed to the system marks the game as rated; the feedback's attached data.
#include "services/Modals/RateUsModal.h"

#include <gtest/gtest.h>

#include "data/Progress.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "foundation/Localizator.h"
#include "services/Modals/FeedbackModal.h"
#include "tests/support/DialogScreen.h"

namespace {

using UI::Modals::FeedbackModal;
using UI::Modals::RateUsModal;

class RateUsModalTest : public mvtest::DialogScreen {};

TEST_F(RateUsModalTest, OnlyARateOrAReportThatLeftMarksTheGameRated) {
  enum class Way { Rate, Report, CloseFeedback, EmptyReport, ReportNotTaken, Later, Back };
  struct Case {
    const char* name;
    Way way;
    bool rated;
    // Counts attempts, not successes: a report the system refuses still adds 1 but does not mark
    // the game rated.
    size_t links;  // asked to open: the store page or the mail draft
  } cases[] = {
      {"rate", Way::Rate, true, 1},
      {"a report handed over", Way::Report, true, 1},
      {"feedback closed without sending", Way::CloseFeedback, false, 0},
      {"an empty report", Way::EmptyReport, false, 0},
      {"a report the system did not take", Way::ReportNotTaken, false, 1},
      {"later", Way::Later, false, 0},
      {"the back key", Way::Back, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A rated row leaves the key set, and Show(false) would then give no dialog to the next row.
    engine::PlayerPrefs::DeleteKey(RateUsModal::keyIsRated);
    // Opened links add up over the rows, so each row is judged by the difference.
    const size_t linksBefore = LinksOpened();
    RateUsModal* dialog = RateUsModal::Show(false);
    ASSERT_NE(dialog, nullptr);
    Settle();
    if (c.way == Way::Rate) {
      ASSERT_TRUE(Tap(dialog->RateButton()->gameObject()));
    } else if (c.way == Way::Later) {
      ASSERT_TRUE(Tap(dialog->CloseButton()->gameObject()));
    } else if (c.way == Way::Back) {
      Back();
    } else {
      ASSERT_TRUE(Tap(dialog->WriteToUsButton()->gameObject()));
      Settle();
      FeedbackModal* feedback = engine::FindObjectsOfType<FeedbackModal>().empty()
                                    ? nullptr
                                    : engine::FindObjectsOfType<FeedbackModal>().back();
      ASSERT_NE(feedback, nullptr);
      EXPECT_EQ(feedback->Type(), FeedbackModal::ReportType::Feedback);
      // Points the opener at a program that does not exist, so handing over the mail draft fails.
      // It has to be set before Send is tapped and is removed again below, or later rows would
      // fail as well.
      if (c.way == Way::ReportNotTaken) setenv("MIRTHVALE_URL_OPENER", "/nonexistent/mail-opener", 1);
      // The two excluded ways leave the field untouched. The typed text holds & and ?, which have
      // a meaning of their own in a mailto link.
      if (c.way != Way::EmptyReport && c.way != Way::CloseFeedback)
        Type(feedback->ReportField()->gameObject(), "Love the tower & the music?");
      if (c.way == Way::CloseFeedback) {
        ASSERT_TRUE(Tap(feedback->CloseButton()->gameObject()));
      } else {
        ASSERT_TRUE(Tap(feedback->SendButton()->gameObject()));
      }
      Settle();
      // An empty text sends nothing and keeps the dialog open.
      EXPECT_EQ(engine::FindObjectsOfType<FeedbackModal>().size(), c.way == Way::EmptyReport ? 1u : 0u);
      if (c.way == Way::EmptyReport) {
        // Send left this dialog open, so it is closed by hand before the checks shared by all the
        // ways.
        feedback->Hide();
        Settle();
      }
      unsetenv("MIRTHVALE_URL_OPENER");
    }
    Settle();
    // The rating dialog has to be gone on every way out, including the ones that went through the
    // feedback dialog.
    EXPECT_TRUE(engine::FindObjectsOfType<RateUsModal>().empty());
    EXPECT_EQ(RateUsModal::IsRated(), c.rated);
    EXPECT_EQ(LinksOpened() - linksBefore, c.links);
    if (c.way == Way::Rate) {
      EXPECT_EQ(engine::Application::openedUrls().back(), RateUsModal::StoreLink());
    }
    if (c.way == Way::Report) {
      // rfind with position 0 looks only at the start, so 0 means the link begins with "mailto:".
      EXPECT_EQ(engine::Application::openedUrls().back().rfind("mailto:", 0), 0u);
    }
    // Rated: not offered again, unless forced.
    RateUsModal* again = RateUsModal::Show(false);
    EXPECT_EQ(again != nullptr, !c.rated);
    // Closed before the forced one is shown, and that one before the next row, so no dialog is
    // left over when a row counts them.
    if (again) again->Hide();
    RateUsModal* forced = RateUsModal::Show(true);
    EXPECT_NE(forced, nullptr);
    if (forced) forced->Hide();
    Settle();
  }
}

TEST_F(RateUsModalTest, TheFeedbackTitleFollowsItsTypeAndTheLanguage) {
  FeedbackModal* support = FeedbackModal::Show(FeedbackModal::ReportType::Support);
  ASSERT_NE(support, nullptr);
  Settle();
  EXPECT_EQ(support->TitleKey(), "FeedbackModal_Title_Support");
  EXPECT_EQ(support->InputFieldKey(), "FeedbackModal_InputField_Support");
  // Looks the label up anew on every call, so it gives the text shown at that moment.
  auto title = [&] { return Under(support, "Window/Title")->GetComponent<engine::Text>()->text(); };
  auto hint = [&] {
    return Under(support, "Window/Input/Placeholder")->GetComponent<engine::Text>()->text();
  };
  Common::Localizator::SetLanguage(Common::SystemLanguage::English);
  // The dialog stays open while the language changes; its labels are read after a frame has
  // passed.
  Step();
  EXPECT_EQ(title(), "Support");
  EXPECT_EQ(hint(), "Describe the problem");
  Common::Localizator::SetLanguage(Common::SystemLanguage::Russian);
  Step();
  EXPECT_EQ(title(), "Поддержка");
  EXPECT_EQ(hint(), "Опишите проблему");
}

TEST_F(RateUsModalTest, TheDataOfAPlayerWithoutABackEndUserStartsWithABareUserIdLine) {
  const std::string data = FeedbackModal::AdditionalData();
  // Guards the calls below: back() on an empty string is undefined. The 8 characters are
  // "userid=", which is 7, and the line break, so nothing may stand between them.
  ASSERT_GE(data.size(), 8u);
  EXPECT_EQ(data.substr(0, 8), "userid=\n");
  EXPECT_EQ(data.back(), '\n');
  // The global slot's document follows.
  Data::Progress* progress = Data::Progress::Instance();
  ASSERT_NE(progress, nullptr);
  // Compares the whole text, so anything added before, between or after the two parts fails here.
  EXPECT_EQ(data, "userid=\n" + progress->GetGlobalSlotAsJson() + "\n");
}

}  // namespace
