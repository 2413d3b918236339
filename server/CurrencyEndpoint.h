// The currency rates of the publisher's API server: GET /currency/YYYY-MM-DD/?access_key=KEY&base=EUR
// answers {"base": "EUR", "date": DATE, "rates": {CODE: RATE, ...}} from a fixed table (the euro as 1,
// whole rates written as integers, as the real service writes them). A wrong key answers 401, a date that
// is no calendar date or lies after tomorrow, or a base other than EUR, 400; every error answers
// {"error": {"code": N, "info": TEXT}} and no rates.
#pragma once
#include <functional>
#include <string>

namespace mirthvale::server {

class Server;

struct CurrencyOptions {
  std::string accessKey;          // empty: every request is refused
  std::function<double()> clock;  // seconds since the epoch; empty: the system clock
};

class CurrencyEndpoint {
 public:
  static constexpr const char* kSettingAccessKey = "CurrencyAccessKey";
  static void Register(Server& server, CurrencyOptions options);
  // Days since 1970-01-01 of a "YYYY-MM-DD" calendar date; false for anything else.
  static bool ParseDate(const std::string& text, long& days);
};

}  // namespace mirthvale::server
