/*
 * Keeps a user id and a consent answer in one JSON file in the data folder, and records init calls
 * and events in memory. Changes to the file read the whole record, alter one field and write
 * everything back, so the other field survives. Referrer and country come from settings, and a
 * setting can also override the stored consent.
 */
#include "platform/KelvApplication.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/io/Log.h"
#include "engine/io/Settings.h"
#include "engine/util/Uuid.h"

namespace Platform {

namespace {
struct NativeState {
  bool initFails = false;
  bool countryThrows = false;
  std::vector<KelvApplication::LoggedEvent> events;
  std::vector<KelvApplication::InitCall> inits;
};

NativeState& State() { return engine::WorldValue<NativeState>(); }

std::string StorePath() {
  return engine::Files::Combine(engine::Files::DataPath(), KelvApplication::kStoreFile);
}

struct Stored {
  std::string user;
  int consent = 0;
};

// Each problem falls back separately: a file that cannot be read gives the defaults silently, a
// damaged one logs a warning, and a bad field keeps its own default. Consent 7 beside a valid user
// reads as that user with consent 0.
Stored ReadStore() {
  Stored s;
  auto text = engine::Files::ReadAllText(StorePath());
  if (!text) return s;
  engine::JsonDocument doc;
  if (!engine::Json::Parse(*text, doc) || !doc.IsObject()) {
    engine::Log::Warning("KelvApplication: the native store is damaged; starting it anew");
    return s;
  }
  if (auto user = engine::Json::GetString(doc, "user"); user && engine::IsUuid(*user)) s.user = *user;
  if (auto consent = engine::Json::GetInt(doc, "consent"); consent && *consent >= 0 && *consent <= 2)
    s.consent = static_cast<int>(*consent);
  return s;
}

void WriteStore(const Stored& s) {
  engine::JsonDocument doc;
  doc.SetObject();
  doc.AddMember("user", engine::Json::String(s.user, doc.GetAllocator()), doc.GetAllocator());
  doc.AddMember("consent", s.consent, doc.GetAllocator());
  const std::string path = StorePath();
  engine::Files::EnsureDirectory(engine::Files::DataPath());
  // The text goes to a side file first and replaces the store only if that worked, so a failed
  // write leaves the old store in place. Failures are logged, not returned.
  auto written = engine::Files::WriteAllText(path + ".buffer", engine::Json::Write(doc));
  if (written.Ok()) written = engine::Files::Replace(path + ".buffer", path, "");
  if (!written.Ok()) engine::Log::Warning("KelvApplication: cannot keep its store: " + written.message);
}
}  // namespace

bool KelvApplication::init(const std::string&, bool, bool allowPersonalized,
                           const std::optional<std::string>& country) {
  // Recorded before the failure switch is looked at, so failed calls are listed too, though they
  // leave the stored consent untouched.
  State().inits.push_back({allowPersonalized, country});
  if (State().initFails) return false;
  Stored s = ReadStore();
  // 1 is allowed and 2 refused; 0 remains for a store that holds no answer yet.
  s.consent = allowPersonalized ? 1 : 2;
  WriteStore(s);
  return true;
}

void KelvApplication::logEvent(const std::string& name, const std::vector<std::string>& texts) {
  State().events.push_back({name, texts});
}

std::string KelvApplication::getUser() {
  Stored s = ReadStore();
  // The id is made on the first request and kept, so later calls return the same one as long as
  // the store can be written and read.
  if (s.user.empty()) {
    s.user = engine::NewUuid();
    WriteStore(s);
  }
  return s.user;
}

std::string KelvApplication::getReferrer() { return engine::Settings::Get("KelvorinReferrer"); }

int KelvApplication::isAllowedPersonalization() {
  if (auto preset = engine::Settings::Find("KelvorinNativeConsent")) {
    // Comparing with the three accepted texts first means stoi cannot throw here.
    if (*preset == "0" || *preset == "1" || *preset == "2") return std::stoi(*preset);
    engine::Log::Warning("KelvApplication: KelvorinNativeConsent must be 0, 1 or 2; ignored");
  }
  return ReadStore().consent;
}

std::string KelvApplication::getCountry() {
  if (State().countryThrows) throw std::runtime_error("KelvApplication.getCountry: telephony unavailable");
  return engine::Settings::Get("KelvorinSimCountry");
}

void KelvApplication::SetInitFails(bool fails) { State().initFails = fails; }
void KelvApplication::SetCountryThrows(bool throws) { State().countryThrows = throws; }
// The value is written as given, but ReadStore takes anything outside 0 to 2 as 0.
void KelvApplication::SetStoredConsent(int answer) {
  Stored s = ReadStore();
  s.consent = answer;
  WriteStore(s);
}
// This is the live list, not a copy: a reference held by the caller shows later events too.
const std::vector<KelvApplication::LoggedEvent>& KelvApplication::LoggedEvents() { return State().events; }
const std::vector<KelvApplication::InitCall>& KelvApplication::InitCalls() { return State().inits; }

}  // namespace Platform
