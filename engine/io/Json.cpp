#include "engine/io/Json.h"

#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace engine {

std::string_view Json::StripBom(std::string_view t) {
  if (t.size() >= 3 && static_cast<unsigned char>(t[0]) == 0xEF && static_cast<unsigned char>(t[1]) == 0xBB &&
      static_cast<unsigned char>(t[2]) == 0xBF)
    t.remove_prefix(3);
  return t;
}

bool Json::Parse(std::string_view text, JsonDocument& out, std::string* error) {
  text = StripBom(text);
  out.Parse<rapidjson::kParseNanAndInfFlag | rapidjson::kParseFullPrecisionFlag>(text.data(), text.size());
  if (out.HasParseError()) {
    if (error)
      *error = std::string(rapidjson::GetParseError_En(out.GetParseError())) + " at offset " +
               std::to_string(out.GetErrorOffset());
    return false;
  }
  return true;
}

namespace {
using FlagWriter = rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>,
                                     rapidjson::CrtAllocator, rapidjson::kWriteNanAndInfFlag>;

void WriteCompact(const JsonValue& v, std::string& out) {
  rapidjson::StringBuffer buf;
  FlagWriter w(buf);
  v.Accept(w);
  out.append(buf.GetString(), buf.GetSize());
}

// The library's pretty writer drops the non-finite flag, so the layout is ours: one member per line,
// four spaces a level.
void WritePretty(const JsonValue& v, std::string& out, int depth) {
  auto indent = [&](int d) { out.append(static_cast<size_t>(d) * 4, ' '); };
  if (v.IsObject() && v.MemberCount() > 0) {
    out += "{\n";
    bool first = true;
    for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
      if (!first) out += ",\n";
      first = false;
      indent(depth + 1);
      WriteCompact(it->name, out);
      out += ": ";
      WritePretty(it->value, out, depth + 1);
    }
    out += "\n";
    indent(depth);
    out += "}";
  } else if (v.IsArray() && !v.Empty()) {
    out += "[\n";
    for (rapidjson::SizeType i = 0; i < v.Size(); ++i) {
      if (i) out += ",\n";
      indent(depth + 1);
      WritePretty(v[i], out, depth + 1);
    }
    out += "\n";
    indent(depth);
    out += "]";
  } else {
    WriteCompact(v, out);
  }
}
}  // namespace

std::string Json::Write(const JsonValue& v, bool pretty) {
  std::string out;
  if (pretty)
    WritePretty(v, out, 0);
  else
    WriteCompact(v, out);
  return out;
}

const JsonValue* Json::Member(const JsonValue& obj, const char* name) {
  if (!obj.IsObject()) return nullptr;
  auto it = obj.FindMember(name);
  return it == obj.MemberEnd() ? nullptr : &it->value;
}

std::optional<std::string> Json::GetString(const JsonValue& obj, const char* name) {
  auto* m = Member(obj, name);
  if (!m || !m->IsString()) return std::nullopt;
  return std::string(m->GetString(), m->GetStringLength());
}

std::optional<double> Json::GetNumber(const JsonValue& obj, const char* name) {
  auto* m = Member(obj, name);
  if (!m || !m->IsNumber()) return std::nullopt;
  return m->GetDouble();
}

std::optional<int64_t> Json::GetInt(const JsonValue& obj, const char* name) {
  auto* m = Member(obj, name);
  if (!m || !m->IsInt64()) return std::nullopt;
  return m->GetInt64();
}

std::optional<bool> Json::GetBool(const JsonValue& obj, const char* name) {
  auto* m = Member(obj, name);
  if (!m || !m->IsBool()) return std::nullopt;
  return m->GetBool();
}

}  // namespace engine
