// The translations table as shipped or edited: any text as the table asset, read on first use; then every
// language it names is chosen and every key it holds is looked up.
#include <string>

#include "foundation/Localizator.h"
#include "fuzz/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static mvfuzz::FuzzWorld world;
  world.WriteAsset("Resources/translations.txt", mvfuzz::Text(data, size));
  world.Restart();
  using Common::Localizator;
  size_t looked = 0;
  for (const Localizator::Trans& t : Localizator::Translations()) {
    if (++looked > 64) break;
    (void)Localizator::s(t.code);
    (void)Localizator::ContainsKey(t.code);
  }
  for (Common::SystemLanguage language : Localizator::Languages()) {
    Localizator::SetLanguage(language);
    (void)Localizator::s("Forever");
    (void)Localizator::s("", language);
  }
  (void)Localizator::s("no such key");
  return 0;
}
