// The shipped catalogue's first buildings, and a saved progress that owns some: how the whole-game tests
// start a player further along the tower.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/Buildings.h"

namespace mvtest {

// The catalogue's building names in tower order, at most `count`.
inline std::vector<std::string> CatalogueNames(size_t count) {
  std::vector<std::string> names;
  for (const auto* info : Data::Buildings::Instance()->All())
    if (names.size() < count) names.push_back(info->Name());
  return names;
}

// A global slot in `dataDir` that owns `names`, read by the next start.
inline void WriteOwnedBuildings(const std::filesystem::path& dataDir, const std::vector<std::string>& names) {
  std::string list;
  for (const auto& n : names) list += (list.empty() ? "\"" : ", \"") + n + "\"";
  std::ofstream(dataDir / "global.slot", std::ios::binary)
      << R"({"version": 7, "ownedBuildings": [)" + list + "]}";
}

}  // namespace mvtest
