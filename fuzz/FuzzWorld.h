// What every fuzz target stands on: a temporary assets and data folder per process, the engine started
// on the virtual clock with the log kept off standard error, and a check that stops the run with the
// reason when a target finds an input that breaks what it must hold.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace mvfuzz {

class FuzzWorld {
 public:
  FuzzWorld();
  ~FuzzWorld();  // shuts the engine down and removes the folder
  FuzzWorld(const FuzzWorld&) = delete;
  FuzzWorld& operator=(const FuzzWorld&) = delete;

  // Writes a file under the assets folder ("Resources/Data/Balance.json"); call Restart to see it.
  void WriteAsset(const std::string& relativePath, std::string_view text);
  // A fresh world over the same folders: every object, loaded resource and registered static reset.
  void Restart();
  // A small catalogue: the elements Stone, Wood and Glass; the buildings towerbase and granary; the
  // balance with its built-in rows; the progress asset at version 7.
  void WriteCatalogue();

  std::filesystem::path dataDir, assetsDir;

 private:
  std::filesystem::path root_;
};

// Stops the run (libFuzzer keeps the input) with what broke.
[[noreturn]] void Fail(std::string_view what, std::string_view detail = {});

inline std::string_view Text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace mvfuzz
