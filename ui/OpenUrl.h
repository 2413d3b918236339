// A button that opens one of the named links of the links table in the device's browser or mail app.
// Only http, https and mailto links are opened (the platform refuses others, with a log line).
#pragma once
#include <string>

#include "engine/ui/Button.h"

namespace UI {

class OpenUrl : public engine::Behaviour {
  MV_OBJECT(OpenUrl, engine::Behaviour, "UI.OpenUrl")
 public:
  // The link named `nameOfRemoteUrl`; empty for an unknown name.
  std::string TargetURL() const;
  // Opens the link at once (nothing is asked); without one, logs "TargetUrl is null in: {0}".
  void ConfirmAndOpenUrl();

  const std::string& nameOfRemoteUrl() const { return nameOfRemoteUrl_; }
  void SetNameOfRemoteUrl(std::string name) { nameOfRemoteUrl_ = std::move(name); }

  // "nameOfRemoteUrl".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;

 private:
  std::string nameOfRemoteUrl_;
  engine::Ref<engine::Button> button_;
};

}  // namespace UI
