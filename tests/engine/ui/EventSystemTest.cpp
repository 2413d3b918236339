/*
 * Sends simulated finger gestures through the UI event system and checks who receives which
 * events, and in what order. A test places images with a recorder or a button on them, plays a
 * gesture with the fixture's press, move and release helpers, then compares what was written down.
 * Recorders append to one shared journal and buttons to one shared list of clicks, so a test that
 * plays several gestures clears the journal between them or counts on what the earlier ones left.
 * The last test skips the helpers and feeds the input queue directly, one frame at a time.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "tests/support/ScreenTest.h"

namespace {

using engine::GameObject;
using engine::PointerEventData;
using engine::Vector2;

// Writes every pointer event it gets into a shared journal, as "name:event".
struct Recorder : engine::Behaviour,
                  engine::IPointerEnterHandler,
                  engine::IPointerExitHandler,
                  engine::IPointerDownHandler,
                  engine::IPointerUpHandler,
                  engine::IPointerClickHandler,
                  engine::IInitializePotentialDragHandler,
                  engine::IBeginDragHandler,
                  engine::IDragHandler,
                  engine::IEndDragHandler,
                  engine::IDropHandler {
  std::vector<std::string>* journal = nullptr;
  // Optional hook that lets a test destroy or rearrange objects in the middle of a dispatch.
  std::function<void(const std::string&)> onEvent;
  // The journal is written before the hook runs, because the hook may destroy this recorder. After
  // the hook returns, no member is read again.
  void Note(const std::string& what) {
    std::string name = gameObject()->name();
    if (journal) journal->push_back(name + ":" + what);
    if (onEvent) onEvent(what);
  }
  void OnPointerEnter(PointerEventData&) override { Note("enter"); }
  void OnPointerExit(PointerEventData&) override { Note("exit"); }
  void OnPointerDown(PointerEventData&) override { Note("down"); }
  void OnPointerUp(PointerEventData&) override { Note("up"); }
  void OnPointerClick(PointerEventData&) override { Note("click"); }
  void OnInitializePotentialDrag(PointerEventData&) override { Note("init"); }
  void OnBeginDrag(PointerEventData&) override { Note("begin"); }
  void OnDrag(PointerEventData&) override { Note("drag"); }
  void OnEndDrag(PointerEventData&) override { Note("end"); }
  void OnDrop(PointerEventData&) override { Note("drop"); }
};

class EventSystemTest : public mvtest::ScreenTest {
 protected:
  // A button with an image, so that pointers can hit it; counts its clicks.
  engine::Button* MakeButton(const std::string& name, engine::Rect r, engine::Transform* parent = nullptr) {
    auto* img = Add<engine::Image>(name, r, parent);
    auto* b = img->gameObject()->AddComponent<engine::Button>();
    // The name is captured by value, as the parameter is gone by the time of a click; the fixture
    // is captured by pointer and must outlive the button.
    b->onClick().AddListener([this, name] { clicks.push_back(name); });
    return b;
  }
  Recorder* MakeRecorder(const std::string& name, engine::Rect r, engine::Transform* parent = nullptr) {
    auto* img = Add<engine::Image>(name, r, parent);
    auto* rec = img->gameObject()->AddComponent<Recorder>();
    rec->journal = &journal;
    return rec;
  }
  // gtest builds a new fixture for each test, so both lists start empty.
  std::vector<std::string> clicks;
  std::vector<std::string> journal;
};

TEST_F(EventSystemTest, AClickNeedsDownAndUpOnTheSameHandler) {
  auto* a = MakeRecorder("A", {0, 0, 200, 200});
  MakeRecorder("B", {400, 0, 200, 200});
  Press({100, 100});
  // Moving within the threshold keeps it a click; releasing over another handler is none.
  MoveTo({105, 100});
  // The finger has travelled 5 pixels and is still over A, so the release counts as a click.
  Release();
  // The potential drag is announced right after the down, even though no drag follows. The exit
  // comes last, since a lifted finger is over nothing.
  EXPECT_EQ(journal, (std::vector<std::string>{"A:enter", "A:down", "A:init", "A:up", "A:click", "A:exit"}));
  journal.clear();
  // Down on one button, up over another: neither is clicked.
  engine::DestroyImmediate(a->gameObject());
  MakeButton("Left", {0, 400, 200, 200});
  MakeButton("Right", {400, 400, 200, 200});
  Press({100, 500});
  MoveTo({500, 500});
  Release();
  EXPECT_TRUE(clicks.empty());
  // This tap shows that Right can be clicked at all, so the empty list above was due to the
  // gesture and not to an unreachable button.
  EXPECT_TRUE(Tap(Find("Right")));
  EXPECT_EQ(clicks, std::vector<std::string>{"Right"});
}

TEST_F(EventSystemTest, ADragPastTheThresholdSendsNoClick) {
  MakeRecorder("Area", {0, 0, 1080, 1000});
  // The finger travels 30 pixels, three times the threshold. Area is both the dragged object and
  // the one under the finger at release, so it also gets the drop, which comes before the end of
  // the drag.
  Drag({100, 100}, {100, 130}, 3);
  EXPECT_EQ(journal, (std::vector<std::string>{"Area:enter", "Area:down", "Area:init", "Area:begin",
                                               "Area:drag", "Area:drag", "Area:drag", "Area:up", "Area:drop",
                                               "Area:end", "Area:exit"}));
  journal.clear();
  // Nine pixels is under the ten-pixel threshold: still a click.
  Drag({100, 100}, {109, 100}, 3);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "Area:click"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "Area:begin"), 0);
}

TEST_F(EventSystemTest, AButtonUnderABlockingDialogCannotBeTapped) {
  auto* under = MakeButton("Under", {100, 100, 300, 300});
  // The dialog: its own canvas above the game's, a full-screen blocker image under a canvas group.
  auto* dialog = GameObject::Create("Dialog");
  auto* dc = dialog->AddComponent<engine::Canvas>();
  dc->SetSortingOrder(1000);
  dialog->AddComponent<engine::GraphicRaycaster>();
  auto* group = dialog->AddComponent<engine::CanvasGroup>();
  Add<engine::Image>("Blocker", {0, 0, 1080, 1920}, dialog->transform());
  MakeButton("Close", {700, 1500, 200, 200}, dialog->transform());
  Step();
  // The macro passes when the statement inside it fails once, non-fatally, with this text in the
  // message. Tapping an object therefore has to report what covers it.
  EXPECT_NONFATAL_FAILURE(Tap(under->gameObject()), "Under is covered by Blocker");
  // A tap by position does not report a covered button as a failure, so the list of clicks has to
  // show that Under heard nothing.
  Tap(CenterOf(under->gameObject()));
  EXPECT_TRUE(clicks.empty());
  // A dialog that stops blocking lets the finger through.
  group->SetBlocksRaycasts(false);
  EXPECT_TRUE(Tap(under->gameObject()));
  EXPECT_EQ(clicks, std::vector<std::string>{"Under"});
  // A non-interactable group stops clicks but still blocks.
  group->SetBlocksRaycasts(true);
  group->SetInteractable(false);
  Tap(CenterOf(Find("Close")));
  // The one entry is from the tap before, so an unchanged list means that Close's listener did not
  // run.
  EXPECT_EQ(clicks, std::vector<std::string>{"Under"});
}

TEST_F(EventSystemTest, TheHigherSortingOrderWinsTheHitThenTheLaterDrawn) {
  MakeButton("Early", {0, 0, 500, 500});
  MakeButton("Late", {0, 0, 500, 500});
  auto* overlay = GameObject::Create("Overlay");
  auto* oc = overlay->AddComponent<engine::Canvas>();
  overlay->AddComponent<engine::GraphicRaycaster>();
  oc->SetSortingOrder(-5);
  // Below is created last, so it would come first if drawing order alone decided. Its canvas order
  // of -5 puts it behind both others.
  MakeButton("Below", {0, 0, 500, 500}, overlay->transform());
  Step();
  auto hits = Hits({250, 250});
  // An assertion that ends the test, because the lines below index three hits.
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0]->name(), "Late");
  EXPECT_EQ(hits[1]->name(), "Early");
  EXPECT_EQ(hits[2]->name(), "Below");
  oc->SetSortingOrder(5);
  // The new order counts at once, with no frame in between.
  EXPECT_EQ(Hits({250, 250})[0]->name(), "Below");
  EXPECT_TRUE(Tap(Find("Below")));
  EXPECT_EQ(clicks, std::vector<std::string>{"Below"});
}

TEST_F(EventSystemTest, EventsGoToTheFirstHandlerUpTheHierarchy) {
  auto* button = MakeButton("Button", {100, 100, 400, 200});
  auto* label = Add<engine::Image>("Label", {10, 10, 100, 50}, button->transform());
  // The label's rectangle is relative to the button's lower-left corner, so its centre is at (100
  // + 10 + 50, 100 + 10 + 25) = (160, 135), inside both images. The child is hit first.
  EXPECT_EQ(Hits(CenterOf(label->gameObject()))[0], label->gameObject());
  // The label has no click handler, so the tap reaches the label but the click goes to its parent.
  EXPECT_TRUE(Tap(label->gameObject()));
  EXPECT_EQ(clicks, std::vector<std::string>{"Button"});
  // A label that is no raycast target lets the hit fall on the button itself.
  label->SetRaycastTarget(false);
  EXPECT_EQ(Hits(CenterOf(label->gameObject()))[0], button->gameObject());
}

TEST_F(EventSystemTest, DispatchSurvivesHandlersThatDestroyTheirObjectOrChangeTheHierarchy) {
  // Destroyed at once while its down is being sent: no up, click or crash afterwards.
  auto* doomed = MakeRecorder("Doomed", {0, 0, 300, 300});
  doomed->onEvent = [doomed](const std::string& what) {
    if (what == "down") engine::DestroyImmediate(doomed->gameObject());
  };
  Tap({150, 150});
  // The potential drag that normally follows a down is missing too: nothing more is sent to the
  // destroyed object.
  EXPECT_EQ(journal, (std::vector<std::string>{"Doomed:enter", "Doomed:down"}));
  EXPECT_EQ(Find("Doomed"), nullptr);

  // A click that opens a dialog over itself and reparents its own parent: the rest of the gesture is sound.
  journal.clear();
  auto* holder = AddRect("Holder", {0, 500, 1080, 600});
  auto* opener = MakeRecorder("Opener", {0, 0, 300, 300}, holder);
  opener->onEvent = [&](const std::string& what) {
    if (what != "click") return;
    auto* dlg = GameObject::Create("Dialog");
    dlg->AddComponent<engine::Canvas>()->SetSortingOrder(1000);
    dlg->AddComponent<engine::GraphicRaycaster>();
    Add<engine::Image>("Blocker", {0, 0, 1080, 1920}, dlg->transform());
    // Passing false keeps the local placement under the new parent. Opener moves along with its
    // holder while its own click is still being sent.
    holder->SetParent(dlg->transform(), false);
  };
  Tap({150, 650});
  // The gesture has to finish exactly once for Opener, although its canvas changed between the
  // click and the exit.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "Opener:click"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "Opener:exit"), 1);
  // The next tap lands on the dialog's blocker, which has no handlers, so nothing hears it.
  journal.clear();
  // The point is well to the right of Opener, which is 300 wide and now belongs to the dialog as
  // well.
  Tap({900, 100});
  EXPECT_TRUE(journal.empty());

  // A handler that switches the event system off mid-gesture.
  journal.clear();
  auto* stopper = MakeRecorder("Stopper", {600, 1800, 100, 100});
  stopper->onEvent = [this](const std::string& what) {
    // Nothing switches the event system on again, so this part has to stay last in the test.
    if (what == "down") eventSystem->SetEnabled(false);
  };
  // Passing true keeps the place on the screen, so the tap at (650, 1850) still meets its centre.
  // Left on the game's canvas, Stopper would be behind the dialog's blocker.
  stopper->transform()->SetParent(Find("Dialog")->transform(), true);
  Tap({650, 1850});
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "Stopper:down"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "Stopper:click"), 0);
}

TEST_F(EventSystemTest, TwoFingersAreTwoPointers) {
  MakeButton("Left", {0, 0, 400, 400});
  MakeButton("Right", {600, 0, 400, 400});
  Press({200, 200}, 0);
  Press({800, 200}, 1);
  // The second finger lifts first. Its click must go to its own button and leave the first
  // finger's press pending.
  Release(1);
  EXPECT_EQ(clicks, std::vector<std::string>{"Right"});
  Release(0);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Right", "Left"}));
}

TEST_F(EventSystemTest, APressAndReleaseQueuedTogetherArriveInTwoFrames) {
  engine::Input::TouchDown(3, {10, 20});
  engine::Input::TouchUp(3, {10, 20});
  engine::Input::Key(engine::KeyCode::Escape, true);
  Step();
  // The touch is read by its index, 0, and not by its finger number, 3. The assertion guards that
  // index.
  ASSERT_EQ(engine::Input::touchCount(), 1);
  EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Began);
  EXPECT_TRUE(engine::Input::GetKeyDown(engine::KeyCode::Escape));
  Step();
  // The release waited a frame. Had both been applied in one, the press would never have been
  // seen.
  EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Ended);
  EXPECT_FALSE(engine::Input::GetKeyDown(engine::KeyCode::Escape));
  // No key release was queued, so Escape is still held, while its down lasted for a single frame.
  EXPECT_TRUE(engine::Input::GetKey(engine::KeyCode::Escape));
  Step();
  // An ended touch is reported for one frame and then dropped.
  EXPECT_EQ(engine::Input::touchCount(), 0);
}

}  // namespace
