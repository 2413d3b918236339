// Stand-in for the social service's client as the kit's start-up sees it: whether it reports itself
// initialised. Nothing starts it yet, so it stays uninitialised unless a test says otherwise.
#pragma once

namespace Platform {

class SocialClient {
 public:
  static bool IsInitialized();
  static void SetInitialized(bool initialized);
};

}  // namespace Platform
