// A world with the services kit's content: the consent and message-box templates and the id settings
// asset copied from the game's assets (tests may overwrite them), a first scene holding the kit object and
// a game scene after it; and an EU check served over HTTPS on loopback.
#pragma once
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/io/Http.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Settings.h"
#include "server/ServerApp.h"
#include "services/KelvorinConsentDialog.h"
#include "services/KelvorinPlugin.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/World.h"

namespace mvtest {

// The publisher's EU check: answers `body` (HTML when it starts with '<') to GET /iseu.php.
class EuServer {
 public:
  explicit EuServer(std::string body) : body_(std::move(body)) {
    mirthvale::server::ServerOptions options;
    options.certFile = cert_.CertFile();
    options.keyFile = cert_.KeyFile();
    server_ = std::make_unique<mirthvale::server::Server>(options);
    server_->Routes().Get("/iseu.php", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(body_, !body_.empty() && body_[0] == '<' ? "text/html" : "text/plain");
    });
    if (server_->Start() <= 0) throw std::runtime_error("the EU check server did not start");
  }
  mirthvale::server::Server& Server() { return *server_; }
  // Points the game at this server and trusts its certificate.
  void Use() {
    engine::Http::SetCaFile(cert_.CertFile());
    engine::Settings::Set(Kelvorin::KelvorinConsentDialog::settingApiUrl, server_->Url(""));
  }

 private:
  TestCertificate cert_;
  std::string body_;
  std::unique_ptr<mirthvale::server::Server> server_;
};

class KitWorld : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    for (const char* asset : {"Resources/GDPR/ConsentDialog.json", "Resources/GDPR/KelvorinDialog.json",
                              "Resources/KelvorinIDSettings.json"})
      WriteAsset(asset, ShippedAsset(asset));
    WriteAsset("Scenes/First.json", R"({"objects": [{"name": "KelvorinPlugin", "components": [
        {"type": "Kelvorin.KelvorinPlugin"}, {"type": "Kelvorin.AnalyticsManager"}, {"type": "Kelvorin.KelvorinAds"}]}]})");
    WriteAsset("Scenes/Game.json", R"({"objects": [{"name": "GameMarker", "components": []}]})");
    engine::SceneManager::SetBuildList({"Scenes/First", "Scenes/Game"});
  }
  void TearDown() override {
    engine::Http::SetCaFile("");
    WorldTest::TearDown();
  }

  void StoreRecord(const std::string& json) {
    engine::PlayerPrefs::SetString("KelvorinConsentDialogData", json);
  }
  std::string StoredRecord() { return engine::PlayerPrefs::GetString("KelvorinConsentDialogData", "<none>"); }

  Kelvorin::KelvorinPlugin* Boot() {
    engine::SceneManager::LoadScene("Scenes/First");
    return Kelvorin::KelvorinPlugin::Current();
  }
  bool GameLoaded() { return engine::SceneManager::GetActiveScene().name() == "Game"; }
};

}  // namespace mvtest
