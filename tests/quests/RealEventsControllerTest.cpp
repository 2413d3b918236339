// Calendar events: yearly spans on their own (leap days, the end instant, New Year, broken spans), then
// the events controller in the game scene with the shipped catalogue and shop, its own events and impacts:
// the check's log line, building, promotion and quest impacts, event quests that end with their own
// occurrence, and the master switch turned off and on.
#include "quests/RealEventsController.h"

#include <gtest/gtest.h>

#include "data/Buildings.h"
#include "data/SyncTime.h"
#include "engine/io/Http.h"
#include "engine/io/Settings.h"
#include "engine/time/Clock.h"
#include "gameplay/ShopController.h"
#include "quests/Impacts.h"
#include "quests/RealEventsQuestsSource.h"
#include "tests/quests/QuestsWorld.h"
#include "tests/support/LoopbackServer.h"

namespace {

using engine::DateTime;
using engine::DateTimeKind;
using Quests::RealEvent;
using Quests::RealEventsController;
using Quests::YearSpan;

// The time of day defaults to midnight, which is where an occurrence begins and ends, so the
// expected instants can be written as plain dates.
DateTime Utc(int y, int m, int d, int h = 0, int min = 0, int s = 0) {
  return DateTime(y, m, d, h, min, s, DateTimeKind::Utc);
}
// The fields are int8_t, so day, month and duration must fit in -128 to 127; a larger number would
// wrap in the cast and quietly test another span.
YearSpan Span(int day, int month, int duration) {
  return YearSpan{static_cast<int8_t>(day), static_cast<int8_t>(month), static_cast<int8_t>(duration)};
}

// Drives Conatins over a table. For a date inside an occurrence it gives that occurrence's begin
// and end; for a date outside it gives the begin of the next one and the end of the last one.
TEST(YearSpanTest, TheNearestOccurrenceAndWhetherItHoldsTheDate) {
  struct Case {
    const char* what;
    YearSpan span;
    DateTime date;
    bool contains;
    // Outside a span these two belong to different occurrences, so begin may be later than end:
    // for 10 May plus 3 days asked on 1 April 2027, begin is 10 May 2027 and end is 13 May 2026.
    DateTime begin, end;
  };
  // The end is the begin plus the duration in days, and both instants count as inside: 25 December
  // 2026 plus 14 gives 8 January 2027. The year has to come from the occurrence and not from the
  // date, since on 1 January 2027 the running occurrence began in 2026.
  const Case cases[] = {
      {"29 February begins on the 28th in a non-leap year", Span(29, 2, 2), Utc(2027, 2, 28, 12), true,
       Utc(2027, 2, 28), Utc(2027, 3, 2)},
      {"and on the 29th in a leap year", Span(29, 2, 2), Utc(2028, 2, 28, 12), false, Utc(2028, 2, 29),
       Utc(2027, 3, 2)},
      {"the end instant is inside", Span(10, 5, 3), Utc(2027, 5, 13), true, Utc(2027, 5, 10),
       Utc(2027, 5, 13)},
      {"one tick later is outside", Span(10, 5, 3), Utc(2027, 5, 13).AddTicks(1), false, Utc(2028, 5, 10),
       Utc(2027, 5, 13)},
      {"the begin instant is inside", Span(10, 5, 3), Utc(2027, 5, 10), true, Utc(2027, 5, 10),
       Utc(2027, 5, 13)},
      {"before the span: next begin, last end", Span(10, 5, 3), Utc(2027, 4, 1), false, Utc(2027, 5, 10),
       Utc(2026, 5, 13)},
      {"New Year crossing: 1 January is inside last year's occurrence", Span(25, 12, 14), Utc(2027, 1, 1),
       true, Utc(2026, 12, 25), Utc(2027, 1, 8)},
      {"New Year crossing: 8 January is its last day", Span(25, 12, 14), Utc(2027, 1, 8), true,
       Utc(2026, 12, 25), Utc(2027, 1, 8)},
      {"New Year crossing: 9 January is out", Span(25, 12, 14), Utc(2027, 1, 9), false, Utc(2027, 12, 25),
       Utc(2027, 1, 8)},
      {"New Year crossing: 31 December is inside this year's", Span(25, 12, 14), Utc(2027, 12, 31, 23), true,
       Utc(2027, 12, 25), Utc(2028, 1, 8)},
      {"a zero-day span is its one midnight", Span(1, 1, 0), Utc(2027, 1, 1), true, Utc(2027, 1, 1),
       Utc(2027, 1, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared inside the loop so that a row cannot pass on instants left over from the row before
    // it.
    DateTime begin, end;
    EXPECT_EQ(c.span.Conatins(c.date, begin, end), c.contains);
    EXPECT_EQ(begin, c.begin) << begin.Year() << "-" << begin.Month() << "-" << begin.Day();
    EXPECT_EQ(end, c.end) << end.Year() << "-" << end.Month() << "-" << end.Day();
  }
}

TEST(YearSpanTest, BrokenSpansAreRejectedNotTrusted) {
  // Each span breaks a rule: month 0 or 13, day 0, a day its month does not have, a negative
  // duration, or a negative day and month. 30 February is refused outright, while 29 February
  // below is valid because leap years have it.
  for (const YearSpan& span : {Span(1, 0, 3), Span(1, 13, 3), Span(0, 5, 3), Span(30, 2, 3), Span(31, 4, 3),
                               Span(1, 5, -1), Span(-5, -5, 3)}) {
    SCOPED_TRACE(std::to_string(span.day) + "/" + std::to_string(span.month) + "+" +
                 std::to_string(span.duration));
    EXPECT_FALSE(span.IsValid());
    // Begin starts as a real date so that the check for MinValue proves a rejected span overwrites
    // it, rather than leaving the caller with a believable begin.
    DateTime begin = Utc(2027, 1, 1), end = begin;
    EXPECT_FALSE(span.Conatins(Utc(2027, 5, 2), begin, end));
    EXPECT_EQ(begin, DateTime::MinValue());
  }
  // The limits that still count as valid: 127 is the longest duration an int8_t holds, and a
  // duration of 0 is a span of one instant.
  EXPECT_TRUE(Span(29, 2, 127).IsValid());
  EXPECT_TRUE(Span(31, 12, 0).IsValid());
}

// Events(), and TimeServer() where a test wants a synced clock, go before Start(), because the
// scene reads its assets and settings as it loads. Without a time server the tests drive the
// calendar by passing dates to CheckTime.
class RealEventsTest : public mvtest::QuestsWorld {
 protected:
  // The events controller's asset, with impacts of the test's own: name → JSON.
  void Events(const std::string& events, const std::vector<std::pair<std::string, std::string>>& impacts) {
    // An impact given as Third is registered at Quests/Impacts/Third.json, and an event lists it
    // without the extension, as Quests/Impacts/Third.
    for (const auto& [name, json] : impacts)
      engine::Resources::AddMemory("Quests/Impacts/" + name + ".json", json);
    engine::Resources::AddMemory("Quests/RealEventsController.json",
                                 R"({"type": "Quests.RealEventsController", "events": )" + events + "}");
  }
  // The game scene, played until every start-up step ran.
  RealEventsController* Start() {
    // An empty quest table keeps the predefined chain out, so the quests looked up by these tests
    // come from the events.
    Table({});
    Quests::QuestsController* quests = StartQuests();
    Gameplay::GameplayController* gameplay = Gameplay::GameplayController::Instance();
    EXPECT_TRUE(StepUntil([&] { return Initialized(gameplay); }, 900));
    quests_ = quests;
    RealEventsController* c = RealEventsController::Instance();
    // The listener is added after start-up, so an event switched on while the game was loading
    // leaves no entry in activations.
    if (c)
      c->OnEventActivated.AddListener(
          [this](RealEvent* e, bool on) { activations.push_back(e->Name() + (on ? " on" : " off")); });
    return c;
  }
  // Looks among the active quests of the engine that Start() stored, so Start() has to run first.
  bool QuestRunning(const std::string& id) { return Find(quests_, id) != nullptr; }
  // The HTTP client stops first and the server is destroyed last, so no request is left talking to
  // a server that has gone. In tests without a server the reset does nothing.
  void TearDown() override {
    engine::Http::Shutdown();
    QuestsWorld::TearDown();
    time_.reset();
  }
  // A loopback time server that answers the virtual device clock, set before the game starts its clock.
  void TimeServer() {
    time_ = std::make_unique<mvtest::LoopbackServer>();
    // The clock is read when a request arrives, not when the handler is registered, so the answer
    // agrees with the virtual clock at that moment.
    time_->Get("/timestamp.php", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::to_string(engine::Clock::UtcNow()), "text/plain");
    });
    time_->Start();
    engine::Settings::Set("TimeServerUrl", time_->Url("/timestamp.php"));
  }

  std::unique_ptr<mvtest::LoopbackServer> time_;
  Quests::QuestsController* quests_ = nullptr;
  // Switches in the order they happened, as "Winter on" or "Winter off".
  std::vector<std::string> activations;
};

// In the quest made from this, questsCount becomes the target value 3, and the reward path is cut
// to its last part, the id "Roulette".
constexpr const char* kWinterQuests = R"({"type": "Quests.ImpactQuests", "questsCount": 3,
                                          "reward": "Data/Boosts/Roulette"})";

