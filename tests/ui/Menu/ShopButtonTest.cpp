// The shop tab's product buttons over the real shop, store stand-in and progress: prices as the store
// gives them in English and Russian, the discount a description announces with the price before it, the
// catalogue's tier without a store offer, the content of each product, one purchase per tap, and the
// tab's layout rebuilt a tenth of a second after a purchase.
#include "ui/Menu/ShopButton.h"

#include <gtest/gtest.h>

#include "engine/io/PlayerPrefs.h"
#include "engine/ui/Input.h"
#include "tests/ui/ShopScreenWorld.h"
#include "ui/Menu/MenuBodyShop.h"

namespace {

using Common::Currency;
using Platform::InAppStore;
using Platform::PurchaseOutcome;
using UI::Menu::MenuBodyShop;
using UI::Menu::ShopButton;

// A button with its price, discount (percentage and old price) and two content places.
constexpr const char* kButtonTemplate = R"({"gameObject": {"name": "ShopButton", "rect": true,
  "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [600, 200],
  "anchoredPosition": [240, 860],
  "components": [{"type": "Engine.UI.Image", "color": "#FFFFFFFF"}, {"type": "Engine.UI.Button"},
    {"type": "UI.Menu.ShopButton", "price": 11,
     "discount": {"ui": [20], "percentage": 21, "oldPrice": 22},
     "productStuff": [{"title": 31, "hint": 32, "icon": 33}, {"title": 41, "hint": 42, "icon": 43}]}],
  "children": [
    {"name": "Price", "rect": true, "components": [{"type": "Engine.UI.Text", "id": 11, "text": "-", "raycastTarget": false}]},
    {"name": "Discount", "id": 20, "rect": true, "children": [
      {"name": "Percentage", "rect": true, "components": [{"type": "Engine.UI.Text", "id": 21, "text": "-", "raycastTarget": false}]},
      {"name": "OldPrice", "rect": true, "components": [{"type": "Engine.UI.Text", "id": 22, "text": "-", "raycastTarget": false}]}]},
    {"name": "Title0", "rect": true, "components": [{"type": "Engine.UI.Text", "id": 31, "raycastTarget": false}]},
    {"name": "Hint0", "rect": true, "components": [{"type": "Engine.UI.Text", "id": 32, "raycastTarget": false}]},
    {"name": "Icon0", "rect": true, "components": [{"type": "Engine.UI.Image", "id": 33, "raycastTarget": false}]},
    {"name": "Title1", "rect": true, "components": [{"type": "Engine.UI.Text", "id": 41, "raycastTarget": false}]},
    {"name": "Hint1", "rect": true, "components": [{"type": "Engine.UI.Text", "id": 42, "raycastTarget": false}]},
    {"name": "Icon1", "rect": true, "components": [{"type": "Engine.UI.Image", "id": 43, "raycastTarget": false}]}]}})";

// The tests drive a button made from the template above and read it back through its child names,
// so a name changed in the template has to change in the tests too. The "-" texts in the template
// mark labels the button has not written.
class ShopButtonTest : public mvtest::ShopScreenWorld {
 protected:
  // The base sets up first, then the template is written, so that Button can load it under its
  // path without the "Resources/" folder and the ".json" ending.
  void SetUp() override {
    ShopScreenWorld::SetUp();
    WriteAsset("Resources/UI/Menu/TestShopButton.json", kButtonTemplate);
  }
  // Makes a new button on each call, under the canvas unless a parent is given. The product id is
  // set straight after the button is made, and the tests step a frame before they read its labels.
  // The template check is an EXPECT because gtest's ASSERT macros need a function that returns
  // void.
  ShopButton* Button(const std::string& productId, engine::Transform* parent = nullptr) {
    auto* tmpl = engine::Resources::Load<engine::GameObject>("UI/Menu/TestShopButton");
    EXPECT_NE(tmpl, nullptr);
    engine::GameObject* go = engine::Instantiate(tmpl, parent ? parent : canvas->transform());
    ShopButton* button = go->GetComponent<ShopButton>();
    button->SetProductId(productId);
    return button;
  }
  static std::string Text(const ShopButton* b, const char* child) {
    // Inactive children are searched as well: with no discount the "Discount" object is hidden,
    // yet the tests still read the "OldPrice" text below it.
    for (engine::Text* t : b->gameObject()->GetComponentsInChildren<engine::Text>(true))
      if (t->gameObject()->name() == child) return t->text();
    // A missing child gives a text that no test expects, so it cannot pass for an unwritten "-"
    // label or an empty one.
    return "(none)";
  }
  // The template lists a single object for the discount, id 20, so the first entry stands for the
  // whole group.
  static bool DiscountShown(const ShopButton* b) { return b->discount().ui[0]->activeSelf(); }
  static bool Pressable(const ShopButton* b) { return b->button()->IsInteractable(); }
};

