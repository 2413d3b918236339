// The special offers over the real shop, store stand-in, progress, boosts and income: the offer panel with
// its tiles, the visibility presets (the bank offer only while the bank is full), the trigger and its
// cooldown, the reminders, the HUD offer button and the single offer dialog, each driven through the
// screen's input feed on virtual time.
#include "ui/Offers/SpecialOffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "data/SyncTime.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/time/Clock.h"
#include "engine/ui/Input.h"
#include "foundation/Extensions.h"
#include "foundation/Modal.h"
#include "gameplay/IncomeController.h"
#include "tests/ui/ShopScreenWorld.h"
#include "ui/Modals/BonusOfflineIncomeModal.h"
#include "ui/Modals/SpecialOfferModal.h"
#include "ui/Offers/GameplayOfferButton.h"
#include "ui/Offers/OfferReminder.h"
#include "ui/Offers/ShowOfferTrigger.h"
#include "ui/Offers/SpecialOfferVisibilityQuarn.h"

namespace {

using Platform::InAppStore;
using UI::GameplayOfferButton;
using UI::OfferReminder;
using UI::ShowOfferTrigger;
using UI::SpecialOffer;
using UI::SpecialOfferVisibility;
using UI::SpecialOfferVisibilityQuarn;
using UI::Modals::SpecialOfferModal;
using Preset = SpecialOfferVisibility::Preset;

// The bundle's offer dialog: a tile template kept inside the tiles' container, the buy button with the
// price, and the thanks shown once the offer is over. With show and hide clips.
constexpr const char* kOfferDialog = R"({"gameObject": {"name": "BundleOffer", "rect": true,
  "components": [
    {"type": "Engine.UI.Canvas", "id": 2, "referenceResolution": [1080, 1920]},
    {"type": "Engine.UI.GraphicRaycaster"}, {"type": "Engine.UI.CanvasGroup", "id": 4},
    {"type": "Engine.Animation", "playAutomatically": false, "clips": ["UI/Clips/ModalShow", "UI/Clips/ModalHide"]},
    {"type": "UI.Modals.SpecialOfferModal", "id": 6, "modalGroup": 4, "buyButton": 52},
    {"type": "UI.SpecialOffer", "id": 7, "productId": "bundle", "offerTemplate": 85, "container": 71,
     "shopButton": 53, "onAvaliableObjects": [50], "onNotAvaliableObject": [72]}],
  "children": [
    {"name": "Window", "rect": true, "anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [0, 0], "offsetMax": [0, 0],
     "components": [{"type": "Engine.UI.Image", "color": "#202020FF"}]},
    {"name": "Tiles", "id": 71, "rect": true, "children": [
      {"name": "Tile", "id": 80, "active": false, "rect": true,
       "components": [{"type": "UI.OfferContent", "id": 85, "icon": 81, "bonusHint": 82, "currentState": 84}],
       "children": [
         {"name": "Icon", "rect": true, "components": [{"type": "Engine.UI.Image", "id": 81, "raycastTarget": false}]},
         {"name": "Title", "rect": true, "components": [{"type": "Engine.UI.Text", "id": 82, "raycastTarget": false}]},
         {"name": "Now", "rect": true, "components": [{"type": "Engine.UI.Text", "id": 83, "raycastTarget": false},
                                                        {"type": "Common.LocalizeText", "id": 84, "ID": "Offer_CurrentState"}]}]}]},
    {"name": "Buy", "id": 50, "rect": true, "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [400, 160],
     "components": [{"type": "Engine.UI.Image", "id": 51, "color": "#30A040FF"},
                    {"type": "Engine.UI.Button", "id": 52, "targetGraphic": 51},
                    {"type": "UI.Menu.ShopButton", "id": 53, "price": 54}],
     "children": [{"name": "Price", "rect": true, "components": [{"type": "Engine.UI.Text", "id": 54, "raycastTarget": false}]}]},
    {"name": "Bought", "id": 72, "active": false, "rect": true}]}})";

