/*
 * Splits the setting, read anew on each call, at commas and white space.
 */
#include "services/KelvorinTestDevices.h"

#include "engine/io/Settings.h"

namespace Kelvorin {

std::vector<std::string> KelvorinTestDevices::AdmobTestDevices() {
  std::vector<std::string> ids;
  std::string current;
  // The added comma flushes the last identifier: "a1, b2" gives a1 and b2, and the space after the
  // first comma adds no empty entry.
  for (char c : engine::Settings::Get(settingAdmobTestDevices) + ",") {
    if (c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      if (!current.empty()) ids.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  return ids;
}

}  // namespace Kelvorin
