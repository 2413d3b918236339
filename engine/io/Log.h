// The engine log: information, warning and error lines to standard error, an optional file, a capture
// sink for tests, and subscribers that may be called from any thread.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/util/Format.h"

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);

  template <class... A> static void InfoFormat(std::string_view f, const A&... a) { Info(Format(f, a...)); }
  template <class... A> static void WarningFormat(std::string_view f, const A&... a) {
    Warning(Format(f, a...));
  }
  template <class... A> static void ErrorFormat(std::string_view f, const A&... a) { Error(Format(f, a...)); }

  // Subscribers run on the thread that wrote the line, outside the log's lock.
  using Subscriber = std::function<void(const LogLine&)>;
  static int Subscribe(Subscriber s);
  static void Unsubscribe(int token);

  // Lines also go to `path` (appended; empty closes the file). Once it would grow past `maxBytes` it is
  // renamed to `path` + ".1" (replacing the older one) and a new file begins, so a long-running or chatty
  // game keeps at most about twice that on disk.
  static constexpr long kDefaultMaxFileBytes = 4L * 1024 * 1024;
  static void SetFile(const std::string& path, long maxBytes = kDefaultMaxFileBytes);
  static void SetEcho(bool toStderr);

  // Test capture: every line written while capturing is kept in order.
  static void StartCapture();
  static void StopCapture();
  static std::vector<LogLine> Captured();
  static void ClearCaptured();
  // How many captured lines contain `fragment` (at the given level, when given).
  static int CountCaptured(std::string_view fragment);
  static int CountCaptured(LogLevel level, std::string_view fragment);
};

const char* ToString(LogLevel level);

}  // namespace engine