TEST_F(RealEventsTest, ACheckLogsEachEventAndSwitchesThoseThatChanged) {
  Events(R"([{"name": "First", "span": {"day": 1, "month": 6, "duration": 5}},
             {"name": "Second", "span": {"day": 25, "month": 12, "duration": 14}}])",
         {});
  RealEventsController* c = Start();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(LogCount("RealEventsController: Active=True [begin]"), 1);
  EXPECT_EQ(LogCount("RealEventsController: Active=True [end]"), 1);
  EXPECT_TRUE(c->ActiveEvents().empty());  // the clock is not synced: nothing checked yet

  // 3 January lies in Second's occurrence of 25 December to 8 January and far from First's 1 to 6
  // June.
  c->CheckTime(Utc(2027, 1, 3));
  EXPECT_EQ(LogCount("RealEventsController: [First unchanged][Second activated:True]"), 1);
  c->CheckTime(Utc(2027, 1, 4));
  EXPECT_EQ(LogCount("RealEventsController: [First unchanged][Second unchanged]"), 1);
  c->CheckTime(Utc(2027, 6, 2));
  // One check can switch one event on and another off; both are reported on the same line, in the
  // order the asset lists them.
  EXPECT_EQ(LogCount("RealEventsController: [First activated:True][Second activated:False]"), 1);
  EXPECT_EQ(activations, (std::vector<std::string>{"Second on", "First on", "Second off"}));
  ASSERT_EQ(c->ActiveEvents().size(), 1u);
  EXPECT_EQ(c->ActiveEvents()[0]->Name(), "First");
  EXPECT_EQ(c->ActiveEvents()[0]->LocalizationId(), "RealEvent_First");
}

