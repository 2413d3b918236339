/*
 * Serves the fixed rate table over one GET route. A request passes the garbage switch, the access
 * key, the date and the base in that order, and the first check that stops it writes the answer
 * and ends the handler. Only a request past them all gets the table, joined into the JSON body as
 * text. The handler keeps no state between requests.
 */
#include "server/CurrencyEndpoint.h"

#include <openssl/crypto.h>

#include <chrono>
#include <cmath>
#include <utility>

#include "engine/io/Json.h"
#include "server/ServerApp.h"

namespace mirthvale::server {
namespace {

// The rates against the euro, each as the answer writes it.
constexpr std::pair<const char*, const char*> kRates[] = {
    {"EUR", "1"},   {"USD", "1.1"},  {"GBP", "0.85"}, {"JPY", "160"},  {"CHF", "0.95"},
    {"PLN", "4.3"}, {"SEK", "11.5"}, {"NOK", "11.7"}, {"DKK", "7.46"}, {"CZK", "25"},
    {"HUF", "390"}, {"RUB", "100"},  {"TRY", "35"},   {"BRL", "5.9"},  {"INR", "91.5"},
    {"CAD", "1.5"}, {"AUD", "1.65"}, {"KRW", "1450"}, {"CNY", "7.8"},  {"MXN", "18.9"},
};

void Error(httplib::Response& res, int status, int code, const std::string& info) {
  std::string body;
  engine::JsonWriter w(body);
  w.StartObject();
  w.Key("error");
  w.StartObject();
  w.Key("code");
  w.Int64(code);
  w.Key("info");
  w.String(info);
  w.EndObject();
  w.EndObject();
  res.status = status;
  res.set_content(body, "application/json");
}

// Years are counted from March, so the leap day comes last and doy needs no leap test; January and
// February belong to the year before. For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe
// 135080, and 4 * 146097 + 135080 - 719468 gives 0.
long DaysFromCivil(long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}

}  // namespace

bool CurrencyEndpoint::ParseDate(const std::string& text, long& days) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  // std::stoi takes a sign or leading spaces and throws on letters, so the digits are checked
  // first.
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[i] < '0' || text[i] > '9') return false;
  const int year = std::stoi(text.substr(0, 4));
  const int month = std::stoi(text.substr(5, 2));
  const int day = std::stoi(text.substr(8, 2));
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month has to be in range before it indexes kDays.
  if (year < 1 || month < 1 || month > 12) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int inMonth = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
  if (day < 1 || day > inMonth) return false;
  days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  return true;
}

// The handler holds `server` by reference, so it must outlive the route, and copies `options`, so
// the default clock is set before the capture. Requests run on several threads, and a supplied
// clock must allow calls at once.
void CurrencyEndpoint::Register(Server& server, CurrencyOptions options) {
  if (!options.clock)
    options.clock = [] {
      return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
  server.Routes().Get(
      R"(/currency/([^/]+)/)", [&server, options](const httplib::Request& req, httplib::Response& res) {
        if (server.Garbage()) {
          res.set_content("<html><body>Service temporarily unavailable</body></html>", "text/html");
          return;
        }
        const std::string key = req.has_param("access_key") ? req.get_param_value("access_key") : "";
        // CRYPTO_memcmp reads the same length from both sides, so unequal sizes are refused before
        // it runs.
        if (options.accessKey.empty() || key.size() != options.accessKey.size() ||
            CRYPTO_memcmp(key.data(), options.accessKey.data(), key.size()) != 0) {
          Error(res, 401, 101, "the access key is missing or not valid");
          return;
        }
        const std::string date = req.matches[1];
        long days = 0;
        if (!ParseDate(date, days)) {
          Error(res, 400, 302, "the date is not a calendar date written YYYY-MM-DD");
          return;
        }
        // Whole UTC days: 86399 seconds is day 0, 86400 is day 1. Clients ahead of UTC may already
        // be on the next date, which the extra day admits.
        const long today = static_cast<long>(std::floor(options.clock() / 86400));
        if (days > today + 1) {
          Error(res, 400, 302, "no rates for a date after tomorrow");
          return;
        }
        const std::string base = req.has_param("base") ? req.get_param_value("base") : "EUR";
        if (base != "EUR") {
          Error(res, 400, 105, "only the base EUR is served");
          return;
        }
        // The rates go in as written, so whole ones stay integers.
        std::string body = "{\"base\":\"EUR\",\"date\":\"" + date + "\",\"rates\":{";
        bool first = true;
        for (const auto& [code, rate] : kRates) {
          if (!first) body += ',';
          first = false;
          body += std::string("\"") + code + "\":" + rate;
        }
        body += "}}";
        res.set_content(body, "application/json");
      });
}

}  // namespace mirthvale::server
