// The JSON reader and writer against hostile bytes: what is refused (and that a refusal leaves a null
// document with a reason), numbers converted exactly from their text, the nesting limit, and the writer's
// text reading back to the same values.
#include "engine/io/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using engine::Json;
using engine::JsonDocument;
using engine::JsonValue;

namespace {

// Nested(3) is [[[]]]: as many arrays as the depth says, the innermost one empty.
std::string Nested(int depth) {
  return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

TEST(JsonTest, HostileTextIsRefusedWithAReasonAndANullDocument) {
  using namespace std::string_literals;
  struct Case {
    const char* what;
    std::string text;
  };
  // The texts with a NUL byte need the s suffix: as plain literals they would be cut at the NUL,
  // and the first would then be the valid text {"v":1}. The two hundred nines with e200 come to
  // about 1e400, past the largest double of about 1.8e308, so the size has to be judged from
  // digits and exponent together.
  const Case cases[] = {
      {"a non-finite token glued to an exponent",
       R"({"money":[NaNE-25,1.0],"level":3,"pad":"xxxxxxxxxxxx"})"},
      {"infinity glued to letters", R"({"v":Infinityx})"},
      {"minus infinity glued to digits", R"({"v":-Infinity5})"},
      {"a token cut short", R"({"v":Infin})"},
      {"a shortened infinity", R"({"v":Inf})"},
      {"a negative NaN", R"({"v":-NaN})"},
      {"a NUL byte after the root", "{\"v\":1}\0{\"v\":2}"s},
      {"a NUL byte inside a string", "{\"v\":\"a\0b\"}"s},
      {"a NUL byte between members", "{\"v\":1,\0\"w\":2}"s},
      {"bytes after the root", R"({"v":1} x)"},
      {"a second root", R"({"v":1}{"v":2})"},
      {"a number too big for a double", R"({"v":1e400})"},
      {"two hundred digits too big", "{\"v\":" + std::string(200, '9') + "e200}"},
      {"a fraction without digits", R"({"v":1.})"},
      {"an exponent without digits", R"({"v":1e+})"},
      {"a leading zero", R"({"v":012})"},
      {"a leading plus", R"({"v":+1})"},
      {"a lone low surrogate", R"({"v":"\uDC00"})"},
      {"a high surrogate alone", R"({"v":"\uD800x"})"},
      {"a short unicode escape", R"({"v":"\u12"})"},
      {"an unknown escape", R"({"v":"\q"})"},
      {"a raw line feed in a string", "{\"v\":\"a\nb\"}"},
      {"a trailing comma", R"({"v":1,})"},
      {"a key that is not a string", R"({v:1})"},
      {"a missing colon", R"({"v" 1})"},
      {"an unclosed string", R"({"v":"abc)"},
      {"an unclosed array", R"([1,2)"},
      {"only white space", " \n\t"},
      {"empty", ""},
      {"only a byte-order mark", "\xEF\xBB\xBF"},
      {"a million nested brackets", std::string(1'000'000, '[')},
      {"one level past the limit", Nested(Json::MaxDepth + 1)},
  };
  for (const Case& c : cases) {
    JsonDocument doc;
    // Starts as an object, so that finding null afterwards shows the refusal cleared the document
    // and did not merely leave it untouched.
    doc.SetObject();
    std::string error;
    EXPECT_FALSE(Json::Parse(c.text, doc, &error)) << c.what;
    EXPECT_TRUE(doc.IsNull()) << c.what;
    EXPECT_NE(error.find(" at offset "), std::string::npos) << c.what << ": " << error;
  }
}

TEST(JsonTest, NestingIsReadUpToTheLimitWithoutRecursion) {
  JsonDocument doc;
  ASSERT_TRUE(Json::Parse(Nested(Json::MaxDepth), doc));
  const engine::JsonValue* v = &doc;
  int depth = 0;
  // Steps down through the first elements and stops at the innermost array, which is empty and so
  // not counted. Nested(3) gives two steps, hence the + 1 below.
  while (v->IsArray() && !v->Empty()) {
    v = &(*v)[0];
    ++depth;
  }
  EXPECT_EQ(depth + 1, Json::MaxDepth);
  std::string error;
  // A reader that called itself for each bracket could exhaust the stack here. Offsets count from
  // zero, so offset 256 is the 257th bracket, the first one past a limit of 256 levels.
  EXPECT_FALSE(Json::Parse(std::string(5'000'000, '['), doc, &error));
  EXPECT_NE(error.find("nested too deep at offset 256"), std::string::npos) << error;
}

TEST(JsonTest, NumbersAreConvertedExactlyAndKeepTheirKind) {
  // Uint64Only stands for whole numbers above the signed 64-bit range that still fit the unsigned
  // one.
  enum Kind { Int, Uint64Only, Double };
  struct Case {
    std::string text;
    Kind kind;
    double value;
  };
  const double denormMin = std::numeric_limits<double>::denorm_min();
  // Whole numbers stay integers while 64 bits can hold them: 18446744073709551615 is the last, and
  // one more becomes a double, as does one below the signed minimum. A fraction or an exponent
  // makes a double even of a whole value. Too small a number is read as zero, while one too big is
  // refused. The long texts show that digits and exponent count together: a 1 in decimal place
  // 401, times 1e100, is 1e-301.
  const Case cases[] = {
      {"0", Int, 0},
      {"-0", Int, 0},
      {"123", Int, 123},
      {"-2147483649", Int, -2147483649.0},
      {"9007199254740993", Int, 9007199254740992.0},  // kept whole as an integer; see the check below
      {"18446744073709551615", Uint64Only, 18446744073709551615.0},
      {"18446744073709551616", Double, 18446744073709551616.0},
      {"-9223372036854775809", Double, -9223372036854775808.0},
      {"1.0", Double, 1.0},
      {"0.1", Double, 0.1},
      {"-1.5E-3", Double, -0.0015},
      {"2.2250738585072011e-308", Double, 2.2250738585072011e-308},
      {"4.9406564584124654e-324", Double, denormMin},
      {"1e-400", Double, 0.0},
      {"1.7976931348623157e308", Double, 1.7976931348623157e308},
      // Two hundred digits of mantissa and an exponent near -500: exactly 2e-301.
      {"2" + std::string(199, '0') + "e-500", Double, 2e-301},
      {"0." + std::string(400, '0') + "1e100", Double, 1e-301},
      {"1e-99999999999999999999", Double, 0.0},
      // Whole numbers written with a fraction, as the writer writes doubles: the short road and its edges.
      {"1700000000.0", Double, 1700000000.0},
      {"123456789012345.000", Double, 123456789012345.0},
      {"-999999999999999.0", Double, -999999999999999.0},
      {"9007199254740993.0", Double, 9007199254740992.0},
      {"7.00", Double, 7.0},
      {"7.001", Double, 7.001},
      {"-12.0e0", Double, -12.0},
      {"0.0", Double, 0.0},
  };
  for (const Case& c : cases) {
    JsonDocument doc;
    // The brackets make each number an array element, so the reader has to find where it ends
    // before a following character.
    ASSERT_TRUE(Json::Parse("[" + c.text + "]", doc)) << c.text;
    const engine::JsonValue& v = doc[0];
    switch (c.kind) {
      case Int:
        EXPECT_TRUE(v.IsInt64()) << c.text;
        EXPECT_FALSE(v.IsDouble()) << c.text;
        break;
      case Uint64Only:
        EXPECT_TRUE(v.IsUint64() && !v.IsInt64()) << c.text;
        break;
      case Double:
        EXPECT_TRUE(v.IsDouble()) << c.text;
        break;
    }
    // Compared without a tolerance: a conversion that is off in the last bit fails.
    EXPECT_EQ(v.GetDouble(), c.value) << c.text;
  }
  JsonDocument doc;
  // Zeros of either sign compare equal, so the table above cannot see a lost sign; signbit can. A
  // negative number too small for a double must also keep its sign when it becomes zero.
  ASSERT_TRUE(Json::Parse("[9007199254740993,-1e-400,-0.0,-0.000,0.0]", doc));
  // As a double this would be 9007199254740992, because 2^53 + 1 has no double of its own; the
  // integer keeps the last digit.
  EXPECT_EQ(doc[0].GetUint64(), 9007199254740993u);
  EXPECT_TRUE(std::signbit(doc[1].GetDouble()));
  EXPECT_TRUE(std::signbit(doc[2].GetDouble()));
  EXPECT_TRUE(std::signbit(doc[3].GetDouble()));
  EXPECT_FALSE(std::signbit(doc[4].GetDouble()));
}

TEST(JsonTest, NonFiniteTokensOnlyInTheSlotSyntax) {
  JsonDocument doc;
  // The default syntax skips a leading byte-order mark and takes the three tokens, with white
  // space around them.
  ASSERT_TRUE(Json::Parse("\xEF\xBB\xBF[NaN, Infinity ,-Infinity]", doc));
  EXPECT_TRUE(std::isnan(doc[0].GetDouble()));
  EXPECT_EQ(doc[1].GetDouble(), std::numeric_limits<double>::infinity());
  EXPECT_EQ(doc[2].GetDouble(), -std::numeric_limits<double>::infinity());
  // Strict refuses the tokens and also the byte-order mark, even before an otherwise valid {}.
  for (const char* strict : {"[NaN]", "[Infinity]", "[-Infinity]", "\xEF\xBB\xBF{}"})
    EXPECT_FALSE(Json::Parse(strict, doc, nullptr, Json::Syntax::Strict)) << strict;
  // Inside quotes NaN is ordinary text, so a search for the bare word would refuse too much.
  EXPECT_TRUE(Json::Parse(R"({"v":"NaN"})", doc, nullptr, Json::Syntax::Strict));
}

TEST(JsonTest, StringsDecodeEscapesAndKeepEveryByte) {
  JsonDocument doc;
  ASSERT_TRUE(Json::Parse(R"({"a\u0000b":"x\"\\\/\b\f\n\r\t\u00e9\uD83D\uDE00\u0001"})", doc));
  const auto& m = *doc.MemberBegin();
  // The name holds a NUL, so it must be taken with its length; read as a C string it would end
  // after the a.
  EXPECT_EQ(std::string(m.name.GetString(), m.name.GetStringLength()), std::string("a\0b", 3));
  EXPECT_EQ(std::string(m.value.GetString(), m.value.GetStringLength()),
            "x\"\\/\b\f\n\r\t\xC3\xA9\xF0\x9F\x98\x80\x01");
  // The writer escapes what must be escaped, and its text reads back to the same bytes.
  const std::string written = Json::Write(doc);
  // The text is in three pieces because a raw literal would keep \xC3 as four characters. The
  // slash and the bytes above 0x7F come out unescaped, although the slash was escaped in the
  // input.
  EXPECT_EQ(written, R"({"a\u0000b":"x\"\\/\b\f\n\r\t)"
                     "\xC3\xA9\xF0\x9F\x98\x80"
                     R"(\u0001"})");
  JsonDocument again;
  ASSERT_TRUE(Json::Parse(written, again));
  EXPECT_TRUE(again == doc);
}

TEST(JsonTest, DoublesAreWrittenShortAsDoublesAndReadBackTheSame) {
  struct Case {
    double value;
    const char* text;
  };
  // Each text has the fewest digits that still read back to the same double, so the smallest one
  // is 5e-324. Whole values get .0, without which they would read back as integers. Plain digits
  // are used up to 1e20, and 1e21 goes over to an exponent.
  const Case cases[] = {
      {1.0, "1.0"},
      {-0.0, "-0.0"},
      {0.1, "0.1"},
      {123.456, "123.456"},
      {0.001, "0.001"},
      {1e-7, "1e-7"},
      {1e20, "100000000000000000000.0"},
      {1e21, "1e21"},
      {1.5e300, "1.5e300"},
      {-2.5e-300, "-2.5e-300"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e308"},
      // Whole numbers up to 2^53 take a shorter road to the same digits.
      {-120.0, "-120.0"},
      {1798761600.0, "1798761600.0"},
      {4503599627370497.0, "4503599627370497.0"},
      {9007199254740991.0, "9007199254740991.0"},
      {-9007199254740991.0, "-9007199254740991.0"},
      {9007199254740992.0, "9007199254740992.0"},
      {18014398509481988.0, "18014398509481988.0"},
  };
  for (const Case& c : cases) {
    JsonDocument doc;
    doc.SetArray();
    doc.PushBack(c.value, doc.GetAllocator());
    const std::string written = Json::Write(doc);
    EXPECT_EQ(written, std::string("[") + c.text + "]");
    JsonDocument back;
    ASSERT_TRUE(Json::Parse(written, back)) << written;
    // Checks the kind as well as the value: 1.0 written as 1 would have an equal value but come
    // back as an integer.
    ASSERT_TRUE(back[0].IsDouble()) << written;
    // NaN is not equal even to itself, so it needs its own check.
    if (std::isnan(c.value)) {
      EXPECT_TRUE(std::isnan(back[0].GetDouble()));
    } else {
      EXPECT_EQ(back[0].GetDouble(), c.value) << written;
      EXPECT_EQ(std::signbit(back[0].GetDouble()), std::signbit(c.value)) << written;
    }
  }
}

// Texts are copied in runs of eight bytes: a byte that needs escaping, or a plain byte next to the limits,
// is written right at every place of a run, in its tail and across two runs.
// Written escaped, each text reads back to itself; written raw, it reads only when the byte needs no escape.
TEST(JsonTest, EveryByteIsQuotedAndReadRightWhereverItStands) {
  struct Case {
    char byte;
    const char* written;
  };
  // Bytes that need an escape stand beside their nearest neighbours that do not: 0x1F and the
  // space, the quote between ! and #, the backslash between [ and ]. A comparison that is off by
  // one fails on one of these. 0x80 and 0xFF guard against treating high bytes as negative
  // numbers, which would put them below the space.
  const Case cases[] = {{'"', "\\\""},       {'\\', "\\\\"},    {'\n', "\\n"}, {'\x01', "\\u0001"},
                        {'\x1f', "\\u001F"}, {'\0', "\\u0000"}, {' ', " "},    {'!', "!"},
                        {'#', "#"},          {'[', "["},        {']', "]"},    {'\x7f', "\x7f"},
                        {'\x80', "\x80"},    {'\xff', "\xff"}};
  // Nineteen bytes make two runs of eight and a tail of three, so the special byte visits each
  // place in both runs and in the tail.
  for (const Case& c : cases)
    for (size_t length = 1; length <= 19; ++length)
      for (size_t at = 0; at < length; ++at) {
        std::string text(length, 'a');
        text[at] = c.byte;
        // For length 3, place 1 and a line feed this is ["a\na"], with the line feed written as a
        // backslash and an n.
        const std::string expected =
            "[\"" + std::string(at, 'a') + c.written + std::string(length - at - 1, 'a') + "\"]";
        JsonDocument doc;
        doc.SetArray();
        doc.PushBack(Json::String(text, doc.GetAllocator()), doc.GetAllocator());
        // ASSERT ends the test at the first mismatch; with thousands of combinations, one fault
        // would otherwise flood the output.
        ASSERT_EQ(Json::Write(doc), expected) << "byte " << static_cast<int>(c.byte) << " at " << at;
        JsonDocument back;
        ASSERT_TRUE(Json::Parse(expected, back)) << "byte " << static_cast<int>(c.byte) << " at " << at;
        ASSERT_EQ(std::string(back[0].GetString(), back[0].GetStringLength()), text);
        // A byte is plain when its written form is the byte itself.
        const bool plain = c.written == std::string(1, c.byte);
        JsonDocument raw;
        // Here the byte stands unescaped. A raw quote closes the string early, and a raw backslash
        // in last place escapes the closing quote and leaves the string open.
        ASSERT_EQ(Json::Parse("[\"" + text + "\"]", raw), plain)
            << "raw byte " << static_cast<int>(c.byte) << " at " << at;
        if (plain) {
          ASSERT_EQ(std::string(raw[0].GetString(), raw[0].GetStringLength()), text);
        }
      }
}

// The exact text of a document holding the values where a writer goes wrong most easily: the slot files
// and the back-end's copies of them must not change by a byte when the writer is made faster.
TEST(JsonTest, TrickyValuesAreWrittenToTheByteInBothLayouts) {
  JsonDocument doc;
  doc.SetObject();
  // RapidJSON values take their memory from the document's allocator, so arrays, objects and
  // copied texts that end up in `doc` are built with this one.
  auto& a = doc.GetAllocator();
  JsonValue numbers(rapidjson::kArrayType);
  // Chosen for rounding, for the switch between plain digits and exponents, and for the ends of
  // the range. The literal 9007199254740993.0 is already 9007199254740992 as a double, and
  // 0.5e-323 is the smallest positive double.
  for (double d : {0.1 + 0.2, 1e-6, 1e-5, 123456789012345678.0, 1e15, 9007199254740993.0, -1.25e-7, 5e-5,
                   2.2250738585072014e-308, 1.0 / 3, 1e22, 4.35, 100.0, 0.5e-323})
    numbers.PushBack(d, a);
  // From here on integers, written without .0, up to both ends of the 64-bit ranges; the last
  // value, -0.0, is a double again.
  numbers.PushBack(JsonValue(std::numeric_limits<int64_t>::min()), a);
  numbers.PushBack(JsonValue(std::numeric_limits<int64_t>::max()), a);
  numbers.PushBack(JsonValue(std::numeric_limits<uint64_t>::max()), a);
  numbers.PushBack(JsonValue(int64_t{0}), a);
  numbers.PushBack(JsonValue(int64_t{-1}), a);
  numbers.PushBack(JsonValue(-0.0), a);
  // AddMember moves the value into the document and leaves `numbers` null, so it must be filled
  // before this.
  doc.AddMember("numbers", numbers, a);
  JsonValue strings(rapidjson::kArrayType);
  for (const char* text : {"", "plain", "tab\there", "quote\"back\\slash/", "\x7f\x1f\x01",
                           "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "line\r\nend"})
    strings.PushBack(Json::String(text, a), a);
  doc.AddMember("strings", strings, a);
  JsonValue nested(rapidjson::kObjectType);
  nested.AddMember("empty object", JsonValue(rapidjson::kObjectType), a);
  nested.AddMember("empty array", JsonValue(rapidjson::kArrayType), a);
  nested.AddMember("null", JsonValue(), a);
  nested.AddMember("flags", JsonValue(rapidjson::kArrayType).PushBack(true, a).PushBack(false, a), a);
  doc.AddMember("nested", nested, a);

  // In the order the values were added. 1e-6 and 1e-5 are written in plain digits while -1.25e-7
  // has an exponent, and 123456789012345678 ends in 80 because the shortest digits are padded with
  // a zero.
  const std::string numbersText =
      "0.30000000000000004,0.000001,0.00001,123456789012345680.0,1000000000000000.0,9007199254740992.0,"
      "-1.25e-7,0.00005,2.2250738585072014e-308,0.3333333333333333,1e22,4.35,100.0,5e-324,"
      "-9223372036854775808,9223372036854775807,18446744073709551615,0,-1,-0.0";
  const std::string stringsText = R"("","plain","tab\there","quote\"back\\slash/",)"
                                  "\"\x7F\\u001F\\u0001\",\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\","
                                  R"("line\r\nend")";
  EXPECT_EQ(Json::Write(doc),
            "{\"numbers\":[" + numbersText + "],\"strings\":[" + stringsText +
                R"(],"nested":{"empty object":{},"empty array":[],"null":null,"flags":[true,false]}})");

  std::string pretty = "{\n    \"numbers\": [\n";
  // Turns the compact list into the indented one: 1,2 becomes two lines indented by eight spaces,
  // the first ending in a comma, then the closing bracket indented by four.
  auto lines = [&](std::string list) {
    std::string out;
    // Splits at the commas between values (none of these strings holds a comma).
    for (size_t start = 0;;) {
      const size_t comma = list.find(',', start);
      // For the last value `comma` is npos, and the huge count that results is cut by substr at
      // the end of the text.
      out += "        " + list.substr(start, comma - start);
      if (comma == std::string::npos) break;
      out += ",\n";
      start = comma + 1;
    }
    return out + "\n    ]";
  };
  // Empty objects and arrays stay on one line as {} and [], and no line feed follows the last
  // brace.
  pretty += lines(numbersText) + ",\n    \"strings\": [\n" + lines(stringsText) +
            ",\n    \"nested\": {\n        \"empty object\": {},\n        \"empty array\": [],\n"
            "        \"null\": null,\n        \"flags\": [\n            true,\n            false\n        ]\n"
            "    }\n}";
  EXPECT_EQ(Json::Write(doc, true), pretty);
}

}  // namespace

namespace {

TEST(JsonWriterTest, PlacesCommasAndQuotesLikeTheDocumentWriter) {
  std::string text;
  // The writer appends to `text` as the calls come in; it places the commas and colons itself, so
  // the calls name only keys, values and brackets.
  engine::JsonWriter w(text);
  w.StartObject();
  w.Key("a\"b");
  w.StartArray();
  w.Int64(-3);
  w.Bool(true);
  w.StartObject();
  w.EndObject();
  // Comes right after a closed object, so the comma depends on the enclosing array's state and not
  // on the inner object's.
  w.String(std::string("x\0\n", 3));
  w.EndArray();
  w.Key("empty");
  w.StartArray();
  w.EndArray();
  w.Key("n");
  // This is 2^53 + 1, which would end in 2 if it passed through a double.
  w.Int64(9007199254740993);
  w.EndObject();
  EXPECT_EQ(text, R"({"a\"b":[-3,true,{},"x\u0000\n"],"empty":[],"n":9007199254740993})");
  JsonDocument doc;
  ASSERT_TRUE(Json::Parse(text, doc, nullptr, Json::Syntax::Strict));
  // Reading the text and writing the document again must give the same bytes, which holds the two
  // writers to one format.
  EXPECT_EQ(Json::Write(doc), text);
}

// A member written in one call is the text of its name and its value written apart, in both layouts, as
// the first member of its object or a later one, for names that need escapes or no room of their own;
// outside an object the name is dropped, as Key drops it.
TEST(JsonWriterTest, AMemberInOneCallIsItsNameAndValueWrittenApart) {
  using engine::JsonWriter;
  // `together` writes name and value in one call; `value` writes only the value, after the test
  // has written the name with Key.
  struct Case {
    const char* what;
    std::function<void(JsonWriter&, std::string_view)> together;
    std::function<void(JsonWriter&)> value;
  };
  // Mixes a member written in one call with one written by Key, so that both forms have to agree
  // on the commas within one object. The cases keep a reference to it, so it has to outlive them.
  const auto record = [](JsonWriter& w) {
    w.Int64("x", 1);
    w.Key("y");
    w.StartArray();
    w.EndArray();
  };
  const std::vector<Case> cases{
      {"text", [](JsonWriter& w, std::string_view n) { w.String(n, "a\"\\\n\x01 caf\xC3\xA9"); },
       [](JsonWriter& w) { w.String("a\"\\\n\x01 caf\xC3\xA9"); }},
      {"empty text", [](JsonWriter& w, std::string_view n) { w.String(n, ""); },
       [](JsonWriter& w) { w.String(""); }},
      {"signed", [](JsonWriter& w, std::string_view n) { w.Int64(n, std::numeric_limits<int64_t>::min()); },
       [](JsonWriter& w) { w.Int64(std::numeric_limits<int64_t>::min()); }},
      {"unsigned",
       [](JsonWriter& w, std::string_view n) { w.Uint64(n, std::numeric_limits<uint64_t>::max()); },
       [](JsonWriter& w) { w.Uint64(std::numeric_limits<uint64_t>::max()); }},
      {"double", [](JsonWriter& w, std::string_view n) { w.Double(n, -1.25e-7); },
       [](JsonWriter& w) { w.Double(-1.25e-7); }},
      {"non-finite",
       [](JsonWriter& w, std::string_view n) { w.Double(n, -std::numeric_limits<double>::infinity()); },
       [](JsonWriter& w) { w.Double(-std::numeric_limits<double>::infinity()); }},
      {"true", [](JsonWriter& w, std::string_view n) { w.Bool(n, true); },
       [](JsonWriter& w) { w.Bool(true); }},
      {"false", [](JsonWriter& w, std::string_view n) { w.Bool(n, false); },
       [](JsonWriter& w) { w.Bool(false); }},
      {"empty record",
       [](JsonWriter& w, std::string_view n) {
         w.StartObject(n);
         w.EndObject();
       },
       [](JsonWriter& w) {
         w.StartObject();
         w.EndObject();
       }},
      {"record",
       [&](JsonWriter& w, std::string_view n) {
         w.StartObject(n);
         record(w);
         w.EndObject();
       },
       [&](JsonWriter& w) {
         w.StartObject();
         record(w);
         w.EndObject();
       }},
      {"list",
       [](JsonWriter& w, std::string_view n) {
         w.StartArray(n);
         w.Int64(7);
         w.StartObject();
         w.Bool("in", true);
         w.EndObject();
         w.EndArray();
       },
       [](JsonWriter& w) {
         w.StartArray();
         w.Int64(7);
         w.StartObject();
         w.Bool("in", true);
         w.EndObject();
         w.EndArray();
       }},
  };
  // The names cover a plain one, an empty one, two with escapes and one of seventeen bytes, which
  // is one more than two runs of eight.
  for (const std::string name : {"n", "", "a\"b\\c", "name of seventeen", "tab\t and eight"})
    for (bool pretty : {false, true})
      for (const Case& c : cases) {
        // Writes the same document either way, so the two texts can be compared byte for byte and
        // a wrong comma, colon or indent shows.
        const auto document = [&](bool together) {
          // The text already there must survive, since the writer appends; its four characters are
          // skipped before the document is parsed.
          std::string text = "kept";
          JsonWriter w(text, pretty);
          w.StartObject();
          for (int k = 0; k < 2; ++k) {  // the first member of the record, and a later one
            if (together) {
              c.together(w, name);
            } else {
              w.Key(name);
              c.value(w);
            }
          }
          // Puts the member first in an object that itself follows other members, so the inner
          // object must start without a comma and the outer one must continue with one.
          w.StartObject("inner");
          if (together) {
            c.together(w, name);
          } else {
            w.Key(name);
            c.value(w);
          }
          w.EndObject();
          w.EndObject();
          return text;
        };
        const std::string apart = document(false);
        EXPECT_EQ(document(true), apart) << c.what << ", name " << name << (pretty ? ", pretty" : "");
        JsonDocument doc;
        // Two members of the outer object share a name, so this relies on the reader taking
        // repeated names. The default syntax is needed too: the non-finite case writes -Infinity,
        // which Strict refuses.
        EXPECT_TRUE(Json::Parse(std::string_view(apart).substr(4), doc)) << c.what << ": " << apart;

        // With no object open there is no place for a name, so the call that has one must write
        // just what the call without it writes.
        std::string alone, value;
        JsonWriter together(alone, pretty), apartWriter(value, pretty);
        c.together(together, name);
        c.value(apartWriter);
        EXPECT_EQ(alone, value) << c.what << " outside a record";
      }
}

}  // namespace
