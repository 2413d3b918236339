// The back-end form of slot documents: non-finite numbers travel as strings, and strings travel as they are.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "data/JSONHelper.h"
#include "engine/io/Json.h"

using Data::JSONHelper;

namespace {

struct Case {
  const char* local;    // the document as written to the slot file
  const char* backEnd;  // the same document as the back-end stores it
};

// Strings that hold the words, ids that are the words, escaped quotes around them, and keys.
const Case kCases[] = {
    {R"({"expireTime":Infinity})", R"({"expireTime":"Infinity"})"},
    {R"({"initialValue":-Infinity})", R"({"initialValue":"-Infinity"})"},
    {R"({"v": NaN, "w": [Infinity, -Infinity, NaN]})",
     R"({"v": "NaN", "w": ["Infinity", "-Infinity", "NaN"]})"},
    {R"({"id":"BeyondInfinity","v":NaN})", R"({"id":"BeyondInfinity","v":"NaN"})"},
    {R"({"id":"NaN-quest-Infinity"})", R"({"id":"NaN-quest-Infinity"})"},
    {R"({"id":"say \"NaN\" twice \\","v":-Infinity})", R"({"id":"say \"NaN\" twice \\","v":"-Infinity"})"},
    {R"({"id":"NaN","v":1})", R"({"id":"\u004EaN","v":1})"},
    {R"({"id":"-Infinity"})", R"({"id":"\u002DInfinity"})"},
    {R"({"NaN":Infinity})", R"({"\u004EaN":"Infinity"})"},
    {R"({"plain":[1,2.5,"x"]})", R"({"plain":[1,2.5,"x"]})"},
};

TEST(JSONHelperTest, EscapesOnlyOutsideStringsAndRoundTripsByteForByte) {
  for (const Case& c : kCases) {
    const std::string up = JSONHelper::EscapeSpecials(c.local);
    EXPECT_EQ(up, c.backEnd) << c.local;
    EXPECT_EQ(JSONHelper::UnescapeSpecials(up), c.local) << c.local;
    rapidjson::Document strict;
    EXPECT_FALSE(strict.Parse(up.c_str()).HasParseError()) << up;
  }
}

TEST(JSONHelperTest, StringsReadBackUnchangedAfterTheTrip) {
  const std::string local = R"({"id":"NaN","name":"Infinity","note":"a \"-Infinity\" b","v":NaN})";
  engine::JsonDocument doc;
  ASSERT_TRUE(engine::Json::Parse(JSONHelper::UnescapeSpecials(JSONHelper::EscapeSpecials(local)), doc));
  EXPECT_EQ(engine::Json::GetString(doc, "id"), "NaN");
  EXPECT_EQ(engine::Json::GetString(doc, "name"), "Infinity");
  EXPECT_EQ(engine::Json::GetString(doc, "note"), "a \"-Infinity\" b");
  EXPECT_TRUE(doc["v"].IsNumber());
}

TEST(JSONHelperTest, TruncatedTextPassesThroughWithoutReadingPastItsEnd) {
  for (const char* text : {"{\"id\":\"NaN", "{\"a\":Infin", "\"", "{\"a\":\"x\\"}) {
    EXPECT_EQ(JSONHelper::UnescapeSpecials(JSONHelper::EscapeSpecials(text)), text) << text;
  }
  EXPECT_EQ(JSONHelper::EscapeSpecials(""), "");
}

}  // namespace