TEST_F(RealEventsTest, NoEventsIsAQuietValidState) {
  Events("[]", {});
  RealEventsController* c = Start();
  ASSERT_NE(c, nullptr);
  // Counted after start-up, so messages logged while loading do not matter and the comparison
  // covers just the checks and the switch below.
  const int errors = LogCount(engine::LogLevel::Error, "");
  const int warnings = LogCount(engine::LogLevel::Warning, "");
  c->CheckTime(Utc(2027, 1, 3));
  c->SetIsActive(false);
  c->SetIsActive(true);
  // The bracket straight after the prefix picks out the lines of a check that had events to
  // report; the Active lines have a word there and do not match.
  EXPECT_EQ(LogCount("RealEventsController: ["), 0);
  EXPECT_EQ(LogCount(engine::LogLevel::Error, ""), errors);
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, ""), warnings);
  EXPECT_TRUE(activations.empty());
}

TEST_F(RealEventsTest, ABrokenSpanIsReportedAndNeverRuns) {
  Events(R"([{"name": "Broken", "span": {"day": 31, "month": 13, "duration": 5}},
             {"name": "Fine", "span": {"day": 1, "month": 1, "duration": 5}}])",
         {});
  RealEventsController* c = Start();
  ASSERT_NE(c, nullptr);
  // The error comes from loading, before a check has run, and the broken event does not stop the
  // one listed after it from working.
  EXPECT_EQ(LogCount(engine::LogLevel::Error, "event \"Broken\" has a broken span (month 13 is not 1 to 12)"),
            1);
  c->CheckTime(Utc(2027, 1, 3));
  EXPECT_EQ(activations, std::vector<std::string>{"Fine on"});
}

