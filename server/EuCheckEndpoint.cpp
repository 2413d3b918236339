/*
 * Answers one GET route with a flag and a country code, both settled by the code given at
 * registration; the request itself is not looked at.
 */
#include "server/EuCheckEndpoint.h"

#include <algorithm>
#include <cctype>

#include "server/ServerApp.h"

namespace mirthvale::server {

bool EuCheckEndpoint::UnderLaw(std::string_view code) {
  static constexpr std::string_view kCountries[] = {
      "BE", "BG", "CZ", "DK", "DE", "EE", "IE", "EL", "ES", "FR", "HR", "IT", "CY", "LV", "LT",
      "LU", "HU", "MT", "NL", "AT", "PL", "PT", "RO", "SI", "SK", "FI", "SE", "UK", "GR", "GB"};
  // Upper-cased here too, so direct callers may pass "de"; an empty or unlisted code gives false.
  std::string upper(code);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return std::find(std::begin(kCountries), std::end(kCountries), upper) != std::end(kCountries);
}

void EuCheckEndpoint::Register(Server& server, std::string countryCode) {
  // The code is echoed in the answer, so it is upper-cased before the handler copies it: "de"
  // answers "1,DE", "us" answers "0,US".
  for (char& c : countryCode) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  server.Routes().Get(kPath, [&server, countryCode](const httplib::Request&, httplib::Response& res) {
    if (server.Garbage()) {
      res.set_content("<html><body>Service temporarily unavailable</body></html>", "text/html");
      return;
    }
    res.set_content(std::string(UnderLaw(countryCode) ? "1," : "0,") + countryCode, "text/plain");
  });
}

}  // namespace mirthvale::server