// The HUD button of the bundle.
constexpr const char* kHudButton = R"({"gameObject": {"name": "BundleHud", "rect": true,
  "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 200], "anchoredPosition": [40, 1500],
  "components": [{"type": "UI.GameplayOfferButton", "productId": "bundle", "icon": 12, "button": 13, "offerUI": 11}],
  "children": [{"name": "Button", "id": 11, "rect": true, "anchorMin": [0, 0], "anchorMax": [1, 1],
                "offsetMin": [0, 0], "offsetMax": [0, 0],
                "components": [{"type": "Engine.UI.Image", "id": 12, "color": "#FFFFFFFF"},
                               {"type": "Engine.UI.Button", "id": 13, "targetGraphic": 12}]}]}})";

// Each test starts the shop itself, after SetUp has written the dialogs, the HUD button and the
// catalogue. Make puts a template on the canvas, Trigger builds an offer trigger that is still
// switched off, and OfferDialogs with CloseDialogs count and clear what has opened.
class SpecialOfferTest : public mvtest::ShopScreenWorld {
 protected:
  void SetUp() override {
    ShopScreenWorld::SetUp();
    // Both offer dialogs name these two clips in their Animation component, so the clips have to
    // be among the test's resources too.
    for (const char* clip : {"UI/Clips/ModalShow", "UI/Clips/ModalHide"})
      CopyShippedAsset(std::string("Resources/") + clip + ".json");
    WriteAsset("Resources/UI/Modals/Offers/Bundle.json", kOfferDialog);
    // The same layout serves two paths: the one the catalogue gives as the products'
    // offerModalTemplate, and the one for the dialog shown without a product.
    WriteAsset("Resources/UI/Modals/SpecialOfferModal.json", kOfferDialog);
    WriteAsset("Resources/UI/Offers/BundleHud.json", kHudButton);
    WriteAsset("Resources/UI/Modals/BonusOfflineIncomeModal.json",
               R"({"gameObject": {"name": "Offline", "rect": true, "components": [
                   {"type": "Engine.UI.Canvas"}, {"type": "UI.Modals.BonusOfflineIncomeModal"}]}})");
    // The order of "content" is the order of the tiles: for the bundle, Double is tile 0, Bank is
    // tile 1 and NoAdsDay is tile 2. The bank product borrows the bundle's layout and differs only
    // in what it holds.
    Catalogue(R"([
      {"id": "gems", "content": ["Data/Boosts/Gems"], "storePrice": 0.99},
      {"id": "bundle", "offerModalTemplate": "UI/Modals/Offers/Bundle",
       "content": ["Data/Boosts/Double", "Data/Boosts/Bank", "Data/Boosts/NoAdsDay"], "storePrice": 1.99,
       "promoDuration": 172800},
      {"id": "bank", "offerModalTemplate": "UI/Modals/Offers/Bundle", "content": ["Data/Boosts/Bank"],
       "storePrice": 0.99, "promoDuration": 86400}])");
  }

  // A missing template is reported with its path and gives null; the check is not fatal, so the
  // caller still gets control back.
  engine::GameObject* Make(const std::string& path, engine::Transform* parent = nullptr) {
    auto* tmpl = engine::Resources::Load<engine::GameObject>(path);
    EXPECT_NE(tmpl, nullptr) << path;
    return tmpl ? engine::Instantiate(tmpl, parent ? parent : canvas->transform()) : nullptr;
  }
  // Every call overwrites the same asset. The component asked for has to sit on the root object,
  // because the children are not searched.
  template <class T> T* Make(const std::string& json) {
    WriteAsset("Resources/Test/Made.json", json);
    engine::GameObject* go = Make("Test/Made");
    return go ? go->GetComponent<T>() : nullptr;
  }
  // Kind 1 reacts to its part being switched on and kind 2 to its being switched off. The part is
  // created inactive so that the test decides when the first of these happens. The cooldown is in
  // seconds of the test clock.
  ShowOfferTrigger* Trigger(int kind, double cooldown, const char* product = "bundle") {
    return Make<ShowOfferTrigger>(
        std::string(R"({"gameObject": {"name": "Part", "active": false, "components": [
        {"type": "UI.ShowOfferTrigger", "trigger": )") +
        std::to_string(kind) + R"(, "productId": ")" + product + R"(", "cooldown": )" +
        std::to_string(cooldown) + "}]}}");
  }
  static int OfferDialogs() {
    int n = 0;
    // The stack holds dialogs of other types too; a failed cast adds 0, so only the offers are
    // counted.
    for (auto* d : Common::UI::Modal<>::Stack()) n += dynamic_cast<SpecialOfferModal*>(d->Self()) != nullptr;
    return n;
  }
  // Hiding plays a clip, so a dialog is not gone when Hide returns. The half second covers the
  // fade and the further step lets the stack settle before a test counts again.
  void CloseDialogs() {
    for (auto* d : Common::UI::Modal<>::Stack()) d->Hide();
    Step(0.5f);
    Step();
  }
};

