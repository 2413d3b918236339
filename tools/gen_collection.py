#!/usr/bin/env python3
"""Writes the building collection's screens: the Collection tab's body with its three places, the card of one
building, and the game screen's canvas of the pop-up over the tower and the building indicator.

    tools/gen_collection.py [ASSETS_DIR]      (default: the assets/ folder beside tools/)

Writes:
  Resources/UI/Menu/BodyCollection.json   the Collection tab's body: a title with the owned count and the
                                          stars, and a scroll list of three places (owned, to build now, not
                                          yet available), each a header and then its cards, and the hint under
                                          the last one
  Resources/UI/Menu/BuildingCard.json     one building's card with its four action buttons
  Scenes/Game.json                        adds or replaces the object CollectionHUD: a canvas over the game's
                                          interface, under the quest cards, holding the pop-up over the top
                                          building (the hint naming the building to finish, the building
                                          buttons, the first of which is the template of the others, and the
                                          line shown when nothing is left to offer) and the focused
                                          building's completion at the header's right end; every other
                                          object of the scene is kept as it is; its ids start at HUD_IDS
The drawing helpers and colours are those of gen_screen.py (the menu names BodyCollection in its sections).
The layout is for a 1080 x 1920 reference screen. The output depends only on the constants below.
"""
import pathlib
import sys

import gen_screen as s

CARD_HEIGHT = 200
HEADER_HEIGHT = 70
TITLE_HEIGHT = 80
BUTTON = (250, 140)
HARD = "#8E5BD9FF"
ADS = "#2F80D1FF"
STAR = "#FFD447FF"
CAPITALIZE = 2  # LocalizeText's letter case: building names are lower case in the translations


def label(key, size=36, color=s.TEXT, align=4):
    return [s.text("", size, align, color), s.localize(key)]


def button(name, oid, colour, children):
    return s.rect(name, (1, 0.5), (1, 0.5), (1, 0.5), BUTTON, (-24, 0), oid=oid, active=False,
                  components=[s.image(colour, "Sprites/UI/Button", cid=oid + 1),
                              {"type": "Engine.UI.Button", "id": oid + 2, "targetGraphic": oid + 1}],
                  children=children)


