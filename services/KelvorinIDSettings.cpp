/*
 * Finds the id JSON for a run. The asset's own text comes first, then the setting, then the file;
 * the text is taken over as it is, and nothing here checks that it parses.
 */
#include "services/KelvorinIDSettings.h"

#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/io/Settings.h"

namespace Kelvorin {

KelvorinIDSettings* KelvorinIDSettings::Load() {
  if (auto* held = engine::Resources::Load<KelvorinIDSettings>(resourceName)) return held;
  engine::Log::Info("KelvorinIDSettings CreateNewInstance");
  // A project without the asset has no id settings, whatever the run's settings say.
  auto* made = engine::DataAsset::Create<KelvorinIDSettings>();
  // Drops any text that OnEnable may already have filled in during creation.
  made->JsonString.clear();
  return made;
}

void KelvorinIDSettings::Fields(engine::FieldVisitor& v) {
  DataAsset::Fields(v);
  v("JsonString", JsonString)("logging", logging_);
}

void KelvorinIDSettings::OnEnable() {
  if (!JsonString.empty()) return;
  // A setting that is found ends the search, even if its text is empty.
  if (auto json = engine::Settings::Find(settingJson)) {
    JsonString = *json;
    return;
  }
  const std::string file = engine::Settings::Get(settingFile, defaultFile);
  if (auto text = engine::Files::ReadAllText(engine::Files::Combine(engine::Files::DataPath(), file)))
    JsonString = *text;
}

}  // namespace Kelvorin