// One row of the price table. "-" is the template's own text, so as an expected price or old price
// it means that the button wrote nothing there.
struct PriceCase {
  const char* name;
  const char* language;       // the device's language and culture
  const char* storeCurrency;  // the store's country; "" sells at the catalogue's dollar prices
  const char* product;        // the catalogue entry without its id and content
  bool sold;                  // the store lists it
  const char* price;
  const char* percentage;  // "-" for none shown
  const char* oldPrice;    // "-" for left as it was
  bool pressable;
};

class ShopButtonPriceTest : public ShopButtonTest, public ::testing::WithParamInterface<PriceCase> {};

// Catalogue, language and currency are in place before the shop starts, and the offers are
// withdrawn before the button is made, so the button's first frame already sees the state of the
// case.
TEST_P(ShopButtonPriceTest, ThePriceTheStoreGivesWithTheDiscountOfTheDescription) {
  const PriceCase& c = GetParam();
  // The fragment closes the entry: for tier three the catalogue reads [{"id": "p", "content":
  // ["Data/Boosts/Gems"], "priceTier": 3}].
  Catalogue(std::string(R"([{"id": "p", "content": ["Data/Boosts/Gems"], )") + c.product + "}]");
  Device(c.language);
  engine::Settings::Set("StoreCurrency", c.storeCurrency);
  StartShop();
  // Emptying the store's list leaves the button with the catalogue's price tier alone, and the
  // rows with sold false expect it not to be pressable.
  if (!c.sold) InAppStore::Instance().SetProducts({});
  ShopButton* b = Button("p");
  Step();
  EXPECT_EQ(Text(b, "Price"), c.price);
  EXPECT_EQ(DiscountShown(b), std::string(c.percentage) != "-");
  // A hidden percentage has no expected text, so it is compared only while the group shows. The
  // old price below is compared in every case, because a discount can show without one: the rouble
  // row expects a percentage and an untouched "-".
  if (DiscountShown(b)) {
    EXPECT_EQ(Text(b, "Percentage"), c.percentage);
  }
  EXPECT_EQ(Text(b, "OldPrice"), c.oldPrice);
  EXPECT_EQ(Pressable(b), c.pressable);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShopButtonPriceTest,
    ::testing::Values(
        PriceCase{"EnglishHalfPrice", "English", "", R"j("storePrice": 1.99, "description": "Gems (-50%)")j",
                  true, "$1.99", "-50%", "$3.98", true},
        PriceCase{"EnglishThirtyOffKeepsTwoDecimals", "English", "",
                  R"j("storePrice": 1.99, "description": "Gems (-30%)")j", true, "$1.99", "-30%", "$2.84",
                  true},
        PriceCase{"ARoundPriceLosesOnlyItsZeroFraction", "English", "",
                  R"j("storePrice": 1000, "description": "Chest")j", true, "$1000", "-", "-", true},
        PriceCase{"NoParenthesisedNumberNoDiscount", "English", "",
                  R"j("storePrice": 1.99, "description": "Best value (new) 50%")j", true, "$1.99", "-", "-",
                  true},
        PriceCase{"AHundredPercentIsNoDiscount", "English", "",
                  R"j("storePrice": 1.99, "description": "Gems (-100%)")j", true, "$1.99", "-", "-", true},
        PriceCase{"MoreThanAHundredPercentIsNoDiscount", "English", "",
                  R"j("storePrice": 1.99, "description": "Gems (-150%)")j", true, "$1.99", "-", "-", true},
        PriceCase{"TierThreeWithoutAnOffer", "English", "", R"j("priceTier": 3)j", false, "$2.99", "-", "-",
                  false},
        PriceCase{"TierZeroWithoutAnOfferWritesNoPrice", "English", "", R"j("priceTier": 0)j", false, "-",
                  "-", "-", false},
        PriceCase{"TheDefaultDescriptionsDiscountWithoutAnOffer", "English", "",
                  R"j("priceTier": 2, "description": "Gems (-50%)")j", false, "$1.99", "-50%", "$3.98",
                  false},
        PriceCase{"RussianRoublesWithoutDecimals", "Russian", "RUB",
                  R"j("priceTier": 2, "storePrice": 1.99, "description": "Gems (-50%)")j", true,
                  "149\u00a0\u20bd", "-50\u00a0%", "-", true},
        PriceCase{"RussianEurosReadWithTheirComma", "Russian", "EUR",
                  R"j("priceTier": 2, "description": "Gems (-50%)")j", true, "1,99\u00a0\u20ac", "-50\u00a0%",
                  "3,98\u00a0\u20ac", true}),
    [](const ::testing::TestParamInfo<PriceCase>& info) { return std::string(info.param.name); });

