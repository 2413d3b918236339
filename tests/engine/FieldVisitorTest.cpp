// Reading fields from documents: a member that does not fit its field (wrong kind, outside the field's
// range, non-finite where only finite values mean anything) is logged, counted and leaves the default.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "tests/support/World.h"

using namespace engine;

namespace {
enum class Kind : uint8_t { A = 0, B = 1 };

struct Record {
  int i = -7;
  int32_t i32 = -7;
  uint8_t u8 = 7;
  int64_t i64 = -7;
  uint32_t u32 = 7;
  float f = -7;
  double d = -7;
  Kind kind = Kind::B;
  Vector3 position{1, 2, 3};
  Color color{0.5f, 0.5f, 0.5f, 1};
  std::string text = "default";
  std::vector<int> list{7};
  void Fields(FieldVisitor& v) {
    v("i", i)("i32", i32)("u8", u8)("i64", i64)("u32", u32)("f", f)("d", d)("kind", kind);
    v("position", position)("color", color)("text", text)("list", list);
  }
};

class FieldVisitorTest : public mvtest::WorldTest {
 protected:
  // Reads `member` into a default record; returns how many members did not parse.
  int Read(const std::string& member, Record& r) {
    JsonDocument doc;
    EXPECT_TRUE(Json::Parse("{" + member + "}", doc)) << member;
    FieldVisitor v(FieldVisitor::Mode::Read, doc, doc.GetAllocator(), nullptr);
    r.Fields(v);
    return v.rejected();
  }
};
}  // namespace

TEST_F(FieldVisitorTest, NumbersOutsideTheirFieldKeepTheDefault) {
  struct Case {
    const char* member;
    bool parses;
  };
  const Case cases[] = {
      {R"("i": 2147483647)", true},
      {R"("i": 1e300)", false},
      {R"("i": -2147483649)", false},
      {R"("i": 2.0)", true},  // a whole number however written
      {R"("i": 2.5)", false},
      {R"("i": NaN)", false},
      {R"("i32": 4294967297)", false},
      {R"("u8": 256)", false},
      {R"("u8": -1)", false},
      {R"("u8": 255)", true},
      {R"("i64": 9223372036854775807)", true},
      {R"("i64": 9223372036854775808)", false},
      {R"("i64": 9.3e18)", false},
      {R"("u32": -1)", false},
      {R"("u32": 4294967295)", true},
      {R"("f": 1e300)", false},
      {R"("f": Infinity)", true},  // non-finite numbers are values of a float field (saved data has them)
      {R"("d": 1e300)", true},
      {R"("d": NaN)", true},
      {R"("kind": 300)", false},  // outside the enum's underlying type
      {R"("kind": 0)", true},
      {R"("position": [1, NaN, 3])", false},  // a vector means something only when finite
      {R"("position": [1, 1e39, 3])", false},
      {R"("position": [4, 5, 6])", true},
      {R"("color": [Infinity, 0, 0, 1])", false},
      {R"("i": null)", true},  // as if missing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    Record r;
    Log::ClearCaptured();
    EXPECT_EQ(Read(c.member, r), c.parses ? 0 : 1);
    EXPECT_EQ(LogCount(LogLevel::Warning, "the default is kept"), c.parses ? 0 : 1);
    if (!c.parses) {
      Record defaults;
      EXPECT_EQ(r.i, defaults.i);
      EXPECT_EQ(r.i32, defaults.i32);
      EXPECT_EQ(r.u8, defaults.u8);
      EXPECT_EQ(r.i64, defaults.i64);
      EXPECT_EQ(r.u32, defaults.u32);
      EXPECT_EQ(r.f, defaults.f);
      EXPECT_EQ(r.kind, defaults.kind);
      EXPECT_EQ(r.position, defaults.position);
      EXPECT_EQ(r.color.r, defaults.color.r);
    }
  }
  Record r;
  Read(R"("i": 2.0, "u8": 255, "i64": 9223372036854775807, "f": Infinity, "position": [4, 5, 6])", r);
  EXPECT_EQ(r.i, 2);
  EXPECT_EQ(r.u8, 255);
  EXPECT_EQ(r.i64, std::numeric_limits<int64_t>::max());
  EXPECT_TRUE(std::isinf(r.f));
  EXPECT_EQ(r.position, Vector3(4, 5, 6));
}

