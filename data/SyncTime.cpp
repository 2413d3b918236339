#include "data/SyncTime.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/io/Http.h"
#include "engine/io/Log.h"
#include "engine/io/Settings.h"
#include "engine/time/Clock.h"
#include "engine/time/Task.h"

namespace Data {

Common::EventOf<SyncTimeLoop, engine::DateTime> SyncTime::OnSync;

class SyncTimeLoop {
 public:
  static void RaiseSync() { SyncTime::OnSync.Invoke(SyncTime::SyncedDateTime()); }
};

namespace {

struct ClockState {
  double delta = 0;
  bool synced = false;
  bool started = false;
  std::string lastFailure;  // repeated identical failures are logged once, not every 3 s
};

ClockState& S() {
  static ClockState s;
  return s;
}

const bool kResetRegistered = [] {
  engine::Engine::AddResetHook([] {
    S() = ClockState{};
    SyncTime::OnSync.RemoveAllListeners();
  });
  return true;
}();

// Decimal seconds, fraction and exponent allowed, blanks around ignored; nothing else, and only finite.
std::optional<double> ParseSeconds(std::string_view text) {
  const std::string_view blanks = " \t\r\n";
  size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(blanks) - first + 1);
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// What the server sent, short and on one line, for the log.
std::string Quote(std::string_view body) {
  constexpr size_t kMax = 40;
  std::string out = "\"";
  for (size_t i = 0; i < body.size() && i < kMax; ++i) {
    unsigned char c = static_cast<unsigned char>(body[i]);
    out += c >= 32 && c < 127 ? static_cast<char>(c) : '?';
  }
  if (body.size() > kMax) out += "...";
  return out + "\"";
}

void Fail(const std::string& why) {
  S().synced = false;
  if (why == S().lastFailure) return;
  S().lastFailure = why;
  engine::Log::Warning("SyncTime: " + why);
}

void Accept(double serverSeconds) {
  S().delta = std::round((serverSeconds - SyncTime::DeviceTime()) * 1000) / 1000;
  S().synced = true;
  S().lastFailure.clear();
  engine::Log::InfoFormat("Time synced at {0} = {1} + {2}", SyncTime::SyncedDateTime().ToString(),
                          SyncTime::DeviceDateTime().ToString(), engine::DateTime::FormatSpan(S().delta));
  SyncTimeLoop::RaiseSync();
}

using Answer = engine::TaskCompletionSource<engine::HttpResponse>;

// The two racers of one sync; whichever finishes first sets the answer, the other's result is dropped.
// Coroutines rather than Then callbacks: their frames go with the world, so nothing is left holding itself.
engine::Task<> Relay(engine::Task<engine::HttpResponse> request, Answer answer) {
  answer.SetResult(co_await request);
}

engine::Task<> TimeOut(Answer answer) {
  co_await engine::Delay(SyncTime::requestTimeoutMs / 1000.0);
  engine::HttpResponse late;
  late.networkError = true;
  late.error = "no answer within " + std::to_string(SyncTime::requestTimeoutMs / 1000) + " s";
  answer.SetResult(std::move(late));
}

engine::Task<> SyncOnce(std::string url) {
  engine::HttpRequest request;
  request.url = url;
  request.timeoutSeconds = SyncTime::requestTimeoutMs / 1000.0;
  // The HTTP client's own time-out runs on the wall clock; this one runs on the engine's clock too, so
  // the sync gives up after the same 5 s however the answer is lost.
  Answer answer;
  Relay(engine::Http::SendAsync(std::move(request)), answer);
  TimeOut(answer);
  engine::HttpResponse response = co_await answer.task();

  try {
    if (response.networkError) {
      Fail("the time server could not be reached: " + response.error);
    } else if (!response.Ok()) {
      Fail("the time server answered status " + std::to_string(response.status));
    } else if (auto seconds = ParseSeconds(response.body)) {
      Accept(*seconds);
    } else {
      Fail("the time server answered " + Quote(response.body) + ", not a number of seconds");
    }
  } catch (const std::exception& e) {
    // A listener of OnSync failed, say: the sync itself stands and the loop goes on.
    engine::Log::Error(std::string("SyncTime: ") + e.what());
  }
}

engine::Task<> SyncLoop(std::string url) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.0f", std::round(SyncTime::SyncedTime()));
  engine::Log::InfoFormat("Time {0} before sync", seconds);
  S().synced = false;
  for (;;) {
    co_await SyncOnce(url);
    co_await engine::Delay((S().synced ? SyncTime::delayRepeatSuccessMs : SyncTime::delayRepeatFailMs) /
                           1000.0);
  }
}

}  // namespace

std::string SyncTime::urlTimeStamp() {
  // Blanks around the address (a stray space in settings.json) are not part of it; only blanks is none.
  std::string url = engine::Settings::Get("TimeServerUrl");
  const char* blanks = " \t\r\n";
  size_t first = url.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  return url.substr(first, url.find_last_not_of(blanks) - first + 1);
}

double SyncTime::DeviceTime() { return engine::Clock::UtcNow(); }
engine::DateTime SyncTime::DeviceDateTime() { return FromEpoch(DeviceTime()); }
double SyncTime::SyncTimeDelta() { return S().delta; }
double SyncTime::SyncedTime() { return DeviceTime() + S().delta; }
engine::DateTime SyncTime::SyncedDateTime() { return FromEpoch(SyncedTime()); }
bool SyncTime::IsSynced() { return S().synced; }

double SyncTime::ToEpoch(const engine::DateTime& dateTime) { return dateTime.ToUnixSeconds(); }
engine::DateTime SyncTime::FromEpoch(double seconds) { return engine::DateTime::FromUnixSeconds(seconds); }

void SyncTime::Init() {
  (void)kResetRegistered;
  if (S().started) return;
  S().started = true;
  std::string url = urlTimeStamp();
  if (url.empty()) {
    engine::Log::Info("SyncTime: no time server is set (TimeServerUrl); the clock stays on device time");
    return;
  }
  SyncLoop(std::move(url));
}

}  // namespace Data
