// A slot document as the game loads it: each kind of slot reads any bytes without harm, and a document
// it read is written (compact and pretty) and read again to the same text; the local store, given the
// bytes as a slot file beside a sound backup, takes the file exactly when the reader does, else the backup.
#include <fstream>
#include <memory>
#include <string>

#include "data/LocalMediator.h"
#include "data/ProgressSlots.h"
#include "data/ProgressState.h"
#include "data/UserController.h"
#include "engine/io/Json.h"
#include "engine/io/Settings.h"
#include "fuzz/FuzzWorld.h"

using Data::Progress;
using LocalMediator = Data::Progress::Distributor::LocalMediator;

namespace {

mvfuzz::FuzzWorld& World() {
  static mvfuzz::FuzzWorld world;
  static const bool ready = [] {
    world.WriteCatalogue();
    world.Restart();
    // The back-end store stays offline: nothing listens on port 1.
    engine::Settings::Set(Data::UserController::settingScheme, "http");
    engine::Settings::Set(Data::UserController::settingHost, "127.0.0.1");
    engine::Settings::Set(Data::UserController::settingPort, "1");
    return true;
  }();
  (void)ready;
  return world;
}

// Reads `text` into `slot`; when it reads, its written forms read again to the same document.
template <class MakeSlot> void RoundTrip(std::string_view text, MakeSlot make) {
  std::unique_ptr<Progress::Slot> slot = make();
  if (!slot->Parse(text)) return;
  const std::string compact = slot->ToString(true);
  for (const std::string& written : {compact, slot->ToString(false)}) {
    std::unique_ptr<Progress::Slot> again = make();
    if (!again->Parse(written)) mvfuzz::Fail("a written slot does not read", written);
    if (again->ToString(true) != compact) mvfuzz::Fail("a written slot reads as another", written);
  }
}

void Write(const std::filesystem::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mvfuzz::FuzzWorld& world = World();
  const std::string_view text = mvfuzz::Text(data, size);
  RoundTrip(text, [] { return std::make_unique<Progress::GlobalSlot>(7, 1000, 10, "towerbase"); });
  RoundTrip(text, [] { return std::make_unique<Progress::QuestsSlot>(7); });
  RoundTrip(text, [] { return std::make_unique<Progress::BuildingSlot>("towerbase", 7); });

  const std::string backup = R"({"version":7,"money":[40.0,4.0]})";
  Write(world.dataDir / "global.slot", text);
  Write(world.dataDir / "global.backup", backup);
  LocalMediator local;
  engine::Task<std::shared_ptr<Progress::State>> load = local.LoadListed({"global.slot", "global.backup"});
  if (!load.IsDone() || !load.Result()) mvfuzz::Fail("the local load gave no state");
  const std::string_view body = engine::Json::StripBom(text);
  engine::JsonDocument doc;
  // Sound as the store judges it: an object whose fields all read; a file with a field of the wrong type
  // or out of range gives way to a sound backup.
  Progress::GlobalSlot reader(7, 1000, 10, "towerbase");
  const bool sound = engine::Json::Parse(body, doc) && doc.IsObject() && reader.Parse(body);
  Progress::GlobalSlot expected(7, 1000, 10, "towerbase");
  expected.Parse(sound ? body : std::string_view(backup));
  if (load.Result()->Global().ToString(true) != expected.ToString(true))
    mvfuzz::Fail(sound ? "a sound slot file was passed over" : "a damaged slot file was taken");
  return 0;
}
