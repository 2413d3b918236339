// One entry of the on-screen console: the message, its stack trace, its log type, and how many times in a
// row the same entry was written.
#pragma once
#include <string>

#include "engine/io/Log.h"

namespace KelvorinSDK {

struct Log {
  // Messages this long or longer are shown cut, so one huge line cannot swamp the window.
  static constexpr size_t MaxMessageLength = 16383;

  int count = 1;
  std::string message;
  std::string stackTrace;
  engine::LogLevel type = engine::LogLevel::Info;

  // Equal entries collapse into one; the count is not part of what an entry says.
  bool Equals(const Log& other) const {
    return type == other.type && message == other.message && stackTrace == other.stackTrace;
  }
  // The message cut to its first MaxMessageLength - 1 characters when it has MaxMessageLength or more.
  // Characters are UTF-8 code points: the cut never falls inside one.
  std::string GetTruncatedMessage() const;
};

}  // namespace KelvorinSDK
