// The screen fixture with the game's own content searched after the test's: dialog templates, translations,
// sprites, and the back key's handler. Taps, typing and the back key go through the one input feed; links the
// game opens are recorded (the system's opener is asked only when a test names one).
#pragma once
#include <cstdlib>
#include <string>

#include "engine/core/Resources.h"
#include "engine/io/Application.h"
#include "engine/ui/Input.h"
#include "foundation/ModalInput.h"
#include "tests/support/ScreenTest.h"

namespace mvtest {

class DialogScreen : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    engine::Resources::AddRoot(std::string(MV_SOURCE_ASSETS) + "/Resources");
    // The back key closes the top dialog, as on the game screen.
    engine::GameObject::Create("ModalInput")->AddComponent<Common::UI::ModalInput>();
  }
  void TearDown() override {
    unsetenv("MIRTHVALE_URL_OPENER");
    ScreenTest::TearDown();
  }
  // The object at `path` under `root` (slash-separated names).
  static engine::GameObject* Under(engine::Component* root, const std::string& path) {
    engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
  }
  // Taps the field and types into it as a player would.
  void Type(engine::GameObject* field, const std::string& typed) {
    ASSERT_TRUE(Tap(field));
    engine::Input::TypeText(typed);
    Step();
  }
  // Lets show and hide animations run out.
  void Settle() { Frames(60); }
  static size_t LinksOpened() { return engine::Application::openedUrls().size(); }
};

}  // namespace mvtest
