// JSON documents on RapidJSON: parse with the bare Infinity, -Infinity and NaN tokens, write compact
// or pretty, integers and doubles kept apart.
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
  // Parses `text` (a leading UTF-8 byte-order mark is skipped). On failure `error` says where and why.
  static bool Parse(std::string_view text, JsonDocument& out, std::string* error = nullptr);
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

}  // namespace engine
