// Online, tap and offline income over deterministic frames: the factors of running boosts, the time away
// with its ignore window and bank cap, damaged stamps and clock jumps, balance values that are no numbers,
// and coming back to the game with and without a synchronised clock.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/io/Application.h"
#include "tests/gameplay/IncomeWorld.h"

namespace {

using Common::Currency;
using Data::SyncTime;
using Gameplay::IncomeController;
using Gameplay::Rate;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class IncomeControllerTest : public mvtest::IncomeWorld {
 protected:
  // Leaves and comes back as a phone does: pause and focus loss, then focus and resume.
  void GoAwayAndBack() {
    engine::Application::SetPaused(true);
    engine::Application::SetFocused(false);
    engine::Application::SetFocused(true);
    engine::Application::SetPaused(false);
  }
  const Data::Boosts::TemporalBoost* Timed(const std::string& name) {
    Data::Boosts::TemporalBoost* boost = nullptr;
    EXPECT_TRUE(Gameplay::BoostsController::Instance()->TryGet(name, boost)) << name;
    return boost;
  }
};

TEST_F(IncomeControllerTest, TwoIncomeRateBoostsPaySixTimesOnlineAndPerTapButNotOffline) {
  Boost("Double", R"({"type": "Data.Boosts.IncomeRate", "rate": 2, "duration": 600})");
  Boost("TripleForever", R"({"type": "Data.Boosts.IncomeRate", "rate": 3, "duration": Infinity})");
  Data::Progress& p = Built();
  MakeBoosts()->Init(&p);
  IncomeController* income = MakeIncome();
  income->Init();
  EXPECT_EQ(income->GetIncomeForDuration(1, Rate::None), 35);

  p.AddBoost(Timed("Double"));
  p.AddBoost(Timed("TripleForever"));
  EXPECT_EQ(income->BonusRate(), 6);
  EXPECT_EQ(LogCount("IncomeController.bonusRate bonusRate 2->6 bonusOfflineDuration 0->0 using 2 boosts"),
            1);
  EXPECT_EQ(income->GetIncomeForDuration(1, Rate::Bonus), 210);
  EXPECT_EQ(income->GetIncomeForDuration(1, Rate::Offline), 17.5);
  EXPECT_EQ(income->GetIncomeForDuration(2, Rate::Bonus | Rate::Offline), 210);

  int ticks = 0;
  income->OnOnlineIncome.AddListener([&] { ticks++; });
  Frames(5, 1.f);
  EXPECT_GE(ticks, 4);
  EXPECT_EQ(p.GetMoney(Currency::Soft), 210.0 * ticks);

  p.SetMoney(Currency::Soft, 0);
  EXPECT_EQ(income->ApplyIncrementIncome(2), 60);  // 5 a tap × 6 × the combo's 2
  EXPECT_EQ(p.GetMoney(Currency::Soft), 60);

  // Two hours away with a one-hour bank: 3600 s at half rate, whatever the running boosts.
  p.SetOfflineIncomeStartTime(SyncTime::SyncedTime() - 7200);
  GoAwayAndBack();
  EXPECT_EQ(income->OfflineIncome().Duration, 3600);
  EXPECT_EQ(income->OfflineIncome().Amount, 35 * 0.5 * 3600);
}

TEST_F(IncomeControllerTest, TimeAwayBelowTheIgnoreWindowPaysNothingAndTheBankCapsTheRest) {
  Boost("Bank1h", R"({"type": "Data.Boosts.OfflineIncome", "duration": 86400, "addDuration": 3600})");
  Data::Progress& p = Built();
  MakeBoosts()->Init(&p);
  IncomeController* income = MakeIncome();
  income->Init();
  std::vector<IncomeController::OfflineIncomeInfo> raised;
  income->OnOfflineIncomeChanged.AddListener(
      [&](IncomeController::OfflineIncomeInfo i) { raised.push_back(i); });

  // 45 s: nothing, marked received at once, and the time away starts anew.
  const double now = SyncTime::SyncedTime();
  p.SetOfflineIncomeStartTime(now - 45);
  GoAwayAndBack();
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(raised[0].Amount, 0);
  EXPECT_EQ(raised[0].Duration, 0);
  EXPECT_TRUE(raised[0].IsVerified);
  EXPECT_FALSE(raised[0].IsAny());
  EXPECT_EQ(p.OfflineIncomeStartTime(), now);

  // Two hours with the one-hour bank and a running boost of 3600 s more: 7200 s.
  p.AddBoost(Timed("Bank1h"));
  EXPECT_EQ(income->BonusOfflineDuration(), 3600);
  EXPECT_EQ(income->FullOfflineTime(), 7200);
  p.SetOfflineIncomeStartTime(now - 7300);
  GoAwayAndBack();
  ASSERT_EQ(raised.size(), 2u);
  EXPECT_EQ(raised[1].Duration, 7200);
  EXPECT_EQ(raised[1].Amount, 35 * 0.5 * 7200);
  EXPECT_TRUE(raised[1].IsAny());
  EXPECT_FALSE(raised[1].IsVerified);
  EXPECT_EQ(LogCount(engine::LogLevel::Info, "Offline income is (126K / 120m [False])"), 1);
  // While it is pending the stamp stays where it was.
  EXPECT_EQ(p.OfflineIncomeStartTime(), now - 7300);

  income->MarkOfflineIncomeReceived();
  EXPECT_EQ(raised.back().Amount, 0);
  EXPECT_EQ(p.OfflineIncomeStartTime(), raised[1].CalculationTime);
}

TEST_F(IncomeControllerTest, DamagedStampsAndClockJumpsNeverPayBelowZeroAboveTheCapOrNaN) {
  Data::Progress& p = Built();
  IncomeController* income = MakeIncome();
  income->Init();
  const double capAmount = 35 * 0.5 * 3600;
  struct Case {
    const char* what;
    double startFromNow;  // the stored start time minus now
    bool damaged;
    double duration;
  };
  const Case cases[] = {
      {"NaN", kNaN, true, 0},
      {"+infinity", kInf, true, 0},
      {"-infinity", -kInf, true, 0},
      {"device clock went back an hour", 3600, false, 0},
      {"device clock went ten years on", -10 * 365.25 * 86400, false, 3600},
      {"new player", 2147483647.0 - SyncTime::SyncedTime(), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Log::ClearCaptured();
    p.SetOfflineIncomeStartTime(SyncTime::SyncedTime() + c.startFromNow);
    GoAwayAndBack();
    const IncomeController::OfflineIncomeInfo& info = income->OfflineIncome();
    EXPECT_TRUE(std::isfinite(info.Amount) && info.Amount >= 0 && info.Amount <= capAmount);
    EXPECT_EQ(info.Duration, c.duration);
    EXPECT_EQ(LogCount(engine::LogLevel::Error, "is not a time; nothing is paid"), c.damaged ? 1 : 0);
    EXPECT_TRUE(std::isfinite(p.OfflineIncomeStartTime()));  // stamped anew when nothing was paid
    income->MarkOfflineIncomeReceived();
  }
}

TEST_F(IncomeControllerTest, ComingBackStartsOneSessionAndOneClockListenerAlsoAfterAReload) {
  Data::Progress& p = Built();
  p.SetOfflineIncomeStartTime(SyncTime::SyncedTime() - 7200);
  IncomeController* income = MakeIncome();
  income->Init();
  EXPECT_EQ(LogCount("Offline income is "), 1);
  EXPECT_TRUE(income->OfflineIncome().IsAny());
  EXPECT_EQ(SyncTime::OnSync.ListenerCount(), 1u);  // an unverified offer: recomputed at the next sync

  GoAwayAndBack();
  GoAwayAndBack();
  EXPECT_EQ(LogCount("Offline income is "), 3);
  EXPECT_EQ(SyncTime::OnSync.ListenerCount(), 1u);
  // One routine pays: 35 a second, not twice that.
  int ticks = 0;
  income->OnOnlineIncome.AddListener([&] { ticks++; });
  p.SetMoney(Currency::Soft, 0);
  Frames(6, 1.f);
  EXPECT_GE(ticks, 5);
  EXPECT_LE(ticks, 6);
  EXPECT_EQ(p.GetMoney(Currency::Soft), 35.0 * ticks);

  // The scene reloads: the old controller and its listener go, the new one subscribes once.
  engine::DestroyImmediate(income->gameObject());
  EXPECT_EQ(SyncTime::OnSync.ListenerCount(), 0u);
  income = MakeIncome();
  income->Init();
  EXPECT_EQ(SyncTime::OnSync.ListenerCount(), 1u);

  // The next sync replaces the offer with a verified one, once.
  const int before = LogCount("Offline income is ");
  Sync();
  EXPECT_EQ(LogCount("Offline income is "), before + 1);
  EXPECT_TRUE(income->OfflineIncome().IsVerified);
  EXPECT_TRUE(income->OfflineIncome().IsAny());
  EXPECT_EQ(SyncTime::OnSync.ListenerCount(), 0u);

  // Collected on a synced clock, the ticks stamp the time away again.
  income->MarkOfflineIncomeReceived();
  p.SetOfflineIncomeStartTime(0);
  Frames(2, 1.f);
  EXPECT_NEAR(p.OfflineIncomeStartTime(), SyncTime::SyncedTime(), 1.5);
}

TEST_F(IncomeControllerTest, AfterAnAdvertAReturnWithinNinetySecondsPaysNothingFor145Seconds) {
  Data::Progress& p = Built();
  IncomeController* income = MakeIncome();
  income->Init();
  income->StartOfflineIgnoreCooldown();
  EXPECT_EQ(income->OfflineIgnoreDuration(), 90);
  p.SetOfflineIncomeStartTime(SyncTime::SyncedTime() - 80);
  GoAwayAndBack();
  EXPECT_EQ(income->OfflineIncome().Duration, 0);

  Frames(145, 1.f);
  EXPECT_EQ(income->OfflineIgnoreDuration(), 90);
  Frames(1, 1.f);
  EXPECT_EQ(income->OfflineIgnoreDuration(), 60);
  p.SetOfflineIncomeStartTime(SyncTime::SyncedTime() - 80);
  GoAwayAndBack();
  EXPECT_EQ(income->OfflineIncome().Duration, 80);
  EXPECT_EQ(income->OfflineIncome().Amount, 35 * 0.5 * 80);
}

class IncomeWithBrokenBalanceTest : public mvtest::IncomeWorld {
 protected:
  void SetUp() override {
    IncomeWorld::SetUp();
    WriteAsset("Resources/Data/Balance.json", R"({"type": "Data.Balance", "moneySoftInitial": 1000,
      "bankRate": Infinity,
      "bankTime": {"value": {"Base": 3600, "Rate": 1, "Delta": 0}, "upgradesCount": 10},
      "buildings": [{"name": "towerbase",
        "moneySoftIncrement": {"value": {"Base": NaN, "Rate": 1, "Delta": 0}, "upgradesCount": 10},
        "elements": [{"element": "Data/Elements/Stone", "price": {"Base": 1, "Rate": 1, "Delta": 0}, "profit": NaN}]}]})");
  }
};

TEST_F(IncomeWithBrokenBalanceTest, BalanceValuesThatAreNoNumbersPayNothingAndNeverPutNaNIntoTheMoney) {
  Data::Progress& p = Built();
  p.SetMoney(Currency::Soft, 500);
  p.SetOfflineIncomeStartTime(SyncTime::SyncedTime() - 7200);
  IncomeController* income = MakeIncome();
  income->Init();
  Frames(5, 1.f);
  EXPECT_EQ(income->ApplyIncrementIncome(1), 0);
  EXPECT_EQ(income->OfflineIncome().Amount, 0);
  EXPECT_EQ(p.GetMoney(Currency::Soft), 500);
  EXPECT_GE(LogCount(engine::LogLevel::Error, "IncomeController: the "), 1);
  EXPECT_LE(LogCount(engine::LogLevel::Error, "IncomeController: the "), 3);  // not once a tick
}

}  // namespace
