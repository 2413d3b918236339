/*
 * Opens a named link when the button on the same object is clicked. The name is looked up at each
 * click, so SetNameOfRemoteUrl takes effect without wiring the button again.
 */
#include "ui/OpenUrl.h"

#include "data/UrlsDictionary.h"
#include "engine/io/Application.h"
#include "engine/io/Log.h"

namespace UI {

void OpenUrl::Awake() {
  button_ = GetComponent<engine::Button>();
  if (button_) button_->onClick().AddListener([this] { ConfirmAndOpenUrl(); }, this);
}

std::string OpenUrl::TargetURL() const {
  Common::UrlsDictionary* links = Common::UrlsDictionary::Instance();
  // A missing table also gives an empty string, which ConfirmAndOpenUrl logs instead of opening.
  return links ? (*links)[nameOfRemoteUrl_] : std::string();
}

void OpenUrl::ConfirmAndOpenUrl() {
  const std::string url = TargetURL();
  if (url.empty()) {
    engine::Log::ErrorFormat("TargetUrl is null in: {0}", gameObject()->name());
    return;
  }
  engine::Application::OpenURL(url);
}

void OpenUrl::Fields(engine::FieldVisitor& v) {
  engine::Behaviour::Fields(v);
  v("nameOfRemoteUrl", nameOfRemoteUrl_);
}

}  // namespace UI
