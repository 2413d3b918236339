/*
 * Builds a small UI tree from a JSON asset, taps its button and checks the calls that the asset
 * lists under onClick. Each call names a target by id and a method by text, so the test shows two
 * working calls next to an unknown method and an unknown id.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/ScreenTest.h"

namespace {

using engine::Text;

class UIEventTest : public mvtest::ScreenTest {};

TEST_F(UIEventTest, AFileCallsOnlyRegisteredMethodsAndSkipsMissingTargets) {
  // Id 2 is the Panel object and id 3 is the Text component on Label, so a target can be either
  // kind. No entry has id 99. The two bad calls come last, after the ones whose effects are
  // checked.
  WriteAsset("Resources/UI/Calls.json", R"({"gameObject": {"name": "Root", "rect": true, "children": [
    {"name": "Panel", "id": 2, "rect": true},
    {"name": "Label", "rect": true, "components": [{"type": "Engine.UI.Text", "id": 3, "text": "old"}]},
    {"name": "Button", "rect": true, "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 100],
     "components": [{"type": "Engine.UI.Image"}, {"type": "Engine.UI.Button", "onClick": {"calls": [
       {"target": 2, "method": "SetActive", "argument": {"kind": 4, "bool": false}},
       {"target": 3, "method": "SetText", "argument": {"kind": 3, "string": "new"}},
       {"target": 3, "method": "Quit"},
       {"target": 99, "method": "SetActive"}]}}]}]}})");
  auto* tmpl = engine::Resources::Load<engine::GameObject>("UI/Calls");
  ASSERT_NE(tmpl, nullptr);
  auto* root = engine::Instantiate(tmpl, canvas->transform());
  Step();
  auto* button = root->transform()->Find("Button")->gameObject();
  ASSERT_TRUE(Tap(button));
  EXPECT_FALSE(root->transform()->Find("Panel")->gameObject()->activeSelf());
  EXPECT_EQ(root->transform()->Find("Label")->gameObject()->GetComponent<Text>()->text(), "new");
  EXPECT_EQ(LogCount("Engine.UI.Text has no method Quit that a scene file may call"), 1);
}

}  // namespace
