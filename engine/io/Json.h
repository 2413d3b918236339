// JSON documents held in RapidJSON values, read and written by our own code: the reader takes any bytes
// without crashing or reading past them (numbers converted exactly from their text, nesting bounded,
// nothing but white space after the root), and both sides know the bare Infinity, -Infinity and NaN
// tokens of the slot files. Integers and doubles are kept apart.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <rapidjson/document.h>

namespace engine {

using JsonValue = rapidjson::Value;
using JsonDocument = rapidjson::Document;
using JsonAllocator = rapidjson::Document::AllocatorType;

class Json {
 public:
  // WithNonFinite also reads the bare tokens Infinity, -Infinity and NaN (exactly those, nothing glued to
  // them) and skips a leading UTF-8 byte-order mark; Strict is plain JSON.
  enum class Syntax { WithNonFinite, Strict };
  // Arrays and objects nested deeper than this are refused as damaged, never walked.
  static constexpr int MaxDepth = 256;

  // Parses `text`; on failure `out` is null and `error` says where and why.
  static bool Parse(std::string_view text, JsonDocument& out, std::string* error = nullptr,
                    Syntax syntax = Syntax::WithNonFinite);
  // Non-finite numbers are written as the bare tokens.
  static std::string Write(const JsonValue& v, bool pretty = false);
  static std::string_view StripBom(std::string_view text);

  static const JsonValue* Member(const JsonValue& obj, const char* name);
  static std::optional<std::string> GetString(const JsonValue& obj, const char* name);
  static std::optional<double> GetNumber(const JsonValue& obj, const char* name);
  static std::optional<int64_t> GetInt(const JsonValue& obj, const char* name);
  static std::optional<bool> GetBool(const JsonValue& obj, const char* name);
  static JsonValue String(std::string_view s, JsonAllocator& a) {
    return JsonValue(s.data(), static_cast<rapidjson::SizeType>(s.size()), a);
  }
};

// A streaming writer of compact JSON text for answers built member by member, with the same quoting and
// numbers as Json::Write; commas are placed for the caller. (RapidJSON's string buffer does arithmetic
// on a null pointer the first time it grows, so the engine writes its own text.)
class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out) {}
  void StartObject();
  void EndObject();
  void StartArray();
  void EndArray();
  void Key(std::string_view name);
  void String(std::string_view text);
  void Int64(int64_t value);
  void Bool(bool value);

 private:
  void BeforeValue();
  std::string& out_;
  std::string firsts_;  // per open container: '1' until its first member or element
  bool afterKey_ = false;
};

}  // namespace engine
