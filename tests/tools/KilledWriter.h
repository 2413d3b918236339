// What the kill tests' writer programs share: lines that reach the pipe before a kill, and the game's
// headless world on the test's folders.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/Boot.h"
#include "engine/core/Engine.h"
#include "engine/io/Log.h"

namespace mvtools {

// Unbuffered, so everything said before a kill has reached the pipe.
inline void Say(const std::string& line) {
  const std::string text = line + "\n";
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n <= 0) std::_Exit(3);
    done += static_cast<size_t>(n);
  }
}

// Every type of the game, and a world on the data and assets folders on virtual time.
inline void StartWorld(const char* dataDir, const char* assetsDir) {
  App::RegisterAllTypes();
  engine::Log::SetEcho(false);
  engine::Engine::Config config;
  config.dataPath = dataDir;
  config.assetsRoot = assetsDir;
  config.virtualClock = true;
  engine::Engine::Init(config);
}

}  // namespace mvtools