def card():
    left = 200
    return {"gameObject": s.rect(
        "BuildingCard", (0, 1), (1, 1), (0.5, 1), (0, CARD_HEIGHT), components=[
            s.image(s.PANEL, "Sprites/UI/Panel", cid=2),
            {"type": "Engine.UI.Button", "id": 3, "targetGraphic": 2},
            {"type": "Engine.UI.LayoutElement", "minHeight": CARD_HEIGHT, "preferredHeight": CARD_HEIGHT},
            {"type": "UI.Menu.MenuItemBuilding", "title": 21, "icon": 11, "stepsCount": 31, "mainButton": 3,
             "continueBuilding": 102, "ownToBuild": 112, "unlockForAds": 122, "unlockForHard": 132,
             "unlockForHardPrice": 135, "completeProgress": 41, "unavailableUI": 70,
             "unavailableCausePrefix": 72, "unavailableCauseIcon": 73, "unavailableCausePostfix": 74,
             "unownedIconColor": "#5C6470FF", "decorPlace": 60, "decorCount": 62, "uiAccessStars": 80,
             "iconAccessEvent": 85}],
        children=[
            s.rect("Icon", (0, 0.5), (0, 0.5), (0, 0.5), (160, 160), (20, 0),
                   components=[s.image(raycast=False, cid=11)], children=[
                       s.rect("Stars", (0, 1), (0, 1), (0.5, 0.5), (56, 56), (12, -12), oid=80, active=False,
                              components=[s.image(STAR, "Sprites/UI/Star", False)]),
                       s.rect("Event", (1, 1), (1, 1), (0.5, 0.5), (64, 64), (-12, -12), oid=84, active=False,
                              components=[s.image(raycast=False, cid=85)])]),
            s.rect("Title", (0, 1), (0, 1), (0, 1), (560, 60), (left, -18), components=[
                s.text("", 44, 3), dict(s.localize(cid=21), Letters=CAPITALIZE)]),
            s.rect("Steps", (0, 1), (0, 1), (0, 1), (260, 48), (left, -84),
                   components=[s.text("", 34, 3, s.TEXT_DIM, cid=31)]),
            s.rect("Decor", (0, 1), (0, 1), (0, 1), (220, 48), (left + 280, -84), oid=60, active=False, children=[
                s.rect("Star", (0, 0.5), (0, 0.5), (0, 0.5), (44, 44), (0, 0),
                       components=[s.image(STAR, "Sprites/UI/Star", False)]),
                s.rect("Count", (0, 0.5), (0, 0.5), (0, 0.5), (170, 48), (52, 0),
                       components=[s.text("", 34, 3, cid=62, best_fit=False)])]),
            s.rect("Progress", (0, 0), (0, 0), (0, 0), (560, 24), (left, 26), oid=40, active=False,
                   components=[s.image(s.PANEL_LIGHT, raycast=False),
                               {"type": "Engine.UI.Slider", "id": 41, "interactable": False, "minValue": 0,
                                "maxValue": 1, "fillRect": 42}],
                   children=[s.stretch("Fill", oid=42, components=[s.image(s.ACCENT, raycast=False)])]),
            s.rect("Unavailable", (0, 0), (0, 0), (0, 0), (560, 56), (left, 14), oid=70, children=[
                s.rect("Cause", (0, 0.5), (0, 0.5), (0, 0.5), (420, 52), (0, 0),
                       components=[s.text("", 30, 3, s.TEXT_DIM), s.localize(cid=72)]),
                s.rect("Threshold", (0, 0.5), (0, 0.5), (0, 0.5), (80, 52), (420, 0), active=False,
                       components=[s.text("", 30, 5, s.TEXT, cid=74, best_fit=False)]),
                s.rect("StarIcon", (0, 0.5), (0, 0.5), (0, 0.5), (44, 44), (506, 0), active=False,
                       components=[s.image(STAR, "Sprites/UI/Star", False, cid=73)])]),
            button("Continue", 100, s.BUY, [s.stretch("Label", (12, 12), (-12, -12),
                                                      components=label("Button_Continue", 36))]),
            button("Own", 110, s.ACCENT, [s.stretch("Label", (12, 12), (-12, -12),
                                                    components=label("Button_Own", 36))]),
            button("Ads", 120, ADS, [s.stretch("Label", (12, 12), (-12, -12),
                                               components=label("Button_Watch", 36))]),
            button("Hard", 130, HARD, [
                s.rect("PriceIcon", (0, 0.5), (0, 0.5), (0, 0.5), (56, 56), (18, 0),
                       components=[s.image(sprite="Sprites/Money/Hard", raycast=False)]),
                s.rect("Price", (0, 0), (1, 1), (0.5, 0.5), (-90, -20), (38, 0),
                       components=[s.text("", 40, 4, cid=135)])])])}


def place(name, oid, header_key):
    return {"name": name, "id": oid, "rect": True, "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
            "sizeDelta": [0, 0], "anchoredPosition": [0, 0],
            "components": [
                {"type": "Engine.UI.VerticalLayoutGroup", "spacing": 12, "childControlWidth": True,
                 "childControlHeight": True, "childForceExpandWidth": True, "childForceExpandHeight": False}],
            "children": [s.rect("Header", (0, 1), (1, 1), (0.5, 1), (0, HEADER_HEIGHT), components=[
                {"type": "Engine.UI.LayoutElement", "minHeight": HEADER_HEIGHT, "preferredHeight": HEADER_HEIGHT},
                *label(header_key, 36, s.TEXT_DIM, 3)])]}


