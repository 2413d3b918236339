// The balance table as fetched: any tab-separated body is split and handed to the balance, which keeps
// what it can read and logs the rest; then every price, threshold and rate it holds is asked for.
#include <string>

#include "data/Balance.h"
#include "data/RemoteTable.h"
#include "fuzz/FuzzWorld.h"

namespace {

// Reaches the balance's table hook as a successful fetch would.
struct Fetched : Data::Balance {
  static void Deliver(Data::Balance& balance, const Common::RemoteTable::Rows& rows) {
    (balance.*&Fetched::OnData)(rows);
  }
};

mvfuzz::FuzzWorld& World() {
  static mvfuzz::FuzzWorld world;
  static const bool ready = [] {
    world.WriteCatalogue();
    return true;
  }();
  (void)ready;
  return world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World().Restart();  // each input meets the built-in rows, not what the last one left
  Data::Balance* balance = Data::Balance::Instance();
  if (!balance) mvfuzz::Fail("no balance asset");
  Fetched::Deliver(*balance, Common::RemoteTable::Split(mvfuzz::Text(data, size)));

  double sink = balance->MoneySoftInitial() + balance->MoneyHardInitial() + balance->BankRate();
  for (int i = -1; i < 4; ++i) {
    sink += balance->GetBuildingProgressThreshold(i) + balance->GetBuildingIncomeRate(i);
    sink +=
        balance->BankTime().GetValue(i) + balance->ComplexityRate().At(i) + balance->ComplexityRate().Sum(i);
    sink += balance->MoneyHardNextBuilding().At(i) + balance->MoneyHardActiveIncome().Sum(i);
  }
  for (const Data::Balance::BuildingBalance& building : balance->Buildings()) {
    sink += building.StartBonusSoft() + building.SpecialDecorHardPrice() +
            building.MoneySoftIncrement().GetValue(1);
    for (const Data::Balance::ElementBalance& element : building.Elements())
      sink += element.Profit() + element.GetPrice(0) + element.GetPrice(3, 5);
    (void)balance->operator[](building.Name());
  }
  (void)balance->operator[]("no such building");
  volatile double keep = sink;  // the arithmetic runs, under the sanitizers, whatever it gives
  (void)keep;
  return 0;
}
