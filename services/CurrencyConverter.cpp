/*
 * Keeps one optional table of rates and converts prices through it. Init builds the request for
 * the day before and hands ParseResult to the loader, which fills the table; ConvertToUSD then
 * only reads it and never starts a request. An absent table and a missing or unusable rate both
 * give 0, so callers can't tell them apart from a price of 0.
 */
#include "services/CurrencyConverter.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/io/Json.h"
#include "engine/io/Log.h"
#include "engine/io/Settings.h"
#include "engine/time/DateTime.h"
#include "foundation/TextCase.h"

namespace Kelvorin {

namespace {
// The first use also registers a hook that empties the table on an engine reset, so rates don't
// carry over.
std::optional<std::map<std::string, double>>& Rates() {
  static std::optional<std::map<std::string, double>> rates;
  static const bool registered = [] {
    engine::Engine::AddResetHook([] { Rates().reset(); });
    return true;
  }();
  (void)registered;
  return rates;
}

// A usable rate: a finite positive number, whether the answer wrote it with a decimal point or not.
std::optional<double> UsableRate(const std::map<std::string, double>& rates, const std::string& code) {
  // A missing code is passed over silently; a rate that is present but unusable is logged. Zero
  // has to be refused because ConvertToUSD divides by the rate.
  auto it = rates.find(code);
  if (it == rates.end()) return std::nullopt;
  if (!std::isfinite(it->second) || it->second <= 0) {
    engine::Log::WarningFormat("CurrencyConverter: the rate of {0} is not a positive number; no conversion",
                               code);
    return std::nullopt;
  }
  return it->second;
}
}  // namespace

const std::optional<std::map<std::string, double>>& CurrencyConverter::currencyValues() { return Rates(); }
void CurrencyConverter::ResetStatics() { Rates().reset(); }

std::string CurrencyConverter::RatesPath(const std::string& date, const std::string& accessKey) {
  return "/currency/" + date + "/?access_key=" + accessKey + "&base=EUR";
}

void CurrencyConverter::Init() {
  const std::string date = engine::DateTime::Now().AddDays(-1).ToString("yyyy-MM-dd");
  engine::Log::Info("LOADING: CurrencyConverter for date " + date);
  // Trailing slashes are cut because RatesPath begins with one.
  std::string host = engine::Settings::Get(settingApiUrl);
  while (!host.empty() && host.back() == '/') host.pop_back();
  const std::string key = engine::Settings::Get(settingAccessKey);
  // Without a server or a key no answer could hold rates: nothing is asked, as after a failed answer.
  if (host.empty() || key.empty()) {
    engine::Log::Warning(
        "CurrencyConverter: no API server or access key is set; purchase revenue is reported as 0");
    return;
  }
  WWWLoader::Load(host + RatesPath(date, key), requestTimeout, &CurrencyConverter::ParseResult);
}

void CurrencyConverter::ParseResult(const WWWLoaderResult& result) {
  // A failed load, or an answer that isn't a JSON object, leaves earlier rates in place. An object
  // without a "rates" object clears them.
  if (result.Status == WWWLoaderResultStatus::Fail) return;
  engine::JsonDocument doc;
  if (!engine::Json::Parse(result.Result, doc, nullptr, engine::Json::Syntax::Strict)) {
    engine::Log::Warning("CurrencyConverter: the rates answer is not JSON; rates unchanged");
    return;
  }
  if (!doc.IsObject()) return;
  const engine::JsonValue* rates = engine::Json::Member(doc, "rates");
  if (!rates || !rates->IsObject()) {
    Rates().reset();
    return;
  }
  std::map<std::string, double> parsed;
  for (const auto& m : rates->GetObject()) {
    if (!m.value.IsNumber()) continue;  // read as absent
    // The length is passed along, so a name containing a zero character isn't cut. If a name
    // occurs twice, the last number wins.
    parsed[std::string(m.name.GetString(), m.name.GetStringLength())] = m.value.GetDouble();
  }
  Rates() = std::move(parsed);
}

double CurrencyConverter::ConvertToUSD(const std::string& currencyCode, double price) {
  if (currencyCode.empty() || !Rates()) return 0;
  const std::string code = Common::TextCase::ToUpper(currencyCode);
  auto rate = UsableRate(*Rates(), code);
  auto usd = UsableRate(*Rates(), "USD");
  if (!rate || !usd) return 0;
  // Rates are units per euro, so the division gives euros and the product dollars: 8.80 at a rate
  // of 0.88 is 10 euros, and at 1.10 dollars per euro 11.00. EUR has no built-in rate of 1; it
  // needs its own entry.
  return *usd * (price / *rate);
}

}  // namespace Kelvorin