TEST_F(SpecialOfferTest, BuyingThePanelsProductEndsItsPromotionAndSwitchesThePanel) {
  StartShop();
  // The promotion has to be running first, or its end after the purchase would show nothing.
  Product("bundle").StartPromo();
  engine::GameObject* dialog = Make("UI/Modals/Offers/Bundle");
  auto* offer = dialog->GetComponent<SpecialOffer>();
  int completed = 0;
  offer->onPurchaseCompleted().AddListener([&] { ++completed; });
  Step();
  ASSERT_EQ(offer->Tiles().size(), 3u);
  EXPECT_EQ(offer->Tiles()[2]->Boost()->name(), "NoAdsDay");
  // The second binding clears the tiles and keeps the template that sits among them.
  offer->Init("bundle");
  Step();
  EXPECT_EQ(offer->Tiles().size(), 3u);
  EXPECT_NE(Find("Tile"), nullptr);
  // Three tiles and the inactive template. A fifth child would be a tile left from the first
  // binding, and three would mean that the template was cleared with them.
  EXPECT_EQ(dialog->transform()->Find("Tiles")->childCount(), 4);

  engine::GameObject* buy = Find("Buy");
  engine::GameObject* bought = Find("Bought");
  ASSERT_TRUE(buy->activeSelf());
  ASSERT_FALSE(bought->activeSelf());
  // The purchase goes to the shop directly and not through the panel's button, so the panel has to
  // learn of it from the shop.
  Shop().Purchase("bundle");
  Step();
  EXPECT_TRUE(Product("bundle").IsPromoFinished());
  EXPECT_FALSE(Product("bundle").IsPromoting());
  EXPECT_FALSE(buy->activeSelf());
  EXPECT_TRUE(bought->activeSelf());
  // Binding twice must not listen twice: a subscription left from the first binding would make
  // this 2.
  EXPECT_EQ(completed, 1);
}

TEST_F(SpecialOfferTest, APanelForAnUnknownProductHidesItsShopButton) {
  StartShop();
  engine::GameObject* dialog = Make("UI/Modals/Offers/Bundle");
  auto* offer = dialog->GetComponent<SpecialOffer>();
  // The panel was bound to the bundle when it was made, so the button has to be hidden again and
  // the earlier product let go. Both are checked with no frame in between.
  offer->Init("nothing");
  EXPECT_FALSE(Find("Buy")->activeSelf());
  EXPECT_EQ(offer->AttachedProduct(), nullptr);
}

TEST_F(SpecialOfferTest, TheBankTileShowsTheBankOfTheLevelWithinTheTable) {
  Data::Progress& p = StartShop();
  // Beyond the three levels of the table: its last value (3600 x 2^3).
  p.SetBankTimeLevel(99);
  engine::GameObject* dialog = Make("UI/Modals/Offers/Bundle");
  auto* offer = dialog->GetComponent<SpecialOffer>();
  ASSERT_EQ(offer->Tiles().size(), 3u);
  // The line with the current state is looked up inside one tile, since each tile has a child of
  // the same name.
  auto now = [&](size_t tile) {
    return offer->Tiles()[tile]->gameObject()->transform()->Find("Now")->gameObject();
  };
  EXPECT_FALSE(now(0)->activeSelf()) << "an income-rate boost has no bank time";
  ASSERT_TRUE(now(1)->activeSelf());
  // The time is only a part of a localized sentence, so the text is searched for it and not
  // compared whole.
  EXPECT_NE(now(1)->GetComponent<engine::Text>()->text().find(Common::Extensions::ToTime(28800)),
            std::string::npos)
      << now(1)->GetComponent<engine::Text>()->text();
}

