// The daily boost token on the synchronised clock of a loopback time server, in a time zone with summer
// time: the next due time by the local calendar, vacancy after each sync and only while the token's boost
// can be had for hard money, one token per day whatever the device clock does, and consuming by type.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "data/SyncTime.h"
#include "engine/io/Settings.h"
#include "engine/time/Clock.h"
#include "gameplay/BoostsController.h"
#include "gameplay/DailyBoostToken.h"
#include "tests/gameplay/IncomeWorld.h"

namespace {

using Common::Pledge;
using Data::BoostType;
using engine::DateTime;
using engine::DateTimeKind;
using Gameplay::BoostsController;
using Gameplay::DailyBoostToken;

// Central European time: UTC+1 in winter, UTC+2 from the last Sunday of March to the last of October.
class CentralEuropeanZone {
 public:
  CentralEuropeanZone() {
    if (const char* old = std::getenv("TZ")) saved_ = old, had_ = true;
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
  }
  ~CentralEuropeanZone() {
    if (had_)
      setenv("TZ", saved_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::string saved_;
  bool had_ = false;
};

double Utc(int y, int mo, int d, int h, int mi, int s = 0) {
  return DateTime(y, mo, d, h, mi, s, DateTimeKind::Utc).ToUnixSeconds();
}

TEST(DailyBoostTokenDueTime, TheNextDueTimeIsTheNextLocalMidnightOrAnHourAfterItWhenItIsClose) {
  CentralEuropeanZone zone;
  struct Case {
    const char* what;
    double collected;
    double due;
  };
  const Case cases[] = {
      {"10:00 in winter: the next midnight", Utc(2026, 1, 15, 9, 0), Utc(2026, 1, 15, 23, 0)},
      {"23:30: 01:00 of the following day", Utc(2026, 1, 15, 22, 30), Utc(2026, 1, 16, 0, 0)},
      {"23:00 sharp: midnight is an hour away, not less", Utc(2026, 1, 15, 22, 0), Utc(2026, 1, 15, 23, 0)},
      {"23:00:01: less than an hour", Utc(2026, 1, 15, 22, 0, 1), Utc(2026, 1, 16, 0, 0)},
      {"00:00:30 just after midnight: the coming one", Utc(2026, 1, 15, 23, 0, 30), Utc(2026, 1, 16, 23, 0)},
      {"10:00 in summer", Utc(2026, 7, 1, 8, 0), Utc(2026, 7, 1, 22, 0)},
      // The 29th of March has 23 hours and the 25th of October 25: each still ends at its midnight.
      {"00:30 on the short day", Utc(2026, 3, 28, 23, 30), Utc(2026, 3, 29, 22, 0)},
      {"00:30 on the long day", Utc(2026, 10, 24, 22, 30), Utc(2026, 10, 25, 23, 0)},
      {"23:30 before the short day", Utc(2026, 3, 28, 22, 30), Utc(2026, 3, 29, 0, 0)},
      {"New Year's Eve at 23:30", Utc(2026, 12, 31, 22, 30), Utc(2027, 1, 1, 0, 0)},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(DailyBoostToken::NextDueTime(c.collected), c.due) << c.what;
}

// The token's boost (a roulette) known to the boosts controller, and a time server that answers the device
// clock shifted by `serverAhead` seconds.
class DailyBoostTokenTest : public mvtest::IncomeWorld {
 protected:
  void SetUp() override {
    IncomeWorld::SetUp();
    Boost("Wheel", R"({"type": "Data.Boosts.Roulette"})");
    WriteAsset("Resources/Gameplay/DailyBoostToken.json",
               R"({"gameObject": {"name": "DailyBoostToken", "components": [
                   {"type": "Gameplay.DailyBoostToken", "tokenType": 2}]}})");
    server_.Get("/now", [this](const httplib::Request&, httplib::Response& res) {
      char text[32];
      std::snprintf(text, sizeof text, "%.3f", engine::Clock::UtcNow() + serverAhead.load());
      res.set_content(text, "text/plain");
    });
    server_.Start();
    engine::Settings::Set("TimeServerUrl", server_.Url("/now"));
    Data::SyncTime::OnSync.AddListener([this](DateTime) { ++syncs; });
  }

  // Device and server at that UTC instant, the progress loaded, boosts and token started; not synced yet.
  DailyBoostToken* Start(double utc) {
    engine::Clock::SetUtcNow(utc);
    Model();
    BoostsController* boosts = MakeBoosts();
    boosts->Init(&Model());
    token = DailyBoostToken::Instance();
    token->OnTokenVacant.AddListener([this](BoostType type, bool vacant) {
      reports.push_back({type, vacant});
    });
    token->Init();
    return token;
  }
  // Waits for the next successful sync of the loop (15 s of game time after a success, in half seconds).
  void Resync() {
    const int before = syncs;
    if (before == 0) Data::SyncTime::Init();
    ASSERT_TRUE(PumpUntil([&] { return syncs > before; }, 20, before == 0 ? 0.f : 0.5f));
  }
  // Both clocks jump to that instant; the sync that follows sees it.
  void JumpTo(double utc) {
    engine::Clock::SetUtcNow(utc);
    Resync();
  }
  BoostsController::UsageInfo& Usage() {
    BoostsController::UsageInfo* usage = nullptr;
    EXPECT_TRUE(BoostsController::Instance()->TryGet(BoostType::Roulette, usage));
    return *usage;
  }
  int Tokens() { return Model().GetBoostTokens(BoostType::Roulette); }
  bool Vacant() { return token->VacantToken() == BoostType::Roulette; }

