// Damaged and hostile slot files on a real data folder: the game starts on the backup (or a new slot when
// there is none), keeps saving, and never reads past a buffer; the bracket test agrees with the reader.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "data/LocalMediator.h"
#include "engine/io/Json.h"
#include "tests/data/ProgressFixture.h"

using Common::Currency;
using Data::Progress;
using LocalMediator = Data::Progress::Distributor::LocalMediator;
using namespace std::string_literals;

namespace {

constexpr const char* kBom = "\xEF\xBB\xBF";

struct HostileSlot {
  const char* name;
  std::string text;
  double soft;  // what the wallet reads once loaded; the backup's 40 when the file is refused
};

// The slot file a fuzzer or a damaged disk leaves, made here in each kind.
const HostileSlot kSlots[] = {
    {"NaNGluedToAnExponent", R"({"money":[NaNE-25,4.0],"level":3,"pad":"xxxxxxxxxxxxxxxxxxx"})", 40},
    {"InfinityGluedToLetters", R"({"money":[InfinityEEEE,4.0]})", 40},
    {"AMillionBrackets", R"({"money":)" + std::string(1'000'000, '['), 40},
    {"AMillionBalancedBrackets", R"({"money":)" + std::string(100'000, '[') + std::string(100'000, ']') + "}",
     40},
    {"ANulAndTrailingBytes", "{\"money\":[50.0,5.0]}\0{\"money\":[1"s, 40},
    {"ANulPadding", "{\"money\":[50.0,5.0]}\0\0\0\0"s, 40},
    {"TooBigForADouble", R"({"money":[1e999,5.0]})", 40},
    // Sound, though hard on a number converter: read exactly, no backup needed.
    {"TwoHundredDigitsAndAnExponentNearMinus500", "{\"money\":[2" + std::string(199, '0') + "e-500,5.0]}",
     2e-301},
};

class HostileSlotTest : public mvtest::ProgressWorld,
                        public ::testing::WithParamInterface<std::tuple<HostileSlot, bool>> {
 protected:
  void WriteData(const std::string& file, const std::string& text) {
    std::ofstream(dataDir / file, std::ios::binary) << text;
  }
  std::string ReadData(const std::string& file) {
    std::ifstream in(dataDir / file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_P(HostileSlotTest, TheGameStartsOnTheBackupOrANewSlotAndKeepsSaving) {
  const auto& [slot, withBackup] = GetParam();
  WriteData("global.slot", kBom + slot.text);
  if (withBackup) WriteData("global.backup", std::string(kBom) + R"({"money":[40.0,4.0]})");

  Progress& p = Model();
  const bool refused = slot.soft == 40;
  const double expected = refused && !withBackup ? 1000 : slot.soft;  // a new slot's starting wallet
  EXPECT_EQ(p.GetMoney(Currency::Soft), expected);
  if (refused) {
    EXPECT_EQ(LogCount(engine::LogLevel::Warning, "global.slot is "), 1);
  }

  // It keeps running: the next change is saved as a sound document that loads again.
  p.AddMoney(Currency::Soft, 2);
  Frames(61);
  const std::string saved = ReadData("global.slot");
  engine::JsonDocument doc;
  ASSERT_TRUE(engine::Json::Parse(saved, doc)) << saved.substr(0, 200);
  EXPECT_TRUE(LocalMediator::IsJsonAlike(engine::Json::StripBom(saved)));
  EXPECT_EQ(doc["money"][0].GetDouble(), expected + 2);
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostileSlotTest,
                         ::testing::Combine(::testing::ValuesIn(kSlots), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "WithBackup" : "Alone");
                         });

// The bracket test lets through every document the reader takes, and refuses the NUL bytes, trailing
// bytes and depth the reader refuses, so a sound slot never yields to an older backup.
TEST(BracketTestTest, AgreesWithTheReaderOnNulTrailingBytesAndDepth) {
  struct Case {
    std::string text;
    bool alike;
  };
  const auto nested = [](int depth) {
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
  };
  const Case cases[] = {
      {R"({"a":[1,{"b":"]\"["}]})", true},
      {"{\"a\":1}\r\n \t", true},
      {nested(engine::Json::MaxDepth), true},
      {nested(engine::Json::MaxDepth + 1), false},
      {"{\"a\":1}\0"s, false},
      {"{\"a\":1}\0\0\0"s, false},
      {"{\"a\":\"x\0y\"}"s, false},
      {"{\"a\":1}\0{\"a\":2}"s, false},
      {R"({"a":1} {"a":2})", false},
      {R"({"a":1}x)", false},
      {"{\"a\":1}\v", false},
  };
  for (const Case& c : cases) {
    engine::JsonDocument doc;
    const bool read = engine::Json::Parse(c.text, doc);
    EXPECT_EQ(LocalMediator::IsJsonAlike(c.text), c.alike) << c.text;
    EXPECT_EQ(read, c.alike) << c.text;
  }
}

}  // namespace