TEST_F(SpecialOfferTest, TheVisibilityFollowsTheProductsState) {
  StartShop();
  // Only the active preset shows the banner, and the banner starts hidden, so its state tells
  // whether the preset was really applied and not just computed.
  auto* v = Make<SpecialOfferVisibility>(R"({"gameObject": {"name": "Vis", "components": [
      {"type": "UI.SpecialOfferVisibility", "productId": "bundle",
       "active": [{"visibleObject": 2, "isActive": true}], "inactive": [{"visibleObject": 2, "isActive": false}],
       "owned": [{"visibleObject": 2, "isActive": false}], "ownedPartially": [{"visibleObject": 2, "isActive": false}]}],
      "children": [{"name": "Banner", "id": 2, "active": false}]}})");
  engine::GameObject* banner = Find("Banner");
  EXPECT_EQ(v->GetPreset(), Preset::Inactive);
  // No frame is run before the checks: the redraw has to happen within the promotion event itself.
  Product("bundle").StartPromo();
  EXPECT_EQ(v->GetPreset(), Preset::Active);
  EXPECT_TRUE(banner->activeSelf()) << "a promotion event redraws it";
  Shop().Purchase("bundle");
  Step();
  // The purchase ends the promotion as well, so the preset goes from Active to Owned while all
  // three boosts run.
  EXPECT_EQ(v->GetPreset(), Preset::Owned);
  EXPECT_FALSE(banner->activeSelf());
  engine::Clock::Advance(301);  // the income boost ran out; the others still run
  Step();
  // One of the three boosts is over and two still run, which is neither Owned nor Inactive.
  EXPECT_EQ(v->GetPreset(), Preset::OwnedPartially);
}

TEST_F(SpecialOfferTest, TheBankOfferShowsOnlyWhileTheBankIsFullWithTheLongerBanksMoney) {
  Data::Progress& p = StartShop();
  // The bank's size and the income for a duration both come from this controller, so it is made
  // before the offer that asks for them.
  auto* income = engine::GameObject::Create("IncomeController")->AddComponent<Gameplay::IncomeController>();
  auto* v = Make<SpecialOfferVisibilityQuarn>(R"({"gameObject": {"name": "Bank", "components": [
      {"type": "UI.SpecialOfferVisibilityQuarn", "productId": "bank", "offerBenefits": 3,
       "active": [{"visibleObject": 2, "isActive": true}], "inactive": [{"visibleObject": 2, "isActive": false}],
       "owned": [{"visibleObject": 2, "isActive": false}]}, {"type": "Engine.UI.Text", "id": 3}],
      "children": [{"name": "BankButton", "id": 2, "active": false}]}})");
  Product("bank").StartPromo();
  const double now = Data::SyncTime::SyncedTime();
  const double full = income->FullOfflineTime();
  ASSERT_GT(full, 0);

  // Half a bank is not enough even though the promotion runs: this offer needs both the promotion
  // and a full bank.
  p.SetOfflineIncomeStartTime(now - full / 2);
  EXPECT_EQ(v->GetPreset(), Preset::Inactive);
  p.SetOfflineIncomeStartTime(now - 3 * full);
  EXPECT_EQ(v->GetPreset(), Preset::Active);
  // The start time was changed in the progress and no promotion event followed, so the view is
  // refreshed by hand before the button is looked at.
  v->UpdateView();
  EXPECT_TRUE(Find("BankButton")->activeSelf());
  // The longer bank holds its own time more: the cap is the full bank plus the boost's hour.
  const double cap = full + 3600;
  EXPECT_DOUBLE_EQ(v->Benefits(), income->GetIncomeForDuration(cap, Gameplay::Rate::Offline));
  EXPECT_EQ(v->gameObject()->GetComponent<engine::Text>()->text(),
            Common::Extensions::ToPostfixNotation(v->Benefits()));

  // A start stamped after now (the clock moved back) is no time away, not a negative one.
  p.SetOfflineIncomeStartTime(now + 5000);
  // The difference would be -5000 and is held at 0. That is less than a full bank, so the offer is
  // Inactive again although the promotion still runs.
  EXPECT_EQ(SpecialOfferVisibilityQuarn::ActualOfflineTime(), 0);
  EXPECT_GE(v->Benefits(), 0);
  EXPECT_EQ(v->GetPreset(), Preset::Inactive);

  // The end of the promotion is enough for Owned: nothing was bought here, and the bank is still
  // not full.
  Product("bank").FinishPromo();
  EXPECT_EQ(v->GetPreset(), Preset::Owned);
}

