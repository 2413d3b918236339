/*
 * Passes events, user properties and revenue to the product-analytics client once Init has
 * succeeded. After that, sends go through Call, which checks the started flag and logs client
 * exceptions as warnings. Log and TrackPurchase refresh the playing days before their own send.
 * Parameters of an advert request wait in one static slot shared by all instances, and the next
 * advert revenue or purchase that gets as far as sending takes them and empties it.
 */
#include "services/AmplitudeAnalytics.h"

#include <cmath>
#include <exception>

#include "engine/core/Engine.h"
#include "engine/io/Json.h"
#include "engine/io/Log.h"
#include "engine/io/PlayerPrefs.h"
#include "platform/ProductAnalyticsClient.h"
#include "services/AnalyticsWrapperSupport.h"
#include "services/CurrencyConverter.h"
#include "services/KelvorinIDChecker.h"

namespace Kelvorin {

namespace {
Platform::ProductAnalyticsClient& Client() { return Platform::ProductAnalyticsClient::Instance(); }
using Support = AnalyticsWrapperSupport;
}  // namespace

std::optional<AnalyticsParameters>& AmplitudeAnalytics::impressionEventDataParameters() {
  static std::optional<AnalyticsParameters> parameters;
  // A static initialiser runs once, so the hook is added a single time however often the slot is
  // read. The hook empties the slot at an engine reset, keeping old advert parameters out of the
  // next run.
  static const bool registered = [] {
    engine::Engine::AddResetHook([] { impressionEventDataParameters().reset(); });
    return true;
  }();
  (void)registered;
  return parameters;
}

// Client errors never reach the game; an unstarted wrapper drops what it is given.
template <class F> void AmplitudeAnalytics::Call(F&& f) {
  if (!isInited) return;
  try {
    f(Client());
  } catch (const std::exception& e) {
    engine::Log::WarningFormat("Amplitude: {0}", e.what());
  }
}

// Being static, this cannot check isInited or use Call, so an exception from the client reaches
// the caller.
std::string AmplitudeAnalytics::DeviceId() { return Client().DeviceId(); }

void AmplitudeAnalytics::Init(bool allowPersonalized, bool) {
  // The platform's own key wins; the shared "amplitude" key is used only when that one is empty.
  const std::string platformKey = KelvorinIDChecker::GetTokenByName("amplitude_platform");
  const std::string key = platformKey.empty() ? KelvorinIDChecker::GetTokenByName("amplitude") : platformKey;
  if (key.empty()) {
    engine::Log::Error("Amplitude has no api key");
    return;
  }
  try {
    // Turned off before the client starts; this wrapper counts sessions itself in
    // IncreaseSessionId.
    Client().SetTrackingSessionEvents(false);
    Client().Init(key);
    Client().SetOptOut(!allowPersonalized);
    Client().SetLogging(false);
    // Set after the whole setup, so a throw from any step above leaves the wrapper stopped and
    // later sends are dropped.
    isInited = true;
  } catch (const std::exception& e) {
    engine::Log::ErrorFormat("Amplitude could not start: {0}", e.what());
    isInited = false;
    return;
  }
  // Has to follow isInited = true, or the session would not be counted.
  IncreaseSessionId();
}

void AmplitudeAnalytics::IncreaseSessionId() {
  if (!isInited) return;
  const int session = engine::PlayerPrefs::GetInt(_amSessionCounter) + 1;
  engine::PlayerPrefs::SetInt(_amSessionCounter, session);
  Call([&](auto& c) { c.SetUserProperty("session_id", session); });
}

void AmplitudeAnalytics::SetCollectDataAvailable(bool isAvailable) {
  // The client stores refusal, not consent, hence the negation. Before Init this is dropped, and
  // Init takes the consent from its own argument.
  Call([&](auto& c) { c.SetOptOut(!isAvailable); });
}

void AmplitudeAnalytics::SetUserProperties(const AnalyticsParameters& properties) {
  Call([&](auto& c) { c.SetUserProperties(Support::ToClient(properties, serviceName)); });
}

void AmplitudeAnalytics::SetUserProperty(const std::string& title, const AnalyticsValue& value) {
  if (Support::DropsNonFinite(value, serviceName, title)) return;
  Call([&](auto& c) {
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          // Numbers and booleans keep their type at the client, so 5 is sent as a number; the
          // remaining alternatives go as text. The choice must be made at compile time, since each
          // branch is compiled for the type visited.
          if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                        std::is_same_v<T, double> || std::is_same_v<T, int64_t>)
            c.SetUserProperty(title, v);
          else
            c.SetUserProperty(title, ToText(value));
        },
        value);
  });
}

int AmplitudeAnalytics::DaysOfPlaying() {
  // A negative value means not worked out yet. Once found, the count stays the same for the life
  // of this object, even past a day's end.
  if (_daysOfPlaying >= 0) return _daysOfPlaying;
  if (auto stamp = Support::ReadStamp(_amFirstOpenPrefs)) {
    // Counts full 24-hour spans since the stamp, not calendar dates: 172799 s gives 1 and 172800 s
    // gives 2.
    _daysOfPlaying = static_cast<int>(std::floor(static_cast<double>(Support::StampNow() - *stamp) / 86400));
    if (_daysOfPlaying < 0) _daysOfPlaying = 0;  // a clock set back: not a negative age
  } else {
    // With no stamp to read, this moment becomes the first opening and later launches count from
    // it.
    engine::PlayerPrefs::SetString(_amFirstOpenPrefs, std::to_string(Support::StampNow()));
    _daysOfPlaying = 0;
  }
  return _daysOfPlaying;
}

