/*
 * Turns the argument array into a CommandLine and works out which phone screen to simulate. Parse
 * stops at the first bad argument and returns its message, so `out` then holds only what was read
 * before it, plus `help`. ScreenToSimulate is a later step: main calls it once the engine and the
 * log file are set up, as it may read a setting and logs what it chose.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <climits>
#include <string_view>

#include "engine/io/Log.h"
#include "engine/io/Settings.h"

namespace App {
namespace {

// Digits only: no sign, no blanks, no trailing text. The frame counter is an int, so a run of more
// frames than it counts is refused rather than overflowing it.
bool ParseFrames(std::string_view text, long& out) {
  // from_chars would accept a leading minus, so the first character has to be a digit.
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // For "12x" from_chars reads 12 and leaves `end` at the x, which is refused here; a number too
  // big for a long comes back as an error code.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  if (value < 1 || value > INT_MAX) return false;
  out = value;
  return true;
}

}  // namespace

std::string CommandLine::Parse(int argc, const char* const* argv, CommandLine& out) {
  // Help has a pass of its own because the next loop returns at the first error: "--bogus --help"
  // still sets it. Values are looked at too, so "--script --help" also asks for help.
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") out.help = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--help" || a == "-h") continue;
    if (a == "--fast") {
      out.fast = true;
      continue;
    }
    if (a == "--window") {
      out.window = true;
      continue;
    }
    if (a == "--screenshot" || a == "--script" || a == "--window-readback") {
      if (i + 1 >= argc) return std::string(a) + " needs a file";
      // The next argument is the value whatever it looks like; ++i keeps the loop from reading it
      // again as an option.
      const std::string_view value = argv[++i];
      if (value.empty()) return std::string(a) + " needs a file, not an empty text";
      (a == "--screenshot" ? out.screenshot : a == "--script" ? out.script : out.windowReadback) = value;
      continue;
    }
    if (a == "--screen") {
      if (i + 1 >= argc) return "--screen needs a screen, as WIDTHxHEIGHT[,safe=X:Y:W:H][,cutout=X:Y:W:H]...";
      engine::ScreenProfile profile;
      if (std::string problem = engine::ScreenProfile::Parse(argv[++i], profile); !problem.empty())
        return "--screen: " + problem;
      // The parse above has already moved i to the value. Only the text is kept, and
      // ScreenToSimulate parses it again.
      out.screen = argv[i];
      continue;
    }
    if (a == "--frames" || a == "--data-dir") {
      if (i + 1 >= argc) return std::string(a) + " needs a value";
      const std::string_view value = argv[++i];
      if (a == "--frames") {
        if (!ParseFrames(value, out.frames))
          return "--frames takes a whole number from 1 to " + std::to_string(INT_MAX) + ", not \"" +
                 std::string(value) + "\"";
      } else {
        if (value.empty()) return "--data-dir needs a folder, not an empty text";
        out.dataDir = value;
      }
      continue;
    }
    return "unknown argument " + std::string(a);
  }
  return {};
}

std::optional<engine::ScreenProfile> CommandLine::ScreenToSimulate() const {
  const bool given = !screen.empty();
  const std::string text = given ? screen : engine::Settings::Get("Screen");
  if (text.empty()) return std::nullopt;
  engine::ScreenProfile profile;
  if (std::string problem = engine::ScreenProfile::Parse(text, profile); !problem.empty()) {
    engine::Log::Error("The setting Screen \"" + text + "\" is not used: " + problem);
    return std::nullopt;
  }
  engine::Log::Info("Simulated screen " + text + (given ? "" : " (from the setting Screen)"));
  return profile;
}

}  // namespace App