TEST_F(SpecialOfferTest, TheTriggerOpensOnceThenOnlyAfterItsCooldownAndNeverOverAnOffer) {
  StartShop();
  Product("bundle").StartPromo();
  // Switching the part on is what makes this trigger try, so the test repeats its attempts by
  // switching the part off and on again.
  ShowOfferTrigger* t = Trigger(1, 600);
  t->gameObject()->SetActive(true);
  Step();
  EXPECT_EQ(OfferDialogs(), 1);
  // An open offer would refuse the next attempt by itself. It is closed first so that the cooldown
  // alone is tested.
  CloseDialogs();
  ASSERT_EQ(OfferDialogs(), 0);

  t->gameObject()->SetActive(false);
  t->gameObject()->SetActive(true);
  Step();
  EXPECT_EQ(OfferDialogs(), 0) << "within the cooldown";
  // One second more than the cooldown of 600, so the next attempt must succeed.
  engine::Clock::Advance(601);
  t->gameObject()->SetActive(false);
  t->gameObject()->SetActive(true);
  Step();
  EXPECT_EQ(OfferDialogs(), 1);

  // An offer is open: another trigger opens nothing.
  engine::Clock::Advance(601);
  // With no cooldown of its own, and the last showing 601 seconds back, only the open offer can
  // hold this trigger off. It tries twice, once when switched on and once by the direct call, and
  // the count stays at 1.
  ShowOfferTrigger* other = Trigger(1, 0);
  other->gameObject()->SetActive(true);
  EXPECT_FALSE(other->ShowOffer());
  EXPECT_EQ(OfferDialogs(), 1);
}

TEST_F(SpecialOfferTest, TheCooldownOutlivesARestartAndAClockSetBackDoesNotBlockForYears) {
  StartShop();
  Product("bundle").StartPromo();
  // What an earlier run stored: opened a minute ago.
  const double now = Data::SyncTime::SyncedTime();
  // The key holds the product and not the object's name. This trigger has shown nothing itself
  // yet, so the refusal below can only come from the stored time.
  engine::PlayerPrefs::SetInt("ShowOfferTrigger::bundle::ShowTime", static_cast<int>(now) - 60);
  ShowOfferTrigger* t = Trigger(1, 600);
  EXPECT_FALSE(t->ShowOffer());
  // 60 seconds had passed before the start, and 541 more make 601, just over the cooldown.
  engine::Clock::Advance(541);
  EXPECT_TRUE(t->ShowOffer());
  // Without this the offer just opened would explain the next refusal, whatever the stored time.
  CloseDialogs();

  // A stored time years ahead (the clock was set forward, then back) counts as now.
  engine::PlayerPrefs::SetInt("ShowOfferTrigger::bundle::ShowTime", static_cast<int>(now) + 86400 * 365 * 5);
  // The time ahead is cut to now, so the full cooldown of 600 starts here: the next attempt fails
  // and the one after 601 seconds succeeds. The cut time has to be kept, for cutting it anew at
  // each read would leave no time passed at every attempt.
  EXPECT_LE(t->ShowTime(), Data::SyncTime::SyncedTime());
  EXPECT_FALSE(t->ShowOffer());
  engine::Clock::Advance(601);
  EXPECT_TRUE(t->ShowOffer());
}

