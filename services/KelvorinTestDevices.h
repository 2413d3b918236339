// The devices that every advert request registers as test devices, so that the publisher's own phones get
// test adverts. The list is the setting "KelvorinAdmobTestDevices" (identifiers separated by commas or
// spaces), empty by default.
#pragma once
#include <string>
#include <vector>

namespace Kelvorin {

class KelvorinTestDevices {
 public:
  static constexpr const char* settingAdmobTestDevices = "KelvorinAdmobTestDevices";
  static std::vector<std::string> AdmobTestDevices();
};

}  // namespace Kelvorin
