// The boosts controller over deterministic frames: advert cooldown tables and shortened waits, a usage time
// that never ends, the expiry re-checks of timed boosts, granting every kind (and refusing what cannot be
// granted without touching usage or tokens), and its start-up.
#include <gtest/gtest.h>

#include <limits>

#include "data/Boosts/Building.h"
#include "data/Boosts/MoneySoft.h"
#include "engine/io/PlayerPrefs.h"
#include "tests/gameplay/IncomeWorld.h"

namespace {

using Common::Currency;
using Common::Pledge;
using Data::BoostType;
using Data::SyncTime;
using Gameplay::BoostsController;

// A kind the controller does not know how to grant.
class Mystery : public Data::Boosts::Boost {
  // Derives straight from the base boost, so it matches none of the classes that the controller
  // can grant.
  MV_OBJECT(Mystery, Data::Boosts::Boost, "Tests.Mystery")
 public:
  // Reports a real kind on purpose: the refusal must come from the object's class and not from its
  // type, and the Upgrade tokens and uses can be checked for change.
  BoostType Type() const override { return BoostType::Upgrade; }
};

// The helpers look things up in the current controller, so each test calls MakeBoosts, and Init on
// the result, before using them.
class BoostsControllerTest : public mvtest::IncomeWorld {
 protected:
  Data::Boosts::Boost* Get(const std::string& name) {
    Data::Boosts::Boost* boost = nullptr;
    EXPECT_TRUE(BoostsController::Instance()->TryGet(name, boost)) << name;
    return boost;
  }
  // Gives the controller's own record by reference: a use or a time set through it is what the
  // next CheckActivatables sees.
  BoostsController::UsageInfo& Usage(BoostType type) {
    BoostsController::UsageInfo* usage = nullptr;
    EXPECT_TRUE(BoostsController::Instance()->TryGet(type, usage));
    return *usage;
  }
  // Seconds from now until the pledge is usable again.
  double Wait(BoostType type, Pledge pledge) {
    // GetNextTime is a point on the synced clock, so the current time is taken off to get a wait.
    return Usage(type).GetNextTime(pledge) - SyncTime::SyncedTime();
  }
};

// The count is raised first and then picks the cooldown, modulo the table's length. With [30, 60,
// 120] the uses bring the count to 1, 2, 3 and 4, which select entries 1, 2, 0 and 1: waits of 60,
// 120, 30 and 60 s.
TEST_F(BoostsControllerTest, TheAdvertCooldownTableDecidesTheWaitAfterEachAdvertUse) {
  Boost("Double", R"({"type": "Data.Boosts.IncomeRate"})");
  BoostsController* c = MakeBoosts(R"([{"boostType": 0, "adsCooldowns": [30, 60, 120]}])");
  c->Init(&Model());
  BoostsController::UsageInfo& usage = Usage(BoostType::IncomeRate);
  std::vector<std::pair<Pledge, bool>> reported;
  usage.OnActivatable.AddListener([&](Pledge p, bool a) {
    // Keeps the advert reports alone, so the total below does not depend on what is reported for
    // other pledges.
    if (p == Pledge::Ads) reported.emplace_back(p, a);
  });
  EXPECT_TRUE(usage.IsActivatable(Pledge::Ads));

  // The clock moves on a whole second per use, so the stored times are exact.
  const double waits[] = {60, 120, 30, 60};
  for (double wait : waits) {
    SCOPED_TRACE(wait);
    Frames(1, 1.f);
    ASSERT_TRUE(c->Activate(Get("Double"), Pledge::Ads));
    EXPECT_NEAR(Wait(BoostType::IncomeRate, Pledge::Ads), wait, 1.0);
    EXPECT_FALSE(usage.IsActivatable(Pledge::Ads));
    // One frame beyond the wait, because the scheduled re-check that reports the opening comes
    // shortly after the wait ends and not exactly at it.
    Frames(static_cast<int>(wait) + 1, 1.f);
    EXPECT_TRUE(usage.IsActivatable(Pledge::Ads));
  }
  // The count is also kept in the preferences, under a key made of the kind and the pledge, so the
  // place in the cooldown table is stored along with it.
  EXPECT_EQ(usage.GetCount(Pledge::Ads), 4);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("BoostsController_IncomeRate_Ads_Count"), 4);
  EXPECT_TRUE(usage.IsActivatable(Pledge::Free));  // other pledges have no cooldown
  // The re-checks reported each change: unavailable after each use, available again after each wait.
  ASSERT_EQ(reported.size(), 8u);
  // Four uses with two changes each make eight reports. The re-checks that run during a wait find
  // nothing new and report nothing.
  EXPECT_EQ(reported.front(), std::make_pair(Pledge::Ads, false));
  EXPECT_EQ(reported.back(), std::make_pair(Pledge::Ads, true));
}

