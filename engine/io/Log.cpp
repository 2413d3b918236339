/*
 * Sends log lines to standard error, a size-capped file, a capture buffer and subscribers, all
 * held in one state guarded by a mutex. Write serves the first three under the lock, then calls
 * copies of the subscribers after releasing it, so a callback may itself log or unsubscribe
 * without deadlocking. The remaining Log methods take the same lock to switch these outputs or
 * read the captured lines.
 */
#include "engine/io/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

namespace engine {
namespace {
struct LogState {
  std::mutex mutex;
  bool echo = true;
  FILE* file = nullptr;
  std::string filePath;
  long fileBytes = 0;
  long maxFileBytes = Log::kDefaultMaxFileBytes;
  bool capturing = false;
  std::vector<LogLine> captured;
  std::map<int, Log::Subscriber> subscribers;
  int nextToken = 1;
};
LogState& State() {
  static LogState s;
  return s;
}

// The caller holds the mutex. Append mode keeps earlier content, so the starting size comes from
// seeking to the end; an ftell failure of -1 counts as 0. If the open fails, the file stays null
// and Write skips it.
void OpenLocked(LogState& s) {
  s.file = std::fopen(s.filePath.c_str(), "a");
  s.fileBytes = 0;
  if (s.file && std::fseek(s.file, 0, SEEK_END) == 0) s.fileBytes = std::max(0L, std::ftell(s.file));
}

void RotateLocked(LogState& s) {
  std::fclose(s.file);
  s.file = nullptr;
  // A failed rename (a read-only folder) goes on in the same file rather than losing the log.
  std::rename(s.filePath.c_str(), (s.filePath + ".1").c_str());
  OpenLocked(s);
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
      const long bytes = static_cast<long>(std::strlen(tag) + line.text.size() + 1);
      // An empty file is not rotated, so a line longer than the limit is still written whole. With
      // a limit of 100 and 90 bytes used, an Info line of 9 characters plus newline fits exactly;
      // one of 10 rotates first.
      if (s.fileBytes > 0 && s.fileBytes + bytes > s.maxFileBytes) RotateLocked(s);
    }
    // Tested again because a rotation may have failed to reopen the file.
    if (s.file) {
      std::fprintf(s.file, "%s%s\n", tag, line.text.c_str());
      std::fflush(s.file);
      s.fileBytes += static_cast<long>(std::strlen(tag) + line.text.size() + 1);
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
  // Tokens count up and are not reused, so the map also calls subscribers in the order they
  // joined.
  int token = s.nextToken++;
  s.subscribers.emplace(token, std::move(sub));
  return token;
}

void Log::Unsubscribe(int token) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.subscribers.erase(token);
}

void Log::SetFile(const std::string& path, long maxBytes) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  s.filePath = path;
  s.maxFileBytes = std::max(1L, maxBytes);
  if (!path.empty()) OpenLocked(s);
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
  // Each match adds 1; an empty fragment matches every line.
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