TEST_F(FieldVisitorTest, MembersOfTheWrongKindAreCountedWithTheFieldNamed) {
  Record r;
  EXPECT_EQ(Read(R"("text": 5, "list": {"a": 1}, "i": "12", "kind": true, "d": 4)", r), 4);
  EXPECT_EQ(r.text, "default");
  EXPECT_EQ(r.list, std::vector<int>{7});
  EXPECT_EQ(r.i, -7);
  EXPECT_EQ(r.d, 4);
  EXPECT_EQ(LogCount(LogLevel::Warning, "Field \"list\": a list"), 0);
  EXPECT_EQ(LogCount(LogLevel::Warning, "Field \"list\": a record is not a list; the default is kept"), 1);
  EXPECT_EQ(LogCount(LogLevel::Warning, "Field \"text\": 5 is not a text"), 1);
  // Inside a list each element stands alone; the bad ones are counted.
  Record listed;
  EXPECT_EQ(Read(R"("list": [1, "two", 3e20, 4])", listed), 2);
  EXPECT_EQ(listed.list, (std::vector<int>{1, 0, 0, 4}));
}

namespace {
// Names of every length the lookup compares differently (bytes, one or two half words, one, two or more
// words), each field numbered by its declaration.
struct Names {
  int values[9] = {};
  void Fields(FieldVisitor& v) {
    v("a", values[0])("abc", values[1])("abcd", values[2])("abcdefg", values[3])("abcdefgh", values[4]);
    v("abcdefghi", values[5])("abcdefghijklmnop", values[6])("abcdefghijklmnopq", values[7]);
    v("abcdefghijklmnopqrstuvwxyz", values[8]);
  }
};
}  // namespace