// The ratio moves the stored use time back by the unused part of the cooldown. Here (1 - 0.5) *
// 120 = 60, so the use is stored as now - 60 and the next one opens at now - 60 + 120, a minute
// from now. Choosing the cooldown by the old count would have used 30 instead.
TEST_F(BoostsControllerTest, AHalfRatioUseShortensTheNextAdvertWaitByHalfTheCooldown) {
  BoostsController* c = MakeBoosts(R"([{"boostType": 1, "adsCooldowns": [30, 120]}])");
  c->Init(&Model());
  BoostsController::UsageInfo& usage = Usage(BoostType::MoneySoft);
  // Read before the use and with no frame in between, so the expected time is worked out from the
  // same clock value. Stored times are whole seconds, hence the cast below.
  const double now = SyncTime::SyncedTime();
  usage.Use(Pledge::Ads, 0.5f);  // count 1: the cooldown at the new count is 120
  EXPECT_EQ(usage.GetTime(Pledge::Ads), static_cast<int>(now - 60));
  EXPECT_NEAR(Wait(BoostType::MoneySoft, Pledge::Ads), 60, 1.0);
  EXPECT_EQ(LogCount(engine::LogLevel::Info, "MoneySoft 1 " + std::to_string(static_cast<int>(now - 60))), 1);
  Frames(62, 1.f);
  EXPECT_TRUE(usage.IsActivatable(Pledge::Ads));
}

// The re-check has to keep scheduling itself while a pledge is closed, but with a capped delay:
// waiting for the stored time itself would miss any later change to it.
TEST_F(BoostsControllerTest, ATimeKeyThatNeverComesKeepsThePledgeClosedAndTheReCheckRearmsItself) {
  BoostsController* c = MakeBoosts();
  c->Init(&Model());
  BoostsController::UsageInfo& usage = Usage(BoostType::Roulette);
  // Starts as true, so the false expected below can only have come from a report.
  bool adsOpen = true;
  usage.OnActivatable.AddListener([&](Pledge p, bool a) {
    if (p == Pledge::Ads) adsOpen = a;
  });
  // The largest 32-bit integer, a time that the clock does not reach here.
  usage.SetUsageTime(Pledge::Ads, 2147483647);
  c->CheckActivatables();
  EXPECT_FALSE(adsOpen);
  // Thirty seconds in all, long enough for the capped re-check to have run and rearmed itself more
  // than once.
  for (int i = 0; i < 3; ++i) {
    Frames(10, 1.f);
    EXPECT_TRUE(c->IsInvoking("CheckActivatables"));
  }
  // The re-check is never more than 10.33 s away: opening the key is noticed within that.
  usage.SetUsageTime(Pledge::Ads, 0);
  // Eleven seconds exceed the longest delay of 10.33 s, so the scheduled check must have run
  // without a direct call. With everything open it does not schedule another.
  Frames(11, 1.f);
  EXPECT_TRUE(adsOpen);
  EXPECT_FALSE(c->IsInvoking("CheckActivatables"));
}

// Expiry is noticed by a scheduled check and not on the exact moment, so an ended boost stays in
// the list for up to a third of a second. The size recorded at every change shows when it is
// dropped.
TEST_F(BoostsControllerTest, ATimedBoostIsDroppedByTheReCheckAThirdOfASecondAfterItEnds) {
  Boost("Short", R"({"type": "Data.Boosts.IncomeRate", "duration": 3.25})");
  Boost("Hour", R"({"type": "Data.Boosts.RemoveAds", "duration": 3600})");
  Boost("Forever", R"({"type": "Data.Boosts.RemoveAds", "duration": Infinity})");
  Data::Progress& p = Model();
  BoostsController* c = MakeBoosts();
  c->Init(&p);
  std::vector<size_t> sizes;
  p.OnTemporalBoostsChanged.AddListener(
      [&](const std::vector<Data::Progress::TemporalBoostInfo>& l) { sizes.push_back(l.size()); });

  ASSERT_TRUE(c->Activate(Get("Short"), Pledge::Free));  // ends 3 s from now
  EXPECT_EQ(sizes, (std::vector<size_t>{1}));
  // 33 frames of 0.1 s make 3.3 s: past the end at 3 s but just short of the check at 3.33 s, so
  // no change is reported yet. The two frames that follow reach 3.5 s.
  Frames(33, 0.1f);
  EXPECT_EQ(sizes.size(), 1u);
  Frames(2, 0.1f);
  EXPECT_EQ(sizes, (std::vector<size_t>{1, 0}));  // dropped at about 3.33 s
  EXPECT_FALSE(c->IsInvoking("CheckTemporals"));

  // One ending in an hour is looked at every 10.33 s; a permanent one alone schedules nothing.
  ASSERT_TRUE(c->Activate(Get("Hour"), Pledge::Free));
  for (int i = 0; i < 3; ++i) {
    // 104 frames make 10.4 s, slightly more than the 10.33 s delay, so every round contains a
    // check that must rearm itself because the boost is still running.
    Frames(104, 0.1f);
    EXPECT_TRUE(c->IsInvoking("CheckTemporals"));
  }
  // Removes the hour-long boost, which would keep the check scheduled and hide that the permanent
  // one needs none.
  p.RemoveBoosts();
  ASSERT_TRUE(c->Activate(Get("Forever"), Pledge::Free));
  EXPECT_FALSE(c->IsInvoking("CheckTemporals"));
}

