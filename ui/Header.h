// The top bar of the game screen: where reward flights of soft money, hard money and stars land, the shake
// of the soft-money counter, and the shortcut buttons to the shop, the collection and the settings.
#pragma once
#include "engine/render/Animation.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"
#include "foundation/Pledge.h"

namespace UI {

class Header : public engine::UIBehaviour {
  MV_OBJECT(Header, engine::UIBehaviour, "UI.Header")
 public:
  // Star, Hard and Soft have their places; any other pledge lands on the header itself.
  engine::RectTransform* GetPlace(Common::Pledge pledge) const;
  void ShakeSoftFlow();
  void ShowSettings();
  // The shortcuts do nothing while any dialog is open.
  void OnClickSoft();
  void OnClickHard();
  void OnClickStar();

  // Makes the shortcuts callable from the buttons of scene files.
  static void RegisterCalls();

  // "placeSoft", "placeHard", "placeStar", "shakerSoft", "shakerSoftFlow", and the shortcut buttons
  // "buttonSoft", "buttonHard", "buttonStar" (bound here rather than by calls in the scene file, so the game
  // scene's engine-level objects name nothing of the interface layer).
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;

 private:
  engine::Ref<engine::Button> buttonSoft_, buttonHard_, buttonStar_;
  engine::Ref<engine::RectTransform> placeSoft_, placeHard_, placeStar_;
  engine::Ref<engine::Animation> shakerSoft_, shakerSoftFlow_;
};

}  // namespace UI