  struct Report {
    BoostType type;
    bool vacant;
    bool operator==(const Report&) const = default;
  };
  CentralEuropeanZone zone;
  mvtest::LoopbackServer server_;
  std::atomic<double> serverAhead{0};
  int syncs = 0;
  DailyBoostToken* token = nullptr;
  std::vector<Report> reports;
};

TEST_F(DailyBoostTokenTest, ATokenWaitsAfterTheFirstSyncAndCollectingItAt2330MakesTheNextOneDueAt0100) {
  Start(Utc(2026, 1, 15, 22, 30));  // 23:30 local
  EXPECT_FALSE(token->VacantToken()) << "no token before the clock has synced";
  Resync();
  ASSERT_TRUE(Vacant());
  EXPECT_EQ(reports, (std::vector<Report>{{BoostType::Roulette, true}}));

  token->ConsumeVacant(BoostType::MoneySoft, false);  // another type: nothing
  EXPECT_TRUE(Vacant());
  EXPECT_EQ(Tokens(), 0);

  token->ConsumeVacant(BoostType::Roulette, false);
  EXPECT_EQ(Tokens(), 1);
  EXPECT_FALSE(token->VacantToken());
  EXPECT_NEAR(Model().DailyBoostNextTime(), Utc(2026, 1, 16, 0, 0), 1);  // 01:00 local
  EXPECT_EQ(reports.back(), (Report{BoostType::Roulette, false}));
  token->ConsumeVacant(BoostType::Roulette, true);  // forced, but nothing is vacant
  EXPECT_EQ(Tokens(), 1);

  JumpTo(Utc(2026, 1, 15, 23, 58));  // 00:58 local
  EXPECT_FALSE(token->VacantToken());
  JumpTo(Utc(2026, 1, 16, 0, 0, 5));
  EXPECT_TRUE(Vacant());
  EXPECT_EQ(reports.size(), 3u);
}

TEST_F(DailyBoostTokenTest, ForcingConsumesTheVacantTokenOfAnotherType) {
  Start(Utc(2026, 1, 15, 9, 0));
  Resync();
  ASSERT_TRUE(Vacant());
  token->ConsumeVacant(BoostType::MoneySoft, true);
  EXPECT_EQ(Tokens(), 1) << "the vacant token's own type is added";
  EXPECT_EQ(Model().GetBoostTokens(BoostType::MoneySoft), 0);
  EXPECT_FALSE(token->VacantToken());
}

TEST_F(DailyBoostTokenTest, WithoutHardMoneyForItsBoostTheTokenStaysHiddenUntilHardComesBack) {
  Start(Utc(2026, 1, 15, 9, 0));
  // The tutorial hides a boost by moving its hard-money time into the far future.
  Usage().SetUsageTime(Pledge::Hard, INT_MAX);
  BoostsController::Instance()->CheckActivatables();
  Resync();
  EXPECT_FALSE(token->IsBoostAvailable());
  EXPECT_FALSE(token->VacantToken()) << "due since 1970, but the boost cannot be had for hard money";
  JumpTo(Utc(2026, 1, 16, 9, 0));
  EXPECT_FALSE(token->VacantToken());

  Usage().SetUsageTime(Pledge::Hard, 0);
  BoostsController::Instance()->CheckActivatables();
  EXPECT_TRUE(Vacant()) << "at once, without waiting for a sync";

  Usage().SetUsageTime(Pledge::Hard, INT_MAX);
  BoostsController::Instance()->CheckActivatables();
  EXPECT_FALSE(token->VacantToken()) << "hidden again";
  EXPECT_EQ(reports, (std::vector<Report>{{BoostType::Roulette, true}, {BoostType::Roulette, false}}));
  EXPECT_EQ(Tokens(), 0);
}

TEST_F(DailyBoostTokenTest, OneTokenADayWhateverTheDeviceClockDoes) {
  Start(Utc(2026, 1, 15, 9, 0));  // 10:00 local
  Resync();
  token->ConsumeVacant(BoostType::Roulette, false);
  ASSERT_EQ(Tokens(), 1);
  const double due = Utc(2026, 1, 15, 23, 0);
  ASSERT_NEAR(Model().DailyBoostNextTime(), due, 1);

  // The device clock alone set a day ahead: the server's time still counts at the next sync.
  serverAhead = -86400;
  engine::Clock::SetUtcNow(engine::Clock::UtcNow() + 86400);
  Resync();
  EXPECT_FALSE(token->VacantToken());
  EXPECT_LT(Data::SyncTime::SyncedTime(), due);

  // Both clocks back by a day (yesterday evening): still nothing, and the due time stays.
  serverAhead = 0;
  JumpTo(Utc(2026, 1, 14, 21, 0));
  EXPECT_FALSE(token->VacantToken());
  EXPECT_NEAR(Model().DailyBoostNextTime(), due, 1);

  // Midnight passes while the game runs: one token, and collecting it makes the next one due tomorrow.
  JumpTo(due - 40);
  EXPECT_FALSE(token->VacantToken());
  for (int i = 0; i < 4 && !token->VacantToken(); ++i) Resync();
  ASSERT_TRUE(Vacant());
  EXPECT_GE(Data::SyncTime::SyncedTime(), due);
  token->ConsumeVacant(BoostType::Roulette, false);
  token->ConsumeVacant(BoostType::Roulette, false);
  EXPECT_EQ(Tokens(), 2);
  EXPECT_NEAR(Model().DailyBoostNextTime(), Utc(2026, 1, 16, 23, 0), 1);
  JumpTo(Utc(2026, 1, 15, 23, 30));
  EXPECT_FALSE(token->VacantToken());
  EXPECT_EQ(std::count(reports.begin(), reports.end(), Report{BoostType::Roulette, true}), 2);
}

}  // namespace