// Each boost is activated once, over several pledges. A kind is counted and tokened by its Type(),
// which may differ from the class named in its asset.
TEST_F(BoostsControllerTest, EveryKindGrantsWhatItGivesAndCountsUnderItsType) {
  Boost("Lucky", R"({"type": "Data.Boosts.MoneySoftRandomized", "duration": 10, "durations": [100]})");
  Boost("Gems", R"({"type": "Data.Boosts.MoneyHard", "amount": 7})");
  Boost("Double", R"({"type": "Data.Boosts.IncomeRate"})");
  Boost("Tokens",
        R"({"type": "Data.Boosts.BoostToken", "referenceBoost": "Data/Boosts/Double", "tokensCount": 2})");
  Boost("Site", R"({"type": "Data.Boosts.Building", "buildingName": "spire"})");
  Boost("Decor", R"({"type": "Data.Boosts.Decoration", "possibleIndexes": {"min": 0, "max": 5}})");
  Boost("Taps", R"({"type": "Data.Boosts.Upgrade", "upgradeType": 0, "upgradesCount": 2})");
  Boost("Bank", R"({"type": "Data.Boosts.Upgrade", "upgradeType": 1, "upgradesCount": 3})");
  Boost("Wheel", R"({"type": "Data.Boosts.Roulette", "prizes": [{"boost": "Data/Boosts/Gems"}]})");
  Data::Progress& p = Built();
  BoostsController* c = MakeBoosts();
  c->Init(&p);
  // Income has to be running before Lucky is activated, because that grant is a number of seconds
  // times the income per second.
  MakeIncome()->Init();
  std::vector<std::string> boosted;
  c->OnBoosted.AddListener([&](Data::Boosts::Boost* b) { boosted.push_back(b->name()); });

  // Starting from zero makes the balance equal to the grant. The expected 350 comes from duration
  // 10; the 100 in durations would have given 3500.
  p.SetMoney(Currency::Soft, 0);
  ASSERT_TRUE(c->Activate(Get("Lucky"), Pledge::Free));
  EXPECT_EQ(p.GetMoney(Currency::Soft), 350);  // ten seconds of 35
  // The asset's class is MoneySoftRandomized, yet the use is recorded under MoneySoft.
  EXPECT_EQ(Usage(BoostType::MoneySoft).GetCount(Pledge::Free), 1);

  const double hard = p.GetMoney(Currency::Hard);
  ASSERT_TRUE(c->Activate(Get("Gems"), Pledge::Ads));
  EXPECT_EQ(p.GetMoney(Currency::Hard), hard + 7);
  ASSERT_TRUE(c->Activate(Get("Tokens"), Pledge::Free));
  // The tokens go to the kind of the boost referred to, not to BoostToken.
  EXPECT_EQ(p.GetBoostTokens(BoostType::IncomeRate), 2);
  // Activating on the Hard pledge charges nothing: the hard balance checked further down is still
  // the starting amount plus 7.
  ASSERT_TRUE(c->Activate(Get("Site"), Pledge::Hard));
  EXPECT_TRUE(p.IsBuildingVacant("spire"));
  EXPECT_EQ(engine::PlayerPrefs::GetString("Building::Site::Name"), "spire");
  // No building has decoration places yet, so the choice is slot 0 of an owned building.
  ASSERT_TRUE(c->Activate(Get("Decor"), Pledge::Free));
  EXPECT_TRUE(p.IsDecorOwned("towerbase", 0));
  ASSERT_TRUE(c->Activate(Get("Taps"), Pledge::Free));
  ASSERT_TRUE(c->Activate(Get("Bank"), Pledge::Free));
  // Upgrade type 0 raises the soft increment by 2 levels and type 1 raises the bank time by 3,
  // each leaving the other alone.
  EXPECT_EQ(p.MoneySoftIncrementLevel(), 2);
  EXPECT_EQ(p.BankTimeLevel(), 3);
  ASSERT_TRUE(c->Activate(Get("Wheel"), Pledge::Free));  // its dialog grants the prize
  // Granting Gems here as well would have made it hard + 14.
  EXPECT_EQ(p.GetMoney(Currency::Hard), hard + 7);
  ASSERT_TRUE(c->Activate(Get("Double"), Pledge::Free));
  // Double is the one boost of the nine that lasts; the others took effect at once and left no
  // timed entry.
  EXPECT_EQ(p.TemporalBoosts().size(), 1u);
  // One event for each activation, in order. The wheel reports itself and not its prize.
  EXPECT_EQ(boosted, (std::vector<std::string>{"Lucky", "Gems", "Tokens", "Site", "Decor", "Taps", "Bank",
                                               "Wheel", "Double"}));
}

