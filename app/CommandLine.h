// The game's command line: what a run is asked to do, read strictly so that a typo or an absurd value is
// refused with a reason instead of becoming a run nobody asked for.
#pragma once
#include <optional>
#include <string>

#include "engine/ui/ScreenProfile.h"

namespace App {

struct CommandLine {
  static constexpr const char* kUsage =
      "usage: mirthvale [--frames N [--fast]] [--data-dir DIR] [--screenshot FILE] [--script FILE] "
      "[--window]\n"
      "                 [--screen SPEC] [--help]\n"
      "  --frames N      run N frames (1 to 2147483647) at 60 per second, then quit (default: until quit)\n"
      "  --fast          step the frames as fast as they go on the game's own clock, 1/60 s each\n"
      "                  (for offline runs: network answers still take real time)\n"
      "  --data-dir DIR  keep saves, preferences, settings.json and player.log in DIR\n"
      "                  (default: $MIRTHVALE_DATA, else $XDG_DATA_HOME/mirthvale or "
      "~/.local/share/mirthvale)\n"
      "  --screenshot FILE  write the last frame as a PNG file when the run ends\n"
      "  --script FILE   play the script's taps, holds, drags, back keys, text checks and screenshots on\n"
      "                  virtual time with a fixed random seed, then quit (exit 1 when a line fails)\n"
      "  --window        show the game in a desktop window (when the build and the machine have one)\n"
      "  --screen SPEC   simulate a phone's screen: WIDTHxHEIGHT[,safe=X:Y:W:H][,cutout=X:Y:W:H]...\n"
      "                  in whole pixels from the lower-left corner, e.g.\n"
      "                  1080x2340,safe=0:60:1080:2190,cutout=440:2250:200:90 (default: the setting\n"
      "                  \"Screen\" in the same form, else a 1080x1920 screen with no cutouts); a window\n"
      "                  shows it at half size\n"
      "  --help          print this text and exit\n";

  long frames = 0;  // 0: until quit
  bool fast = false;
  std::string dataDir;
  bool help = false;
  std::string screenshot;
  std::string script;
  bool window = false;
  std::string screen;          // a phone's screen to simulate, checked by engine::ScreenProfile
  std::string windowReadback;  // the window smoke test: what the window showed last, as a PNG

  // Fills `out`; answers what is wrong with the arguments, or an empty text when they are good. `help` is
  // set whenever --help appears, whatever else is wrong.
  static std::string Parse(int argc, const char* const* argv, CommandLine& out);
  // The phone screen to simulate: --screen's, else the setting "Screen" (a malformed setting is logged and
  // left out: the run goes on with the plain screen), else none.
  std::optional<engine::ScreenProfile> ScreenToSimulate() const;
};

}  // namespace App