def body():
    hint = s.rect("FinishHint", (0, 1), (1, 1), (0.5, 1), (0, 120), components=[
        {"type": "Engine.UI.LayoutElement", "minHeight": 120, "preferredHeight": 120},
        s.text("", 32, 4, s.TEXT_DIM, cid=45), s.localize("Collection_FinishHint")])
    content = {"name": "Content", "id": 30, "rect": True, "anchorMin": [0, 1], "anchorMax": [1, 1],
               "pivot": [0.5, 1], "sizeDelta": [0, 0], "anchoredPosition": [0, 0],
               "components": [
                   {"type": "Engine.UI.VerticalLayoutGroup", "spacing": 24, "childControlWidth": True,
                    "childControlHeight": True, "childForceExpandWidth": True, "childForceExpandHeight": False},
                   {"type": "Engine.UI.ContentSizeFitter", "verticalFit": 2}],
               "children": [place("Owned", 31, "Collection_Owned"), place("Vacant", 32, "Collection_Vacant"),
                            place("Unavailable", 33, "Collection_Unavailable"), hint]}
    return {"gameObject": s.stretch("Collection", components=[
        {"type": "UI.Menu.MenuBodyCollection", "id": 2, "itemTemplate": "UI/Menu/BuildingCard",
         "itemsPlace": 31, "vacantPlace": 32, "unavailablePlace": 33, "scrollRect": 10, "finishHint": 45,
         "title": 51, "buildingsLevelsCount": 53, "scrollBarView": 41,
         "allowedResizerPresets": [s.DEFAULT_PRESET]}],
        children=[
            s.rect("Title", (0, 1), (1, 1), (0.5, 1), (0, TITLE_HEIGHT), (0, 0), children=[
                s.stretch("Count", (24, 0), (-260, 0),
                          components=[s.text("", 40, 3, cid=52), s.localize("Collection_Title", cid=51)]),
                s.rect("Stars", (1, 0.5), (1, 0.5), (1, 0.5), (240, 60), (-24, 0),
                       components=[s.text("", 40, 5, cid=53, best_fit=False)])]),
            s.stretch("Scroll", (0, 0), (0, -TITLE_HEIGHT), oid=10, components=[
                s.image("#00000000"),
                {"type": "Engine.UI.ScrollRect", "content": 30, "viewport": 21, "horizontal": False,
                 "vertical": True, "movementType": 2, "inertia": True, "decelerationRate": 0.135,
                 "onValueChanged": s.call(2, "ShowScroll")}],
                children=[s.stretch("Viewport", oid=21, components=[{"type": "Engine.UI.RectMask2D"}],
                                    children=[content])]),
            s.rect("ScrollBar", (1, 0), (1, 1), (1, 0.5), (12, -20 - TITLE_HEIGHT), (-6, -TITLE_HEIGHT / 2),
                   components=[s.image("#FFFFFF00", raycast=False, cid=41)])])}


POPUP_SIZE = (760, 300)
POPUP_ITEM = (360, 280)
HUD = "CollectionHUD"
HUD_IDS = 7600  # ids of the scene file are shared by all its objects: the game screen's run from 7100
# The fields of the HUD's components that name objects or components of the scene by id.
HUD_REFS = {"popupGroup", "completeHint", "buildingButtonsPlace", "unavailableUI", "availableUI", "finishedUI",
            "icon", "title", "stepsCount", "ownForFree", "ownForAds", "uiAccessStars", "targetGraphic",
            "buildingProgressText"}


def shift_ids(node, base):
    """The same objects with every id, and every reference to one, moved up by base."""
    if isinstance(node, list):
        return [shift_ids(n, base) for n in node]
    if not isinstance(node, dict):
        return node
    out = {}
    for key, value in node.items():
        if key == "id" or key in HUD_REFS and isinstance(value, int):
            out[key] = value + base
        elif key in HUD_REFS and isinstance(value, list) and all(isinstance(v, int) for v in value):
            out[key] = [v + base for v in value]
        else:
            out[key] = shift_ids(value, base)
    return out


def popup_item():
    return s.rect("Item", (0, 0.5), (0, 0.5), (0, 0.5), POPUP_ITEM, components=[
        s.image(s.PANEL, "Sprites/UI/Panel", False),
        {"type": "Engine.UI.LayoutElement", "minWidth": POPUP_ITEM[0], "preferredWidth": POPUP_ITEM[0],
         "minHeight": POPUP_ITEM[1], "preferredHeight": POPUP_ITEM[1]},
        {"type": "UI.CollectionPopupItem", "icon": 11, "title": 21, "stepsCount": 31, "ownForFree": 43,
         "ownForAds": 53, "uiAccessStars": 60}],
        children=[
            s.rect("Icon", (0.5, 1), (0.5, 1), (0.5, 1), (110, 110), (0, -12),
                   components=[s.image(raycast=False, cid=11)], children=[
                       s.rect("Stars", (0, 1), (0, 1), (0.5, 0.5), (44, 44), (8, -8), oid=60, active=False,
                              components=[s.image(STAR, "Sprites/UI/Star", False)])]),
            s.rect("Title", (0, 1), (1, 1), (0.5, 1), (-20, 48), (0, -126),
                   components=[s.text("", 34, 4), dict(s.localize(cid=21), Letters=CAPITALIZE)]),
            s.rect("Steps", (0, 1), (1, 1), (0.5, 1), (-20, 36), (0, -172),
                   components=[s.text("", 28, 4, s.TEXT_DIM, cid=31)]),
            s.rect("Free", (0.5, 0), (0.5, 0), (0.5, 0), (300, 64), (0, 12), oid=41, components=[
                s.image(s.ACCENT, "Sprites/UI/Button", cid=42),
                {"type": "Engine.UI.Button", "id": 43, "targetGraphic": 42}],
                children=[s.stretch("Label", (8, 6), (-8, -6), components=label("Button_Own", 32))]),
            s.rect("Ads", (0.5, 0), (0.5, 0), (0.5, 0), (300, 64), (0, 12), oid=51, active=False, components=[
                s.image(ADS, "Sprites/UI/Button", cid=52),
                {"type": "Engine.UI.Button", "id": 53, "targetGraphic": 52}],
                children=[s.stretch("Label", (8, 6), (-8, -6), components=label("Button_Watch", 32))])])