TEST_F(ShopButtonTest, TheContentOfTheProductFillsThePlacesThereAre) {
  StartShop();
  ShopButton* bundle = Button("bundle");
  Step();
  // Three boosts, two places: the first two are shown.
  EXPECT_EQ(Text(bundle, "Title0"),
            *engine::Resources::Load<Data::Boosts::Boost>("Data/Boosts/Double")->ButtonTitle());
  // Title 0 from the first boost and hint 1 from the second show that the places are filled in the
  // order of the content.
  EXPECT_EQ(Text(bundle, "Hint1"),
            *engine::Resources::Load<Data::Boosts::Boost>("Data/Boosts/Bank")->ButtonHint());
  // An id without a product leaves the button as the template made it: the price keeps its "-", no
  // title is filled in, and it cannot be pressed.
  ShopButton* unknown = Button("nothing");
  Step();
  EXPECT_EQ(Text(unknown, "Price"), "-");
  EXPECT_EQ(Text(unknown, "Title0"), "");
  EXPECT_FALSE(Pressable(unknown));
}

TEST_F(ShopButtonTest, TwoTapsInOneFrameBuyOnceAndAPendingPurchaseHoldsTheButton) {
  Data::Progress& p = StartShop();
  ShopButton* b = Button("gems");
  Step();
  ASSERT_TRUE(Pressable(b));
  ASSERT_TRUE(Reachable(b->gameObject()));
  const engine::Vector2 at = CenterOf(b->gameObject());
  // Money is compared with this starting amount. One purchase of gems grants 50, so the later sums
  // also tell how many purchases were granted.
  const double hard = p.GetMoney(Currency::Hard);
  engine::Input::TouchDown(0, at);
  // A second finger on the same point, with no frame in between, gives the button two presses to
  // handle together.
  engine::Input::TouchDown(1, at);
  Step();
  engine::Input::TouchUp(0, at);
  engine::Input::TouchUp(1, at);
  Step();
  Step();
  // The log line counts purchases started and Completed() those finished. With the money at plus
  // 50, all three rule out a second purchase.
  EXPECT_EQ(LogCount("ShopController: buying gems"), 1);
  EXPECT_EQ(InAppStore::Instance().Completed().size(), 1u);
  EXPECT_EQ(p.GetMoney(Currency::Hard), hard + 50);
  // Two clicks the button gets in one frame, before the store could answer the first.
  b->button()->onClick().Invoke();
  // No frame runs between the two calls, so the button itself has to ignore the second one while
  // the first purchase is under way. The count then goes from 1 to 2, not to 3.
  b->button()->onClick().Invoke();
  Step();
  Step();
  EXPECT_EQ(LogCount("ShopController: buying gems"), 2);
  EXPECT_EQ(p.GetMoney(Currency::Hard), hard + 100);

  // The store holds the next one pending: the button cannot be pressed, and a tap buys nothing.
  InAppStore::Instance().SetNextOutcome(PurchaseOutcome::Pending);
  ASSERT_TRUE(Tap(b->gameObject()));
  Step();
  EXPECT_FALSE(Pressable(b));
  // This tap goes to the point recorded at the start. That it bought nothing shows in the log
  // count, which stays at the 3 purchases already started, and in the money, since a pending
  // purchase grants nothing yet.
  Tap(at);
  Step();
  EXPECT_EQ(LogCount("ShopController: buying gems"), 3);
  EXPECT_EQ(p.GetMoney(Currency::Hard), hard + 100);
}

