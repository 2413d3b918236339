#!/usr/bin/env python3
"""Writes the tutorial's content: its two dialogs, the pointing hand with its gesture clips, and the speech
bubble.
   tools/gen_tutorial.py [ASSETS_DIR]      (default: the assets/ folder beside tools/)
Writes:
  Resources/UI/Modals/Tutorial/HowToBuild.json     the dialog that opens the first lesson (hold to build)
  Resources/UI/Modals/Tutorial/HowToDecorate.json  the dialog that introduces decorations
  Resources/UI/Hints/PointerHint.json              the hand; its tip is its pivot, the point it shows
  Resources/UI/Hints/ProgressBubble.json           a speech bubble with a message and a progress bar
  Resources/UI/Clips/HintTap.json, HintPress.json  the hand's gestures
  Scenes/Game.json                                 adds or replaces the object Tutorial with the eight
                                                   scenarios' settings; every other object is kept
The layout is for a 1080 x 1920 reference screen, as the game screen's (tools/gen_screen.py)."""
import json
import pathlib
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from gen_screen import ACCENT, BUY, PANEL, TEXT, call, image, localize, rect, stretch, text  # noqa: E402

DIALOGS = ["HowToBuild", "HowToDecorate"]
HAND = "#FFFFFFFF"


def dialog(name):
    window = rect("Window", (0.5, 0.5), (0.5, 0.5), size=(900, 760), oid=10,
                  components=[image(PANEL, "Sprites/UI/Button")],
                  children=[
                      rect("Title", (0, 1), (1, 1), (0.5, 1), (-80, 120), (0, -40),
                           components=[text("", 60, 4, cid=21), localize(f"Tutorial_{name}_Title")]),
                      rect("Body", (0, 0), (1, 1), (0.5, 0.5), (-100, -400), (0, 30),
                           components=[text("", 42, 4, cid=31), localize(f"Tutorial_{name}_Body")]),
                      rect("Close", (0.5, 0), (0.5, 0), (0.5, 0), (520, 130), (0, 50), oid=60,
                           components=[image(BUY, "Sprites/UI/Button", cid=62),
                                       {"type": "Engine.UI.Button", "id": 61, "targetGraphic": 62,
                                        "onClick": call(6, "Hide")}],
                           children=[stretch("Label", (12, 12), (-12, -12),
                                             components=[text("", 44, 4), localize("Tutorial_Button_Ok")])])])
    return {"gameObject": {
        "name": name, "rect": True,
        "components": [
            {"type": "Engine.UI.Canvas", "id": 2, "sortingOrder": 1000, "referenceResolution": [1080, 1920],
             "matchWidthOrHeight": 0.5},
            {"type": "Engine.UI.GraphicRaycaster", "id": 3},
            {"type": "Engine.UI.CanvasGroup", "id": 4},
            {"type": "Engine.Animation", "id": 5, "playAutomatically": False,
             "clips": ["UI/Clips/ModalShow", "UI/Clips/ModalHide"]},
            {"type": "UI.Modals.TutorialModal", "id": 6, "modalGroup": 4, "texts": [21, 31], "selectables": [61]}],
        "children": [stretch("Shade", components=[image("#00000099")]), window]}}


def pointer():
    # Drawn on a canvas of its own above the interface; it never takes a touch, so the finger that follows
    # it reaches what it points at.
    hand = rect("Hand", (0.5, 1), (0.5, 1), (0.5, 1), (90, 150), (0, 0), oid=10, children=[
        rect("Tip", (0.5, 1), (0.5, 1), (0.5, 0.5), (70, 70), (0, -35),
             components=[image(HAND, "Sprites/UI/Circle", raycast=False)]),
        rect("Ring", (0.5, 1), (0.5, 1), (0.5, 0.5), (110, 110), (0, -35),
             components=[image("#F2B63288", "Sprites/UI/Circle", raycast=False)]),
        rect("Palm", (0.5, 0), (0.5, 0), (0.5, 0), (90, 90), (0, 0),
             components=[image(ACCENT, "Sprites/UI/Button", raycast=False)])])
    # Unplaced, it points at the upper middle of what it is put in: on the touch surface that is the tower
    # above the menu, on a button still the button.
    return {"gameObject": rect(
        "PointerHint", (0.5, 0.68), (0.5, 0.68), (0.5, 1), (90, 150), (0, 0),
        components=[{"type": "Engine.UI.Canvas", "overrideSorting": True, "sortingOrder": 1},
                    {"type": "Engine.Animation", "playAutomatically": False,
                     "clips": ["UI/Clips/HintTap", "UI/Clips/HintPress"]},
                    {"type": "Common.UI.PointerHint"}],
        children=[hand])}