void AmplitudeAnalytics::SetPlayingDays() {
  // DaysOfPlaying is called inside the lambda, so an unstarted wrapper does not write the
  // first-open stamp from here.
  Call([&](auto& c) { c.SetUserProperty("playing_days", DaysOfPlaying()); });
}

void AmplitudeAnalytics::Log(const std::string& name, const AnalyticsParameters& parameters) {
  if (!isInited) return;
  // Sent ahead of the event, so the user property is up to date when the event is logged.
  SetPlayingDays();
  Call([&](auto& c) {
    if (parameters.empty())
      c.LogEvent(name);
    else
      c.LogEvent(name, Support::ToClient(parameters, serviceName));
  });
}

void AmplitudeAnalytics::SendEvent(const std::string& name) { Log(name, {}); }
void AmplitudeAnalytics::SendEvent(const std::string& name, const AnalyticsParameters& parameters) {
  Log(name, parameters);
}
void AmplitudeAnalytics::SendEvent(const std::string& name, const std::string& p1) {
  Log(name, {{"parameter 1", p1}});
}
void AmplitudeAnalytics::SendEvent(const std::string& name, const std::string& p1, const std::string& p2) {
  // Keys come from position, counted from 1: the values "7" and "win" arrive as "parameter 1" =
  // "7" and "parameter 2" = "win". Swapping arguments therefore changes what each key means.
  Log(name, {{"parameter 1", p1}, {"parameter 2", p2}});
}
void AmplitudeAnalytics::SendEvent(const std::string& name, const std::string& p1, const std::string& p2,
                                   const std::string& p3) {
  Log(name, {{"parameter 1", p1}, {"parameter 2", p2}, {"parameter 3", p3}});
}
void AmplitudeAnalytics::SendEvent(const std::string& name, const std::string& p1, const std::string& p2,
                                   const std::string& p3, const std::string& p4) {
  Log(name, {{"parameter 1", p1}, {"parameter 2", p2}, {"parameter 3", p3}, {"parameter 4", p4}});
}

void AmplitudeAnalytics::TrackRevenue(const std::string&, double revenue, const std::string&,
                                      const std::string& title, const std::string&) {
  // A NaN revenue is no more a revenue than a negative one.
  if (!(revenue >= 0)) return;
  // Infinity passes the test above and is stopped here. A revenue refused by either test leaves
  // the waiting parameters for the next one.
  if (Support::DropsNonFinite(revenue, serviceName, "$revenue")) return;
  // Works on a copy, and an empty slot gives an empty set, so the revenue is sent with or without
  // a preceding request.
  AnalyticsParameters parameters = impressionEventDataParameters().value_or(AnalyticsParameters{});
  parameters.Set("$revenue", revenue);
  Call([&](auto& c) {
    // The amount goes out without conversion and the currency argument is ignored, so the caller
    // must pass US dollars.
    c.LogRevenue(title, 1, revenue, "", "", "ads", Support::ToClient(parameters, serviceName));
  });
  // Emptied even if the client threw, because Call swallows the exception; a later revenue cannot
  // inherit these parameters.
  impressionEventDataParameters().reset();
}

void AmplitudeAnalytics::TrackPurchase(const std::string& productId, const std::string& currencyCode,
                                       double unitPrice, const std::string& receipt,
                                       const std::string& signature) {
  if (!isInited) return;
  SetPlayingDays();
  // Only 0.7 of the unit price is reported: a price of 10 enters the conversion as about 7, still
  // in the store's currency.
  const double price = CurrencyConverter::ConvertToUSD(currencyCode, unitPrice * static_cast<double>(0.7f));
  if (Support::DropsNonFinite(price, serviceName, "the purchase price")) return;
  // Waiting advert parameters mark the purchase as "inapp" and travel with it; otherwise the type
  // and the properties are empty. A price refused above leaves them waiting.
  if (auto& parameters = impressionEventDataParameters()) {
    const auto properties = Support::ToClient(*parameters, serviceName);
    Call([&](auto& c) { c.LogRevenue(productId, 1, price, receipt, signature, "inapp", properties); });
    parameters.reset();
  } else {
    Call([&](auto& c) { c.LogRevenue(productId, 1, price, receipt, signature, "", {}); });
  }
  engine::Log::Info("Purchase: " + productId + ", price is USD" + ToText(price));
}

void AmplitudeAnalytics::TrackPurchase(const PurchasedProduct& product) {
  // The store's receipt: {"Payload": "<JSON text with \"json\" and \"signature\">", ...}.
  engine::JsonDocument receipt, payload;
  // Optionals tell a missing field from an empty one: only a missing field stops the purchase
  // below.
  std::optional<std::string> json, signature;
  // The payload is JSON held as a string inside JSON, so it takes two parses. A failure at either
  // level leaves both values unset and ends in the warning.
  if (engine::Json::Parse(product.receipt, receipt, nullptr, engine::Json::Syntax::Strict) &&
      receipt.IsObject())
    if (auto text = engine::Json::GetString(receipt, "Payload");
        text && engine::Json::Parse(*text, payload, nullptr, engine::Json::Syntax::Strict) &&
        payload.IsObject()) {
      json = engine::Json::GetString(payload, "json");
      signature = engine::Json::GetString(payload, "signature");
    }
  if (!json || !signature) {
    engine::Log::WarningFormat(
        "Amplitude: the receipt of {0} is not the store's form; the purchase is not tracked", product.id);
    return;
  }
  // The inner "json" text is passed as the receipt, together with its signature, rather than the
  // whole outer receipt.
  TrackPurchase(product.id, product.isoCurrencyCode, product.localizedPrice, *json, *signature);
}

}  // namespace Kelvorin
