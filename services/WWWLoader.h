// The kit's small HTTP loader: a component on its own object "WWWLoader", made on first use and kept
// across scene loads, whose routines send one request each and hand the callback the answer's text, or a
// failure on a network error or an error status.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace Kelvorin {

enum class WWWLoaderResultStatus : int32_t { Success = 0, Fail = 1 };

struct WWWLoaderResult {
  WWWLoaderResultStatus Status = WWWLoaderResultStatus::Fail;
  std::string Result;
};

// Form fields sent as an URL-encoded POST body, in order.
using WWWForm = std::vector<std::pair<std::string, std::string>>;

class WWWLoader : public engine::Behaviour {
  MV_OBJECT(WWWLoader, engine::Behaviour, "Kelvorin.WWWLoader")
 public:
  static constexpr const char* objectName = "WWWLoader";

  // A GET, or a POST of `postData`, with a time-out of `breakTime` whole seconds (at least 1 s: the client
  // reads no time-out as "wait for ever").
  static void Load(const std::string& link, float breakTime, std::function<void(WWWLoaderResult)> callback,
                   std::optional<WWWForm> postData = std::nullopt);
  static WWWLoader* instance();
  static double TimeoutFor(float breakTime);
  static std::string EncodeForm(const WWWForm& form);

 protected:
  void OnDestroy() override;

 private:
  engine::Routine Send(std::string link, float breakTime, std::function<void(WWWLoaderResult)> callback,
                       std::optional<WWWForm> postData);
};

}  // namespace Kelvorin