def bubble():
    bar = rect("Bar", (0, 0), (1, 0), (0.5, 0), (-40, 24), (0, 20),
               components=[image("#FFFFFF33", raycast=False),
                           {"type": "Engine.UI.Slider", "id": 31, "interactable": False, "fillRect": 32}],
               children=[stretch("Fill", oid=32, components=[image(ACCENT, raycast=False)])])
    return {"gameObject": rect(
        "ProgressBubble", (0.5, 0.5), (0.5, 0.5), (0.5, 0), (420, 160), (0, 0),
        components=[{"type": "Engine.UI.Canvas", "overrideSorting": True, "sortingOrder": 1},
                    image(PANEL, "Sprites/UI/Button", raycast=False),
                    {"type": "Common.UI.ProgressBubble", "localizeText": 22, "progressBar": 31, "tail": 40}],
        children=[rect("Message", (0, 0), (1, 1), (0.5, 0.5), (-40, -60), (0, 16),
                       components=[text("", 34, 4, TEXT, cid=21), localize(cid=22)]),
                  bar,
                  rect("Tail", (0.5, 0), (0.5, 0), (0.5, 1), (40, 30), (0, 0), oid=40,
                       components=[image(PANEL, "Sprites/UI/Circle", raycast=False)])])}


def clip(length, keys, wrap):
    def curve(prop):
        return {"path": "Hand", "type": "Engine.Transform", "property": prop,
                "curve": {"keys": [{"time": t, "value": v, "inTangent": 0, "outTangent": 0} for t, v in keys]}}
    return {"type": "Engine.AnimationClip", "length": length, "wrapMode": wrap,
            "curves": [curve("scale.x"), curve("scale.y")]}


# The first building, where tapping the tower is taught; the look-through toggle sits in the menu's top bar,
# the decorations button on the canvas under the boost buttons, and an upgrade row's soft-money button is
# its action at the levels the lesson teaches.
TUTORIAL = {"name": "Tutorial", "components": [{
    "type": "Quests.Tutorial", "optOut": False, "pointerTemplate": "UI/Hints/PointerHint",
    "progressBubble": "UI/Hints/ProgressBubble", "obscureTogglePath": "/UI/SafeArea/Menu/TopBar/LookThrough",
    "howToBuild": {}, "howToEarn": {"buildingName": "towerbase", "moneySoftThreshold": 10},
    "howToUpgrade": {"upgradeActionsPath": "Items/{0}/BuySoft"},
    "howToDecorate": {"pathDecorButton": "/UI/SafeArea/DecorButton"}, "howToUseIncomeRate": {"finalizableBuildingCount": 1},
    "howToUseMoneySoft": {"finalizableBuildingCount": 1}, "howToUseRoulette": {"finalizableBuildingCount": 1},
    "makingOffers": {}}]}


def merge_game_scene(path):
    scene = json.loads(path.read_text(encoding="utf-8"))
    objects = scene.get("objects", [])
    at = next((i for i, o in enumerate(objects) if o.get("name") == "Tutorial"), None)
    if at is None:
        # Beside the quest cards' canvas, which the other generators keep in its place.
        at = next((i + 1 for i, o in enumerate(objects) if o.get("name") == "QuestsHUD"), len(objects))
        objects.insert(at, TUTORIAL)
    else:
        objects[at] = TUTORIAL
    scene["objects"] = objects
    path.write_text(json.dumps(scene, indent=4, ensure_ascii=False) + "\n", encoding="utf-8")


def write(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(data, indent=2, ensure_ascii=False) + "\n", encoding="utf-8")


def main():
    here = pathlib.Path(__file__).resolve().parent
    assets = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else here.parent / "assets"
    resources = assets / "Resources"
    for name in DIALOGS:
        write(resources / "UI/Modals/Tutorial" / f"{name}.json", dialog(name))
    write(resources / "UI/Hints/PointerHint.json", pointer())
    write(resources / "UI/Hints/ProgressBubble.json", bubble())
    # A tap pulses the hand once a second; a press squeezes it and holds it down.
    write(resources / "UI/Clips/HintTap.json", clip(1.0, [(0, 1), (0.2, 0.8), (0.4, 1), (1.0, 1)], 2))
    write(resources / "UI/Clips/HintPress.json", clip(1.5, [(0, 1), (0.3, 0.8), (1.2, 0.8), (1.5, 1)], 2))
    merge_game_scene(assets / "Scenes/Game.json")
    print("gen_tutorial: the tutorial's dialogs, pointer and bubble written, and its object in the game scene")


if __name__ == "__main__":
    main()
