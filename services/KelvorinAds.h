// The kit's bridge component to the publisher's native library: starts it with the consent answer, sends
// its own consent events the first time an answer is made, and passes events, user ids and the referrer.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace Kelvorin {

class KelvorinAds : public engine::Behaviour {
  MV_OBJECT(KelvorinAds, engine::Behaviour, "Kelvorin.KelvorinAds")
 public:
  // Starts the native library; a failed start only suppresses the consent events.
  bool Init(bool allowPersonalized);

  void SendEvent(const std::string& name);
  void SendEvent(const std::string& name, const std::string& p1);
  void SendEvent(const std::string& name, const std::string& p1, const std::string& p2);
  void SendEvent(const std::string& name, const std::string& p1, const std::string& p2,
                 const std::string& p3);
  void SendEvent(const std::string& name, const std::string& p1, const std::string& p2, const std::string& p3,
                 const std::string& p4);

  std::string GetUserIds();
  std::string GetReferrer();  // "" when unknown
};

}  // namespace Kelvorin
