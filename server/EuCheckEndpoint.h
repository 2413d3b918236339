// The EU check of the publisher's API server: GET /iseu.php answers "1," and the country code when the
// country falls under the EU privacy law, "0," and the code otherwise. The country is the server's
// setting (its flag), by default one outside the law, so unattended runs boot without a consent dialog.
#pragma once
#include <string>
#include <string_view>

namespace mirthvale::server {

class Server;

class EuCheckEndpoint {
 public:
  static constexpr const char* kPath = "/iseu.php";
  static constexpr const char* kDefaultCountry = "US";
  // The law's countries as the law writes them, and GR and GB, the codes devices report for EL and UK.
  static bool UnderLaw(std::string_view countryCode);
  // Adds the route answering for `countryCode` (upper-cased).
  static void Register(Server& server, std::string countryCode = kDefaultCountry);
};

}  // namespace mirthvale::server
