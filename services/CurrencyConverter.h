// Exchange rates for reporting purchase revenue in US dollars: once per run, before the first scene loads,
// the previous day's rates against the euro are fetched from the publisher's API server (host and access
// key are settings) and kept for the run; without them every conversion gives 0.
#pragma once
#include <map>
#include <optional>
#include <string>

#include "services/WWWLoader.h"

namespace Kelvorin {

class CurrencyConverter {
 public:
  static constexpr const char* settingApiUrl = "KelvorinApiUrl";
  static constexpr const char* settingAccessKey = "CurrencyAccessKey";
  static constexpr float requestTimeout = 20;

  // The engine's run-before-first-scene hook calls it (registered with the services' types).
  static void Init();
  static double ConvertToUSD(const std::string& currencyCode, double price);

  // "/currency/" + date + "/?access_key=" + key + "&base=EUR".
  static std::string RatesPath(const std::string& date, const std::string& accessKey);
  static void ParseResult(const WWWLoaderResult& result);
  // The rates as last parsed; none until a valid answer arrived.
  static const std::optional<std::map<std::string, double>>& currencyValues();
  static void ResetStatics();
};

}  // namespace Kelvorin