def popup():
    return {"gameObject": s.rect(
        "CollectionPopup", (0.5, 0.5), (0.5, 0.5), (0.5, 0), POPUP_SIZE, components=[
            {"type": "Engine.UI.CanvasGroup", "id": 2, "alpha": 0},
            {"type": "UI.CollectionPopup", "popupGroup": 2, "completeHint": 12, "buildingButtonsPlace": 20,
             "buttonsCount": 2, "unavailableUI": [10], "availableUI": [20], "finishedUI": [30]}],
        children=[
            s.rect("Unfinished", (0.5, 0), (0.5, 0), (0.5, 0), (POPUP_SIZE[0], 110), oid=10, components=[
                s.image(s.PANEL, "Sprites/UI/Panel", False)],
                children=[s.stretch("Hint", (20, 10), (-20, -10), components=[
                    s.text("", 34, 4), s.localize("CollectionPopup_CompleteHint", cid=12)])]),
            s.rect("Buttons", (0.5, 0), (0.5, 0), (0.5, 0), POPUP_SIZE, oid=20, active=False, components=[
                {"type": "Engine.UI.HorizontalLayoutGroup", "spacing": 20, "childAlignment": 7,
                 "childControlWidth": True, "childControlHeight": True, "childForceExpandWidth": False,
                 "childForceExpandHeight": False}],
                children=[popup_item()]),
            s.rect("Finished", (0.5, 0), (0.5, 0), (0.5, 0), (POPUP_SIZE[0], 110), oid=30, active=False,
                   components=[s.image(s.PANEL, "Sprites/UI/Panel", False)],
                   children=[s.stretch("Hint", (20, 10), (-20, -10), components=label(
                       "CollectionPopup_Finished", 34))])])}


def hud(popup_template):
    # The completion percentage sits at the end of the HUD's building bar; the header's right end is the
    # level's.
    indicator = s.rect("BuildingIndicator", (0, 1), (0, 1), (0, 1), (150, 90), (552, -630), components=[
        s.image(s.PANEL, "Sprites/UI/Button", raycast=False),
        {"type": "UI.BuildingIndicator", "buildingProgressText": 90}],
        children=[s.stretch("Value", (8, 0), (-8, 0), components=[s.text("", 34, 4, s.TEXT, cid=90)])])
    return {"name": HUD, "rect": True,
            "components": [{"type": "Engine.UI.Canvas", "sortingOrder": 5, "referenceResolution": [1080, 1920],
                            "matchWidthOrHeight": 0.5},
                           {"type": "Engine.UI.GraphicRaycaster"}],
            "children": shift_ids([popup_template["gameObject"], indicator], HUD_IDS)}


def merge_game_scene(path, popup_template):
    scene = s.json.loads(path.read_text(encoding="utf-8"))
    objects = scene.get("objects", [])
    at = next((i for i, o in enumerate(objects) if o.get("name") == HUD), None)
    if at is None:
        # Right after the interface's canvas, so the generators that place their own objects keep theirs.
        at = next((i + 1 for i, o in enumerate(objects) if o.get("name") in ("UI", "UIController")), len(objects))
        objects.insert(at, hud(popup_template))
    else:
        objects[at] = hud(popup_template)
    scene["objects"] = objects
    s.write(path, scene, indent=4)


def main():
    here = pathlib.Path(__file__).resolve().parent
    assets = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else here.parent / "assets"
    menu_dir = assets / "Resources/UI/Menu"
    s.write(menu_dir / "BodyCollection.json", body())
    s.write(menu_dir / "BuildingCard.json", card())
    merge_game_scene(assets / "Scenes/Game.json", popup())
    print("wrote the collection: its body, the building card, the pop-up and the indicator")


if __name__ == "__main__":
    main()
