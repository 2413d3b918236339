// The id settings (unit ids and service keys) as the kit's data asset "KelvorinIDSettings". The committed
// asset keeps an empty text: a run takes the JSON from the setting "KelvorinIdSettingsJson" (usually the
// environment), else from the file in the data folder that the setting "KelvorinIdSettingsFile" names
// ("kelvorin-ids.json" by default). No unit id or key is compiled in or committed.
#pragma once
#include <string>

#include "engine/core/Resources.h"

namespace Kelvorin {

class KelvorinIDSettings : public engine::DataAsset {
  MV_OBJECT(KelvorinIDSettings, engine::DataAsset, "Kelvorin.KelvorinIDSettings")
 public:
  static constexpr const char* resourceName = "KelvorinIDSettings";
  static constexpr const char* settingJson = "KelvorinIdSettingsJson";
  static constexpr const char* settingFile = "KelvorinIdSettingsFile";
  static constexpr const char* defaultFile = "kelvorin-ids.json";

  // The asset from the resources; when missing, an empty one (logged "KelvorinIDSettings CreateNewInstance").
  static KelvorinIDSettings* Load();

  std::string JsonString;
  bool Logging() const { return logging_; }
  void SetLogging(bool on) { logging_ = on; }

  void Fields(engine::FieldVisitor& v) override;
  void OnEnable() override;

 private:
  bool logging_ = true;
};

}  // namespace Kelvorin