// A field takes the first member of exactly its name, wherever it stands; a name that differs in any one
// byte, or by a byte more or less, is another member.
TEST_F(FieldVisitorTest, EachFieldTakesTheFirstMemberOfExactlyItsName) {
  struct Case {
    const char* members;
    std::vector<int> values;
  };
  const Case cases[] = {
      {R"("abcdefghijklmnopqrstuvwxyz":9,"abcdefghijklmnopq":8,"abcdefghijklmnop":7,"abcdefghi":6,)"
       R"("abcdefgh":5,"abcdefg":4,"abcd":3,"abc":2,"a":1)",
       {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {R"("abc":1,"abc":2,"a":3,"abc":4)", {3, 1, 0, 0, 0, 0, 0, 0, 0}},
      {R"("abcdefghijklmnopq":1,"x":0,"abcdefghijklmnopq":2)", {0, 0, 0, 0, 0, 0, 0, 1, 0}},
      {R"("b":1,"abd":1,"xbcd":1,"abcdefG":1,"abcdefgH":1,"Abcdefghi":1,"abcdefghiJklmnop":1)", {}},
      {R"("abcdefghijklmnoP":1,"abcdefghijklmnopQ":1,"abcdefghijklmnopqrstuvwxyZ":1,"abcdefghijkl":1,)"
       R"("abcdefghijklMnopqrstuvwxyz":1)",
       {}},
      {R"("ab":1,"abcde":1,"abcdefghij":1,"abcdefghijklmno":1,"abcdefghijklmnopqr":1,"a\u0000":1)", {}},
      {R"("":1,"A":1,"abc ":1,"ABCD":1)", {}},
  };
  for (const Case& c : cases) {
    JsonDocument doc;
    ASSERT_TRUE(Json::Parse(std::string("{") + c.members + "}", doc)) << c.members;
    Names n;
    FieldVisitor v(FieldVisitor::Mode::Read, doc, doc.GetAllocator(), nullptr);
    n.Fields(v);
    std::vector<int> expected = c.values;
    expected.resize(9, 0);
    EXPECT_EQ(std::vector<int>(std::begin(n.values), std::end(n.values)), expected) << c.members;
    EXPECT_EQ(v.rejected(), 0);
  }
}

namespace {

// Every kind of field a record can declare, with values a writer gets wrong most easily.
struct Inner {
  std::string name = "inner \"one\"";
  std::vector<double> values{-0.0, 1e-7};
  void Fields(FieldVisitor& v) { v("name", name)("values", values); }
};

struct EveryKind {
  bool flag = true;
  Kind kind = Kind::B;
  int i = std::numeric_limits<int>::min();
  int64_t i64 = std::numeric_limits<int64_t>::min();
  int64_t i64Max = std::numeric_limits<int64_t>::max();
  uint64_t u64 = std::numeric_limits<uint64_t>::max();
  uint8_t u8 = 255;
  float f = 0.1f;
  std::vector<double> doubles{std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              5e-324,
                              1e300,
                              123456789012345678.0,
                              0.1 + 0.2,
                              -0.0,
                              1e21,
                              1e22};
  std::string text = "tab\t\"q\"\\ \x01\x7f caf\xC3\xA9 \xF0\x9F\x98\x80";
  std::string empty;
  Vector2 v2{0.5f, -1.25f};
  Vector3 v3{1e-8f, 3.4e38f, -0.0f};
  Vector4 v4{1, 2, 3, 4};
  Quaternion q{0, 0.70710678f, 0, 0.70710678f};
  Rect rect{-1, 2, 3.5f, 4};
  Color color{0.2f, 0.4f, 0.6f, 1};
  Vector2Int v2i{-2147483647 - 1, 2147483647};
  Vector3Int v3i{1, -2, 3};
  Bounds bounds{Vector3{1, 2, 3}, Vector3{4, 5, 6}};
  Ref<Object> ref;
  std::vector<std::vector<int>> nested{{}, {1, 2}, {}};
  std::vector<std::string> noTexts;
  std::map<std::string, double> many;
  std::map<std::string, int> noneMapped;
  Inner inner;
  std::vector<Inner> inners{Inner{}, Inner{"", {}}};
  void Fields(FieldVisitor& v) {
    v("flag", flag)("kind", kind)("i", i)("i64", i64)("i64Max", i64Max)("u64", u64)("u8", u8)("f", f);
    v("doubles", doubles)("text", text)("empty", empty)("v2", v2)("v3", v3)("v4", v4)("q", q)("rect", rect);
    v("color", color)("v2i", v2i)("v3i", v3i)("bounds", bounds)("ref", ref)("nested", nested);
    v("noTexts", noTexts)("many", many)("noneMapped", noneMapped)("inner", inner)("inners", inners);
    v("i", i);  // a name declared twice is written twice, in both forms
  }
};

// Saved records are written straight to text; the document form stays for scenes and clones. Both must
// give the same bytes for every field kind, in both layouts.
TEST(FieldVisitorTextTest, RecordsWrittenAsTextMatchTheirDocumentToTheByte) {
  EveryKind record;
  for (int k = 0; k < 120; ++k) record.many["key " + std::to_string(k)] = k * 0.37;
  for (bool pretty : {false, true}) {
    JsonDocument doc;
    FieldVisitor dom(FieldVisitor::Mode::Write, doc, doc.GetAllocator(), nullptr);
    record.Fields(dom);
    std::string text = "kept ";  // a writer appends to what its text held
    JsonWriter w(text, pretty);
    w.StartObject();
    FieldVisitor streamed(w, nullptr);
    record.Fields(streamed);
    w.EndObject();
    EXPECT_EQ(text, "kept " + Json::Write(doc, pretty)) << (pretty ? "pretty" : "compact");
    EXPECT_THROW(streamed.node(), std::logic_error);
  }
}

}  // namespace