TEST_F(SpecialOfferTest, ADisableTriggerOpensWhenItsPartIsHiddenButNotWhenItsSceneGoes) {
  StartShop();
  Product("bundle").StartPromo();
  ShowOfferTrigger* t = Trigger(2, 0);
  t->gameObject()->SetActive(true);
  // The part is still switched on when it is destroyed, so it is disabled on its way out. That
  // must not count as being hidden, or leaving a scene would open an offer.
  engine::Destroy(t->gameObject());
  Step();
  EXPECT_EQ(OfferDialogs(), 0);
  ShowOfferTrigger* shown = Trigger(2, 0);
  shown->gameObject()->SetActive(true);
  // The same disabling, but the object lives on, and here the offer opens.
  shown->gameObject()->SetActive(false);
  Step();
  EXPECT_EQ(OfferDialogs(), 1);
}

TEST_F(SpecialOfferTest, AJustInTimeReminderFiresEveryIntervalWhateverItsStoredTime) {
  StartShop();
  auto* r = Make<OfferReminder>(R"({"gameObject": {"name": "Reminder", "active": false, "components": [
      {"type": "UI.OfferReminder", "interval": NaN, "reminderType": 1}]}})");
  ASSERT_EQ(r->Key(), "LastActivationTime::" + r->gameObject()->name() + "::JustInTime");
  // A year ahead. A reminder that counted from the stored time would stay silent for the whole
  // test; this kind counts from when it is switched on. The object is made inactive so that the
  // time and the listener are in place before that.
  engine::PlayerPrefs::SetInt(r->Key(), static_cast<int>(Data::SyncTime::SyncedTime()) + 86400 * 365);
  int fired = 0;
  r->onRemind().AddListener([&] { ++fired; });
  r->gameObject()->SetActive(true);
  EXPECT_EQ(r->Interval(), 3600.f) << "an interval that is no number takes the default";
  // 359 steps of 10 seconds are 3590, ten short of the interval. The two steps after them reach
  // 3600 and 3610, so the count holds whether the reminder fires on the interval or just past it.
  for (int i = 0; i < 359; ++i) Step(10);
  EXPECT_EQ(fired, 0);
  Step(10);
  Step(10);
  EXPECT_EQ(fired, 1);
  // Another 3600 seconds bring exactly one more, so the timer starts over after it has fired.
  for (int i = 0; i < 360; ++i) Step(10);
  EXPECT_EQ(fired, 2);
  r->gameObject()->SetActive(false);
  // 4000 seconds are more than a whole interval, so only the switching off can explain the
  // silence.
  for (int i = 0; i < 400; ++i) Step(10);
  EXPECT_EQ(fired, 2);
}

TEST_F(SpecialOfferTest, AReminderAfterTheOfflineIncomeFiresOnlyPastItsInterval) {
  StartShop();
  auto* r = Make<OfferReminder>(R"({"gameObject": {"name": "Bank", "components": [
      {"type": "UI.OfferReminder", "interval": 3600, "reminderType": 2}]}})");
  int fired = 0;
  r->onRemind().AddListener([&] { ++fired; });
  // Closing the offline income dialog is the moment this reminder waits for, so each call is one
  // chance to fire and passes hardly any time itself.
  auto close = [&] {
    Gameplay::IncomeController::OfflineIncomeInfo info;
    info.Amount = 100;
    auto* dialog = UI::Modals::BonusOfflineIncomeModal::Show(info);
    ASSERT_NE(dialog, nullptr);
    dialog->Hide();
    Step();
  };
  close();
  EXPECT_EQ(fired, 1) << "never fired before";
  const int stored = engine::PlayerPrefs::GetInt(r->Key(), 0);
  // The time is stored in whole seconds, so it may differ from the clock by a fraction.
  EXPECT_NEAR(stored, Data::SyncTime::SyncedTime(), 1);
  engine::Clock::Advance(1800);
  close();
  EXPECT_EQ(fired, 1);
  // 1800 and 1801 seconds make 3601 since the reminder last fired. The close in the middle must
  // not have restarted the wait, or only 1801 would have passed.
  engine::Clock::Advance(1801);
  close();
  EXPECT_EQ(fired, 2);
  // A time stored ahead of the clock counts as now: not now, but an hour later, not a year later.
  engine::PlayerPrefs::SetInt(r->Key(), static_cast<int>(Data::SyncTime::SyncedTime()) + 86400 * 365);
  close();
  EXPECT_EQ(fired, 2);
  // The close before this one cut the stored time to the clock and kept it. From there 3601
  // seconds are past the interval, so this close fires.
  engine::Clock::Advance(3601);
  close();
  EXPECT_EQ(fired, 3);
}