TEST_F(ShopButtonTest, ACancelledPurchaseMakesTheButtonPressableAgainAndACompletedOneGrantsOnce) {
  Data::Progress& p = StartShop();
  ShopButton* b = Button("gems");
  Step();
  const double hard = p.GetMoney(Currency::Hard);
  // The outcome has to be set before the tap, because it applies to the purchase that the tap
  // starts.
  InAppStore::Instance().SetNextOutcome(PurchaseOutcome::Cancel);
  ASSERT_TRUE(Tap(b->gameObject()));
  Step();
  EXPECT_TRUE(Pressable(b));
  // Clears the scripted outcome, so that the next purchase completes as usual.
  InAppStore::Instance().SetNextOutcome(std::nullopt);
  ASSERT_TRUE(Tap(b->gameObject()));
  Step();
  // The starting amount was taken before both taps, so plus 50 and a purchase count of 1 show that
  // the cancelled attempt neither granted nor counted.
  EXPECT_EQ(p.GetMoney(Currency::Hard), hard + 50);
  EXPECT_EQ(Product("gems").PurchaseCount(), 1);
  EXPECT_TRUE(Pressable(b));
}

TEST_F(ShopButtonTest, TheTabIsRebuiltATenthOfASecondAfterAPurchaseUnlessItWentInBetween) {
  StartShop();
  auto* body = Add<MenuBodyShop>("Shop", {0, 0, 1080, 1000});
  body->Init();
  Step();
  // Later counts are compared with this one, so that the rebuild from opening the tab is not
  // mistaken for one caused by the purchase.
  const int opened = body->RebuildsDone();
  EXPECT_EQ(opened, 1) << "opening the tab rebuilds it";
  // Bought through the shop and not through a button: the tab has to notice the purchase by
  // itself.
  Shop().Purchase("gems");
  Step();  // the store answers: granted
  // The wait starts with the grant, so the timing below means nothing unless the purchase has gone
  // through by now.
  ASSERT_EQ(Product("gems").PurchaseCount(), 1);
  // Half of the 0.1 s wait: still too early for a rebuild. The next step brings the sum to 0.11 s.
  Step(0.05f);
  EXPECT_EQ(body->RebuildsDone(), opened);
  Step(0.06f);  // 0.1 s passed: marked now, rebuilt a frame later
  EXPECT_EQ(body->RebuildsDone(), opened);
  Step();
  EXPECT_EQ(body->RebuildsDone(), opened + 1);

  // Destroyed between the purchase and its rebuild: nothing runs on the dead body.
  Shop().Purchase("gems");
  Step();
  // The purchase is granted but its 0.1 s has not passed, so a rebuild is still due when the body
  // goes.
  engine::Destroy(body->gameObject());
  // The first step runs past the wait, and the second covers the following frame, in which the
  // rebuild would have run.
  Step(0.2f);
  Step(0.2f);
  // The second purchase counts although its tab is gone. The loop below then fails on any logged
  // error other than those of the two dialogs it names.
  EXPECT_EQ(Product("gems").PurchaseCount(), 2);
  // (The grant's toast and dialog have no template in this world.)
  for (const auto& line : engine::Log::Captured())
    if (line.level == engine::LogLevel::Error && line.text.find("MessageModal") == std::string::npos &&
        line.text.find("InappBoostPurchaseResultModal") == std::string::npos)
      ADD_FAILURE() << line.text;
}

}  // namespace