// A token is taken after the grant has worked, so a refused boost costs the player nothing.
TEST_F(BoostsControllerTest, TheTokenIsRedeemedOnlyWhenTheGrantSucceeds) {
  Boost("Double", R"({"type": "Data.Boosts.IncomeRate"})");
  Boost("Nothing", R"({"type": "Data.Boosts.BoostToken"})");
  Boost("Bad", R"({"type": "Data.Boosts.Upgrade", "upgradeType": 7})");
  Data::Progress& p = Model();
  BoostsController* c = MakeBoosts();
  c->Init(&p);
  // One token of each kind used below, so a token wrongly redeemed for any of the refused boosts
  // would show.
  p.AddBoostTokens(BoostType::IncomeRate, 1);
  p.AddBoostTokens(BoostType::BoostToken, 1);
  p.AddBoostTokens(BoostType::Upgrade, 1);
  int boosted = 0;
  c->OnBoosted.AddListener([&](Data::Boosts::Boost*) { boosted++; });

  ASSERT_TRUE(c->Activate(Get("Double"), Pledge::Token));
  EXPECT_EQ(p.GetBoostTokens(BoostType::IncomeRate), 0);
  EXPECT_EQ(p.TemporalBoosts().size(), 1u);
  EXPECT_EQ(boosted, 1);

  // What cannot be granted grants nothing, counts no use, keeps the token and raises nothing.
  Mystery* mystery = engine::DataAsset::Create<Mystery>();
  mystery->SetName("Mystery");
  // The type says whose tokens and uses are compared. A null boost has no type of its own, so its
  // case watches IncomeRate, which the successful activation has just changed.
  struct Case {
    Data::Boosts::Boost* boost;
    BoostType type;
    const char* error;
  };
  const Case cases[] = {
      {nullptr, BoostType::IncomeRate, "No boost activation is not implemented"},
      {mystery, BoostType::Upgrade, "Mystery activation is not implemented"},
      {Get("Bad"), BoostType::Upgrade, "Upgrade type 7 is not implemented"},
      {Get("Nothing"), BoostType::BoostToken, "refers to no boost"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.error);
    // Read afresh for every case, since two of them share the Upgrade kind and IncomeRate no
    // longer has its token.
    const int tokens = p.GetBoostTokens(k.type);
    const int uses = Usage(k.type).GetCount();
    EXPECT_FALSE(c->Activate(k.boost, Pledge::Token));
    EXPECT_EQ(LogCount(engine::LogLevel::Error, k.error), 1);
    EXPECT_EQ(p.GetBoostTokens(k.type), tokens);
    EXPECT_EQ(Usage(k.type).GetCount(), uses);
  }
  // Still the single event from Double.
  EXPECT_EQ(boosted, 1);
}

// A repeated Init is harmless and silent: it adds no second listener, which would handle each
// change twice, and logs neither a new announcement nor a complaint.
TEST_F(BoostsControllerTest, InitTwiceSubscribesOnceAndAnnouncesOnce) {
  Boost("Hour", R"({"type": "Data.Boosts.RemoveAds", "duration": 3600})");
  Data::Progress& p = Model();
  BoostsController* c = MakeBoosts();
  // Measured before Init, so listeners that are already there do not affect the result.
  const size_t before = p.OnTemporalBoostsChanged.ListenerCount();
  c->Init(&p);
  c->Init(&p);
  EXPECT_EQ(p.OnTemporalBoostsChanged.ListenerCount(), before + 1);
  EXPECT_EQ(LogCount(engine::LogLevel::Info, "Gameplay.BoostsController is initialized"), 1);
  EXPECT_EQ(LogCount("is initialized again"), 0);
  EXPECT_EQ(LogCount(engine::LogLevel::Info, "BoostsController instanced from resource."), 1);
  EXPECT_EQ(c->All().size(), 1u);
}

}  // namespace