TEST_F(SpecialOfferTest, TheHudButtonShowsWhilePromotedAndTwoTouchesOpenOneOffer) {
  StartShop();
  engine::GameObject* hud = Make("UI/Offers/BundleHud");
  auto* button = hud->GetComponent<GameplayOfferButton>();
  std::vector<std::string> clicked;
  std::vector<int> dialogsAtClick;
  GameplayOfferButton::OnClicked().AddListener([&](GameplayOfferButton* b) {
    clicked.push_back(b->Product()->Id());
    // The number of open dialogs is taken inside the listener, because only there can it show
    // whether the tap is announced before the offer opens.
    dialogsAtClick.push_back(OfferDialogs());
  });
  Step();
  EXPECT_FALSE(button->IsActivatable());
  // Only the child with the picture is hidden. The root with the component stays active, so it can
  // still answer the promotion event and show the child again.
  EXPECT_FALSE(Find("Button")->activeSelf());
  Product("bundle").StartPromo();
  EXPECT_TRUE(button->IsActivatable());
  ASSERT_TRUE(Find("Button")->activeSelf());
  Step();

  const engine::Vector2 at = CenterOf(Find("Button"));
  ASSERT_TRUE(Reachable(Find("Button")));
  // Both fingers go down in one frame and up in another, so the button may get two clicks before
  // the dialog covers it.
  engine::Input::TouchDown(0, at);
  engine::Input::TouchDown(1, at);
  Step();
  engine::Input::TouchUp(0, at);
  engine::Input::TouchUp(1, at);
  Step();
  EXPECT_EQ(OfferDialogs(), 1);
  // Two clicks the button gets in one frame open nothing more.
  button->button()->onClick().Invoke();
  button->button()->onClick().Invoke();
  EXPECT_EQ(OfferDialogs(), 1);
  // How many of the clicks are announced is left open; the test relies only on the first.
  ASSERT_GE(clicked.size(), 1u);
  EXPECT_EQ(clicked[0], "bundle");
  EXPECT_EQ(dialogsAtClick[0], 0) << "listeners hear of the tap before the offer opens";
  auto* offer = Common::UI::Modal<>::StackTop()->Self()->GetComponent<SpecialOffer>();
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(offer->Tiles().size(), 3u);

  // Buying it from the dialog: the button goes, and a tap as the dialog fades buys nothing more.
  const engine::Vector2 buy = CenterOf(Find("Buy"));
  Tap(buy);
  // The dialog fades: a second tap buys nothing more.
  Tap(buy);
  Step(0.5f);
  Step();
  // The log shows that the purchase was started once and the count that it was granted once, so a
  // second tap stopped at either stage would not hide a fault in the other.
  EXPECT_EQ(LogCount("ShopController: buying bundle"), 1);
  EXPECT_EQ(Product("bundle").PurchaseCount(), 1);
  EXPECT_EQ(OfferDialogs(), 0);
  EXPECT_FALSE(button->IsActivatable());
  EXPECT_FALSE(Find("Button")->activeSelf());
}

TEST_F(SpecialOfferTest, TheNamedOfferDialogIsOneAtATime) {
  StartShop();
  SpecialOfferModal* first = SpecialOfferModal::Show();
  ASSERT_NE(first, nullptr);
  // A plain object that appears between the two calls is no dialog: it must neither count as one
  // nor make Show build another.
  auto* other = engine::GameObject::Create("Other");
  (void)other;
  SpecialOfferModal* again = SpecialOfferModal::Show();
  EXPECT_EQ(again, first);
  EXPECT_EQ(OfferDialogs(), 1);
  EXPECT_EQ(Common::UI::Modal<>::StackTop()->Self(), first);
}

}  // namespace
