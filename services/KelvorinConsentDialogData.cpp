/*
 * Converts the player's consent answers between three forms: the native library's integer, the
 * record in memory and the JSON text. FromJson accepts what ToJson writes for valid values, so
 * such a record survives the round trip. Reading is all or nothing: one bad field rejects the
 * whole record.
 */
#include "services/KelvorinConsentDialogData.h"

#include <limits>

#include "engine/io/Json.h"

namespace Kelvorin {

KelvorinConsentDialogData KelvorinConsentDialogData::FromNative(int answer) {
  KelvorinConsentDialogData data;
  // Zero and negative answers return the defaults, so AskState stays Unknown and UnderLaw stays
  // false.
  if (answer <= 0) return data;
  data.AskState = ConsentAskState::PersonalizationAnswered;
  // Answer 1 gives true and 2 gives false, yet both count as answered and under the law.
  data.ShowPersonalized = answer == 1;
  data.UnderLaw = true;
  return data;
}

std::string KelvorinConsentDialogData::ToJson() const {
  engine::JsonDocument doc;
  doc.SetObject();
  auto& a = doc.GetAllocator();
  doc.AddMember("AskState", static_cast<int>(AskState), a);
  doc.AddMember("ShowPersonalized", ShowPersonalized, a);
  doc.AddMember("UnderLaw", UnderLaw, a);
  doc.AddMember("UserAge", UserAge, a);
  // An absent country is written as null, which FromJson reads back as none.
  if (Country)
    doc.AddMember("Country", engine::Json::String(*Country, a), a);
  else
    doc.AddMember("Country", engine::JsonValue(), a);
  return engine::Json::Write(doc);
}

std::optional<KelvorinConsentDialogData> KelvorinConsentDialogData::FromJson(const std::string& json) {
  engine::JsonDocument doc;
  if (json.empty() || !engine::Json::Parse(json, doc) || !doc.IsObject()) return std::nullopt;
  KelvorinConsentDialogData data;
  // A missing field keeps its default; a present one must have its type and range.
  if (auto* v = engine::Json::Member(doc, "AskState")) {
    // The range is checked before the cast so that AskState holds a named value: 3 passes, 4
    // rejects the record.
    if (!v->IsInt() || v->GetInt() < 0 || v->GetInt() > 3) return std::nullopt;
    data.AskState = static_cast<ConsentAskState>(v->GetInt());
  }
  if (auto* v = engine::Json::Member(doc, "ShowPersonalized")) {
    if (!v->IsBool()) return std::nullopt;
    data.ShowPersonalized = v->GetBool();
  }
  if (auto* v = engine::Json::Member(doc, "UnderLaw")) {
    if (!v->IsBool()) return std::nullopt;
    data.UnderLaw = v->GetBool();
  }
  if (auto* v = engine::Json::Member(doc, "UserAge")) {
    if (!v->IsInt() || v->GetInt() < 0) return std::nullopt;
    data.UserAge = v->GetInt();
  }
  if (auto* v = engine::Json::Member(doc, "Country")) {
    if (v->IsString())
      data.Country = std::string(v->GetString(), v->GetStringLength());
    else if (!v->IsNull())
      return std::nullopt;
  }
  return data;
}

}  // namespace Kelvorin
