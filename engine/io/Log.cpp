#include "engine/io/Log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace engine {
namespace {
struct LogState {
  std::mutex mutex;
  bool echo = true;
  FILE* file = nullptr;
  bool capturing = false;
  std::vector<LogLine> captured;
  std::map<int, Log::Subscriber> subscribers;
  int nextToken = 1;
};
LogState& State() {
  static LogState s;
  return s;
}
}  // namespace

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "Info";
    case LogLevel::Warning:
      return "Warning";
    case LogLevel::Error:
      return "Error";
  }
  return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
  auto& s = State();
  std::vector<Subscriber> subs;
  LogLine line{level, std::string(text)};
  {
    std::lock_guard lock(s.mutex);
    const char* tag = level == LogLevel::Info ? "" : level == LogLevel::Warning ? "[warning] " : "[error] ";
    if (s.echo) std::fprintf(stderr, "%s%s\n", tag, line.text.c_str());
    if (s.file) {
      std::fprintf(s.file, "%s%s\n", tag, line.text.c_str());
      std::fflush(s.file);
    }
    if (s.capturing) s.captured.push_back(line);
    subs.reserve(s.subscribers.size());
    for (auto& [_, sub] : s.subscribers) subs.push_back(sub);
  }
  for (auto& sub : subs) sub(line);
}

int Log::Subscribe(Subscriber sub) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  int token = s.nextToken++;
  s.subscribers.emplace(token, std::move(sub));
  return token;
}

void Log::Unsubscribe(int token) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.subscribers.erase(token);
}

void Log::SetFile(const std::string& path) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

void Log::SetEcho(bool toStderr) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.echo = toStderr;
}

void Log::StartCapture() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.capturing = true;
  s.captured.clear();
}

void Log::StopCapture() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.capturing = false;
}

std::vector<LogLine> Log::Captured() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return s.captured;
}

void Log::ClearCaptured() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.captured.clear();
}

int Log::CountCaptured(std::string_view fragment) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  int n = 0;
  for (auto& l : s.captured) n += l.text.find(fragment) != std::string::npos;
  return n;
}

int Log::CountCaptured(LogLevel level, std::string_view fragment) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  int n = 0;
  for (auto& l : s.captured) n += l.level == level && l.text.find(fragment) != std::string::npos;
  return n;
}

}  // namespace engine