TEST_F(RealEventsTest, TheEventBuildingMovesUpAndOpensOnlyThroughTheEventWhileItRuns) {
  const std::vector<std::string> names = CatalogueNames(4);
  // The impacts cover a building further up, the very first one, and a name the catalogue does not
  // hold, which must not keep the other two from applying.
  Events(R"([{"name": "Fair", "span": {"day": 1, "month": 1, "duration": 5},
              "impacts": ["Quests/Impacts/Third", "Quests/Impacts/First", "Quests/Impacts/Nobody"]}])",
         {{"Third", R"({"type": "Quests.ImpactBuilding", "buildingName": ")" + names[3] + R"("})"},
          {"First", R"({"type": "Quests.ImpactBuilding", "buildingName": ")" + names[0] + R"("})"},
          {"Nobody", R"({"type": "Quests.ImpactBuilding", "buildingName": "nowhere"})"}});
  RealEventsController* c = Start();
  ASSERT_NE(c, nullptr);
  Data::Buildings* b = Data::Buildings::Instance();
  const Data::Buildings::Access thirdAccess = b->Find(names[3])->Access();
  // If the building were opened by an event already, the restored access at the end would prove
  // nothing.
  ASSERT_NE(thirdAccess, Data::Buildings::Access::RealEvent);

  c->CheckTime(Utc(2027, 1, 2));
  EXPECT_EQ(b->Find(names[3])->Access(), Data::Buildings::Access::RealEvent);
  EXPECT_EQ(b->Find(names[0])->Access(), Data::Buildings::Access::RealEvent);
  EXPECT_LT(b->Find(names[0])->Index(), b->Find(names[3])->Index());  // the first moved to 1 after it

  c->CheckTime(Utc(2027, 2, 1));
  EXPECT_EQ(b->Find(names[3])->Access(), thirdAccess);
  EXPECT_EQ(b->Find(names[3])->Index(), 3);
  // The first building (position 0) gets its rule back but is not moved back.
  EXPECT_NE(b->Find(names[0])->Access(), Data::Buildings::Access::RealEvent);
  EXPECT_NE(b->Find(names[0])->Index(), 0);
}

TEST_F(RealEventsTest, TheEventPromotionStartsOnlyForAProductNeverBought) {
  Events(R"([{"name": "Sale", "span": {"day": 1, "month": 1, "duration": 5},
              "impacts": ["Quests/Impacts/Fresh", "Quests/Impacts/Bought"]}])",
         {{"Fresh",
           R"({"type": "Quests.ImpactInAppPurchase", "productId": "com.kelvorin.mirthvale.winter_pack"})"},
          {"Bought",
           R"({"type": "Quests.ImpactInAppPurchase", "productId": "com.kelvorin.mirthvale.gems_big"})"}});
  RealEventsController* c = Start();
  ASSERT_NE(c, nullptr);
  Gameplay::ShopController::ProductEntity *fresh = nullptr, *bought = nullptr;
  ASSERT_TRUE(Gameplay::ShopController::Instance()->TryGet("com.kelvorin.mirthvale.winter_pack", fresh));
  ASSERT_TRUE(Gameplay::ShopController::Instance()->TryGet("com.kelvorin.mirthvale.gems_big", bought));
  // Set before the check, because the impact decides whether to start the promotion at the moment
  // its event switches on.
  bought->SetPurchaseCount(1);

  c->CheckTime(Utc(2027, 1, 2));
  EXPECT_TRUE(fresh->IsPromoting());
  EXPECT_FALSE(bought->IsPromoStarted());
  c->CheckTime(Utc(2027, 2, 1));
  // A promotion has nothing to undo: it runs its own course.
  EXPECT_TRUE(fresh->IsPromoStarted());
  // Both impacts are told to deactivate, including the one whose product never got a promotion,
  // hence two messages at least.
  EXPECT_GE(LogCount("Quests.ImpactInAppPurchase Deactivate is not implemented, but it's not critical"), 2);
}

TEST_F(RealEventsTest, AnEventQuestAcrossNewYearKeepsItsYearAndStopsWithItsOccurrence) {
  Events(R"([{"name": "Winter", "span": {"day": 25, "month": 12, "duration": 14},
              "impacts": ["Quests/Impacts/WinterQuests"]}])",
         {{"WinterQuests", kWinterQuests}});
  RealEventsController* c = Start();
  ASSERT_NE(c, nullptr);
  c->CheckTime(Utc(2027, 1, 3));
  // The year in the id is that of the occurrence's begin, 25 December 2026, although the check is
  // made in 2027. An id built from the current date would change at New Year and lose the quest
  // halfway.
  EXPECT_TRUE(QuestRunning("Event_Winter_2026"));
  EXPECT_EQ(Model().GetQuestThread("Event_Winter_2026"), 1);
  Quests::QuestDescriptor d;
  EXPECT_TRUE(Quests::RealEventsQuestsSource().TryGet("Event_Winter_2026", d));
  EXPECT_EQ(d.entity, "QuestsCount");
  EXPECT_EQ(d.targetValue, 3);
  EXPECT_EQ(d.rewardId, "Roulette");
  EXPECT_EQ(d.buildingIndex, -1);

  // One tick past the end: the nearest occurrence is already next year's, the stopped quest this one's.
  c->CheckTime(Utc(2027, 1, 8).AddTicks(1));
  EXPECT_FALSE(QuestRunning("Event_Winter_2026"));
  EXPECT_FALSE(QuestRunning("Event_Winter_2027"));
  // The source describes the quest of the nearest occurrence, which now begins on 25 December
  // 2027. So the 2026 id is no longer known, while the 2027 one can be looked up months before its
  // quest runs.
  EXPECT_FALSE(Quests::RealEventsQuestsSource().TryGet("Event_Winter_2026", d));
  EXPECT_TRUE(Quests::RealEventsQuestsSource().TryGet("Event_Winter_2027", d));

  // Next year's occurrence is a new quest.
  c->CheckTime(Utc(2027, 12, 26));
  EXPECT_TRUE(QuestRunning("Event_Winter_2027"));
  EXPECT_FALSE(QuestRunning("Event_Winter_2026"));
}

TEST_F(RealEventsTest, SwitchingOffEndsBothEventsAndSwitchingOnRestartsTheirQuests) {
  Events(R"([{"name": "Winter", "span": {"day": 25, "month": 12, "duration": 14},
              "impacts": ["Quests/Impacts/WinterQuests"]},
             {"name": "Frost", "span": {"day": 1, "month": 1, "duration": 30},
              "impacts": ["Quests/Impacts/FrostQuests"]}])",
         {{"WinterQuests", kWinterQuests},
          {"FrostQuests",
           R"({"type": "Quests.ImpactQuests", "questsCount": 4, "reward": "Data/Boosts/Roulette"})"}});
  RealEventsController* c = Start();
  ASSERT_NE(c, nullptr);
  // 3 January is inside both spans, but Winter began in 2026 and Frost in 2027, so their ids carry
  // different years.
  c->CheckTime(Utc(2027, 1, 3));
  ASSERT_TRUE(QuestRunning("Event_Winter_2026"));
  ASSERT_TRUE(QuestRunning("Event_Frost_2027"));

  c->SetIsActive(false);
  EXPECT_EQ(activations, (std::vector<std::string>{"Winter on", "Frost on", "Winter off", "Frost off"}));
  EXPECT_TRUE(c->ActiveEvents().empty());
  EXPECT_FALSE(QuestRunning("Event_Winter_2026"));
  EXPECT_FALSE(QuestRunning("Event_Frost_2027"));
  // Emptied so that the next lists hold the restart alone.
  activations.clear();
  c->SetIsActive(true);  // the clock is not synced here: the next sync's check switches them on
  EXPECT_TRUE(activations.empty());
  // Still the same two occurrences, so the ids match those stopped above and the restart has to
  // overcome their saved status.
  c->CheckTime(Utc(2027, 1, 5));
  EXPECT_EQ(activations, (std::vector<std::string>{"Winter on", "Frost on"}));
  // Their quests go on rather than being lost to the saved status the stop left.
  EXPECT_TRUE(QuestRunning("Event_Winter_2026"));
  EXPECT_TRUE(QuestRunning("Event_Frost_2027"));
}

TEST_F(RealEventsTest, OnASyncedClockEventsRunFromTheStartAndSwitchingOnChecksAtOnce) {
  Events(R"([{"name": "Winter", "span": {"day": 25, "month": 12, "duration": 14},
              "impacts": ["Quests/Impacts/WinterQuests"]}])",
         {{"WinterQuests", kWinterQuests}});
  TimeServer();
  RealEventsController* c = Start();
  ASSERT_NE(c, nullptr);
  Data::SyncTime::Init();  // started already by the game, or now
  // The time arrives over a real loopback connection, so the test pumps until the sync lands
  // instead of counting frames.
  ASSERT_TRUE(PumpUntil([] { return Data::SyncTime::IsSynced(); }, 10, 0.f));
  // The virtual clock starts on 1 January 2027.
  ASSERT_EQ(c->ActiveEvents().size(), 1u);  // switched on by the start-up's first sync
  EXPECT_TRUE(QuestRunning("Event_Winter_2026"));

  c->SetIsActive(false);
  // With the clock synced, switching on runs a check by itself; no CheckTime call is needed to
  // bring Winter back.
  c->SetIsActive(true);
  EXPECT_EQ(activations, (std::vector<std::string>{"Winter off", "Winter on"}));
  EXPECT_TRUE(QuestRunning("Event_Winter_2026"));
  c->SetIsActive(true);  // no change: nothing runs
  // Two: one from start-up and one from switching on again. The repeated call adds none.
  EXPECT_EQ(LogCount("RealEventsController: Active=True [begin]"), 2);
}

}  // namespace
