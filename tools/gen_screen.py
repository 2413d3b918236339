#!/usr/bin/env python3
"""Writes the game screen's interface: the canvas with the header, the HUD boost buttons, the split screen
and the bottom menu, the loading bar, and the menu's templates (tabs, bodies, element rows, separators).

    tools/gen_screen.py [ASSETS_DIR]      (default: the assets/ folder beside tools/)

Writes:
  Scenes/Game.json                       adds or replaces the objects EventSystem, ModalInput, UI (the canvas
                                         with the interface controller) and Loading, right after
                                         GameplayController; every other
                                         object of the scene is kept as it is
  Resources/UI/Menu/Tab.json             a tab of the strip
  Resources/UI/Menu/ElementsTab.json     the Elements tab
  Resources/UI/Menu/BodyElements.json    the Elements tab's body: a scroll list of element rows
  Resources/UI/Menu/BodyEmpty.json       the body of the tabs whose screens come later
  Resources/UI/Menu/ElementRow.json      one element row with its hold-to-buy button and reward
  Resources/UI/Menu/Separator.json       the line between two rows
The layout is for a 1080 x 1920 reference screen. The output depends only on the constants below.
"""
import json
import pathlib
import sys

HEADER_HEIGHT = 150
TAB_STRIP_HEIGHT = 150
PANEL_TOP_BAR = 100
ROW_HEIGHT = 220
# The menu panel's presets, by height: minimised (one row), normal, tall.
PANEL_PRESETS = [TAB_STRIP_HEIGHT + PANEL_TOP_BAR + ROW_HEIGHT + 40, 1000, 1560]
DEFAULT_PRESET = 1

PANEL = "#1F2633F2"
PANEL_LIGHT = "#2C3647FF"
ACCENT = "#F2B632FF"
BUY = "#3FA34DFF"
TEXT = "#FFFFFFFF"
TEXT_DIM = "#B8C2D6FF"
GAIN = "#8CE07AFF"

# Sections of the menu in tab order: type, body template, icon, look-through switch shown, building upgrades
# shown, allowed presets (the first one is taken when the tab is selected).
SECTIONS = [
    (0, "UI/Menu/BodyElements", "Sprites/Buildings/towerbase", True, True, [DEFAULT_PRESET, 0, 2]),
    (1, "UI/Menu/BodyEmpty", "Sprites/Boosts/Upgrade", False, False, [DEFAULT_PRESET]),
    (2, "UI/Menu/BodyShop", "Sprites/Money/Hard", False, False, [DEFAULT_PRESET]),
    (3, "UI/Menu/BodyCollection", "Sprites/UI/Star", False, False, [DEFAULT_PRESET]),
]

# "UIController" is the canvas's name in older scene files, replaced as well.
SCREEN_OBJECTS = ["EventSystem", "ModalInput", "UI", "UIController", "Loading"]


def rect(name, anchor_min, anchor_max, pivot=(0.5, 0.5), size=(0, 0), position=(0, 0), components=(),
         children=(), oid=None, active=True):
    o = {"name": name}
    if oid is not None:
        o["id"] = oid
    if not active:
        o["active"] = False
    o.update({"rect": True, "anchorMin": list(anchor_min), "anchorMax": list(anchor_max), "pivot": list(pivot),
              "sizeDelta": list(size), "anchoredPosition": list(position)})
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def stretch(name, offset_min=(0, 0), offset_max=(0, 0), **kw):
    o = rect(name, (0, 0), (1, 1), **kw)
    del o["sizeDelta"], o["anchoredPosition"]
    o["offsetMin"], o["offsetMax"] = list(offset_min), list(offset_max)
    return o


def image(color="#FFFFFFFF", sprite=None, raycast=True, cid=None):
    c = {"type": "Engine.UI.Image", "color": color, "raycastTarget": raycast}
    if sprite:
        c["sprite"] = sprite
    if cid is not None:
        c["id"] = cid
    return c


def text(value="", size=36, align=4, color=TEXT, cid=None, best_fit=True):
    c = {"type": "Engine.UI.Text", "text": value, "fontSize": size, "alignment": align, "color": color,
         "raycastTarget": False}
    if best_fit:
        c.update({"resizeTextForBestFit": True, "resizeTextMinSize": max(12, size // 2), "resizeTextMaxSize": size})
    if cid is not None:
        c["id"] = cid
    return c


def localize(key=None, cid=None):
    c = {"type": "Common.LocalizeText"}
    if cid is not None:
        c["id"] = cid
    if key:
        c["ID"] = key
    return c


# Click areas for analytics; a blank entity name stands for the object's name ("clicks_hard", a tab's name).
CLICKS_COUNTED = {"type": "Gameplay.AnalyticalClickArea", "logType": 1}
CLICKS_SENT = {"type": "Gameplay.AnalyticalClickArea", "logType": 2}


def call(target, method):
    return {"calls": [{"target": target, "method": method, "argument": {"kind": 0}}]}


# --- The game scene's objects

def header():
    def shortcut(name, x, width, icon, button_id, place_id, extra=()):
        return rect(name, (0, 0.5), (0, 0.5), (0, 0.5), (width, 100), (x, 0),
                    components=[image(PANEL_LIGHT, "Sprites/UI/Button"), {"type": "Engine.UI.Button", "id": button_id},
                                *extra],
                    children=[rect("Icon", (0, 0.5), (0, 0.5), (0, 0.5), (80, 80), (12, 0), oid=place_id,
                                   components=[image(sprite=icon, raycast=False)])])
    return rect("Header", (0, 1), (1, 1), (0.5, 1), (0, HEADER_HEIGHT), (0, 0), oid=7101,
                components=[image(PANEL), {"type": "UI.Header", "id": 7102, "placeSoft": 7111,
                                           "placeHard": 7112, "placeStar": 7113, "buttonSoft": 7121,
                                           "buttonHard": 7122, "buttonStar": 7123}],
                children=[shortcut("Soft", 30, 320, "Sprites/Money/Soft", 7121, 7111),
                          shortcut("Hard", 380, 320, "Sprites/Money/Hard", 7122, 7112, [CLICKS_COUNTED]),
                          shortcut("Star", 730, 200, "Sprites/UI/Star", 7123, 7113, [CLICKS_COUNTED])])


# The HUD's boost buttons, top to bottom: (object name, boost asset, teased). The teased ones share one place
# and take turns.
BOOST_BUTTONS = [
    ("Boost_IncomeRate", "Data/Boosts/IncomeRateDouble", False),
    ("Boost_MoneySoftRandomized", "Data/Boosts/MoneySoftRandomized", True),
    ("Boost_Roulette", "Data/Boosts/Roulette", True),
]
BOOST_BUTTON_SIZE = 160
BOOST_ICONS = {"Data/Boosts/IncomeRateDouble": "IncomeRate", "Data/Boosts/MoneySoftRandomized": "MoneySoft",
               "Data/Boosts/Roulette": "Roulette"}


def boost_button(name, boost, base_id, teased):
    """A HUD boost button: its moving part slides in from beyond the right edge with a turn, carrying the
    icon and the badge; a teased one has a countdown of its show."""
    place, button, note, timer_label = base_id + 1, base_id + 2, base_id + 3, base_id + 4
    components = [{"type": "Engine.UI.Button", "id": button, "targetGraphic": base_id + 5},
                  {"type": "UI.GameplayBoostButton", "id": base_id, "boost": boost, "animatablePlace": place,
                   "designAnimationDuration": 0.5,
                   "designShow": {"position": [0, 0], "rotation": 0},
                   "designHide": {"position": [BOOST_BUTTON_SIZE + 60, 0], "rotation": -180},
                   "visiblePledges": [2], "missNote": note}]
    if teased:
        components.append({"type": "UI.BoostTeaser", "showDuration": 20, "hideDuration": 40, "timer": base_id + 6})
    else:
        components += [{"type": "Engine.Animator"}, {"type": "UI.TemporalBoostCooldown"}]
    children = [
        rect("Icon", (0.5, 0.5), (0.5, 0.5), size=(110, 110),
             components=[image(sprite="Sprites/Boosts/" + BOOST_ICONS[boost], raycast=False)]),
        rect("Badge", (1, 1), (1, 1), (1, 1), (44, 44), (0, 0), active=False,
             components=[image("#E0483DFF", "Sprites/UI/Circle", False),
                         {"type": "Common.UI.MissNote", "id": note, "countLabel": base_id + 7}],
             children=[stretch("Count", components=[text("", 28, 4, cid=base_id + 7, best_fit=False)])])]
    if teased:
        children.append(rect("TeaseTimer", (0.5, 0), (0.5, 0), (0.5, 1), (150, 40), (0, 0), oid=base_id + 8,
                             active=False, components=[text("", 26, 4, cid=base_id + 9, best_fit=False)]))
    moving = stretch("Place", oid=place, components=[image(ACCENT, "Sprites/UI/Circle", cid=base_id + 5)],
                     children=children)
    if teased:
        components.append({"type": "Common.Timer", "id": base_id + 6, "timerUI": base_id + 8,
                           "timerLabel": base_id + 9})
    return stretch(name, components=components, children=[moving])


def boosts_panel():
    buttons, teased = [], []
    for i, (name, boost, tease) in enumerate(BOOST_BUTTONS):
        (teased if tease else buttons).append(boost_button(name, boost, 7210 + 10 * i, tease))
    size = (0, BOOST_BUTTON_SIZE)
    layout = {"type": "Engine.UI.LayoutElement", "minHeight": BOOST_BUTTON_SIZE,
              "preferredHeight": BOOST_BUTTON_SIZE}
    slots = [rect(b["name"] + "Slot", (0, 1), (1, 1), (0.5, 1), size, components=[layout], children=[b])
             for b in buttons]
    slots.append(rect("Teasers", (0, 1), (1, 1), (0.5, 1), size, oid=7203,
                      components=[layout, {"type": "UI.BoostTeaserGroup", "predelay": 30}], children=teased))
    return rect("BoostsPanel", (1, 1), (1, 1), (1, 1), (BOOST_BUTTON_SIZE, 640), (-20, -HEADER_HEIGHT - 20),
                oid=7201,
                components=[{"type": "UI.BoostsPanel", "id": 7202,
                             "buttons": [7210 + 10 * i for i in range(len(BOOST_BUTTONS))]},
                            {"type": "Engine.UI.VerticalLayoutGroup", "spacing": 20, "childControlWidth": True,
                             "childControlHeight": False, "childForceExpandWidth": True,
                             "childForceExpandHeight": False}],
                children=slots)


def split_screen():
    # The free part of the screen is the touch surface over the tower: taps there pay, drags turn it.
    return rect("GameplayView", (0, 1), (1, 1), (0.5, 1), (0, 800), (0, -HEADER_HEIGHT), oid=7301,
                components=[{"type": "UI.SplitScreen", "source": 7402, "edge": 2, "inset": HEADER_HEIGHT,
                             "offset": 0},
                            image("#00000000"),
                            {"type": "Gameplay.GameplayView", "id": 7302, "rotationSpeed": 120,
                             "verticalSensitivity": 1},
                            {"type": "Gameplay.MoneySoftAdder", "view": 7302, "comboMultiplier": 2,
                             "comboStart": 10, "comboFinish": 15}])


def preset(height):
    return {"anchorMin": [0, 0], "anchorMax": [1, 0], "offsetMin": [0, 0], "offsetMax": [0, height]}


def menu():
    sections = [{"type": t, "BodyTemplate": body, "Icon": icon, "ObscureVisability": obscure,
                 "BuildingUpgradesVisability": upgrades, "AllowedResizerPresets": presets}
                for t, body, icon, obscure, upgrades, presets in SECTIONS]
    top_bar = rect("TopBar", (0, 1), (1, 1), (0.5, 1), (0, PANEL_TOP_BAR), (0, 0),
                   components=[image(PANEL_LIGHT)],
                   children=[
                       rect("LookThrough", (0, 0.5), (0, 0.5), (0, 0.5), (140, 80), (20, 0), oid=7421,
                            components=[image(PANEL, "Sprites/UI/Button", cid=7422),
                                        {"type": "Engine.UI.Toggle", "id": 7423, "isOn": False, "graphic": 7425,
                                         "targetGraphic": 7422}],
                            children=[rect("On", (0.5, 0.5), (0.5, 0.5), size=(60, 60),
                                           components=[image(ACCENT, "Sprites/UI/Circle", False, cid=7425)])]),
                       rect("ResizeToggle", (1, 0.5), (1, 0.5), (1, 0.5), (140, 80), (-20, 0),
                            components=[image(PANEL, "Sprites/UI/Button"),
                                        {"type": "UI.RectResizerToggle", "minimizedPresetIndexes": [0],
                                         "minimizeImage": 7431, "maximizeImage": 7432}],
                            children=[stretch("Minimize", oid=7431,
                                              components=[text("\u25bc", 44, 4, TEXT, best_fit=False)]),
                                      stretch("Maximize", oid=7432,
                                              components=[text("\u25b2", 44, 4, TEXT, best_fit=False)])]),
                       # Nothing reads the buy multiplier yet, so its button is kept out of sight.
                       rect("Multiplier", (0.5, 0.5), (0.5, 0.5), size=(160, 80), oid=7441, active=False,
                            components=[image(PANEL, "Sprites/UI/Button"), {"type": "Engine.UI.Button"},
                                        {"type": "UI.Menu.BuyMultiplierButton", "id": 7442, "text": 7444,
                                         "multipliers": [1, 10, 100]}],
                            children=[stretch("Label", components=[text("x1", 36, 4, cid=7444)])])])
    tabs = rect("Tabs", (0, 0), (1, 0), (0.5, 0), (0, TAB_STRIP_HEIGHT), (0, 0), oid=7411,
                components=[image(PANEL_LIGHT), {"type": "Engine.UI.ToggleGroup"}],
                children=[rect("Tray", (0, 0), (0.25, 1), oid=7412,
                               components=[image("#FFFFFF1F", raycast=False)])])
    panel = {"name": "Menu", "id": 7401, "rect": True, "anchorMin": [0, 0], "anchorMax": [1, 0],
             "pivot": [0.5, 0], "offsetMin": [0, 0], "offsetMax": [0, PANEL_PRESETS[DEFAULT_PRESET]],
             "components": [
                 {"type": "UI.RectResizer", "id": 7402, "defaultPresetIndex": DEFAULT_PRESET,
                  "snapDuration": 0.25, "minSize": preset(PANEL_PRESETS[0]),
                  "maxSize": {"anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [0, 0], "offsetMax": [0, 0]},
                  "presets": [preset(h) for h in PANEL_PRESETS]},
                 {"type": "UI.Menu.Menu", "id": 7403, "tabsContainer": 7411, "tabTray": 7412,
                  "tabTemplate": "UI/Menu/Tab", "buildingTabTemplate": "UI/Menu/ElementsTab",
                  "tabsAnimationTime": 0.25, "tabDeselectedWidthRatio": 1, "bodiesContainer": 7413,
                  "releaseBodies": sections, "multiplierButton": 7442, "obscureToggle": 7421,
                  "resizeController": 7402}],
             "children": [stretch("Background", components=[image(PANEL)]),
                          stretch("Bodies", (0, TAB_STRIP_HEIGHT), (0, -PANEL_TOP_BAR), oid=7413),
                          top_bar, tabs]}
    return panel


def decor_button():
    # The decoration dialog of the building in view, under the boost buttons.
    return rect("DecorButton", (1, 1), (1, 1), (1, 1), (160, 160), (-20, -HEADER_HEIGHT - 680), oid=7601,
                components=[image(PANEL_LIGHT, "Sprites/UI/Circle", cid=7602),
                            {"type": "Engine.UI.Button", "id": 7603, "targetGraphic": 7602}],
                children=[rect("Icon", (0.5, 0.5), (0.5, 0.5), size=(100, 100),
                               components=[image(sprite="Sprites/UI/Star", raycast=False)])])


def ui_canvas():
    return {"name": "UI", "rect": True,
            "components": [
                {"type": "Engine.UI.Canvas", "sortingOrder": 0, "referenceResolution": [1080, 1920],
                 "matchWidthOrHeight": 0.5},
                {"type": "Engine.UI.GraphicRaycaster"},
                {"type": "UI.UIController", "header": 7102, "decorButton": 7603, "boostsPanel": 7202, "menu": 7403,
                 "obscureToggle": 7423, "showAfterInitObjects": [7101, 7201, 7401, 7601],
                 "allowedCountOfDicordPromotions": 1, "minOwnedBuildingsCountForPromotion": 3}],
            "children": [split_screen(), header(), boosts_panel(), decor_button(), menu()]}


def loading_canvas():
    bar = rect("Bar", (0.5, 0), (0.5, 0), (0.5, 0), (720, 36), (0, 320),
               components=[image(PANEL_LIGHT, raycast=False),
                           {"type": "Engine.UI.Slider", "id": 7502, "minValue": 0, "maxValue": 1, "value": 0,
                            "interactable": False, "fillRect": 7503}],
               children=[stretch("Fill", oid=7503, components=[image(ACCENT, raycast=False)])])
    title = rect("Title", (0.5, 0), (0.5, 0), (0.5, 0), (720, 80), (0, 380),
                 components=[text("", 48, 4), localize("Loading")])
    return {"name": "Loading", "rect": True,
            "components": [
                {"type": "Engine.UI.Canvas", "sortingOrder": 900, "referenceResolution": [1080, 1920],
                 "matchWidthOrHeight": 0.5},
                {"type": "Engine.UI.GraphicRaycaster"},
                {"type": "UI.Loading", "progressBar": 7502}],
            "children": [stretch("Backdrop", components=[image("#9CC9E8FF")]), title, bar]}


def screen_objects():
    return [{"name": "EventSystem", "components": [{"type": "Engine.UI.EventSystem"}]},
            {"name": "ModalInput", "components": [{"type": "Common.UI.ModalInput"}]},
            ui_canvas(), loading_canvas()]


# --- Templates

def tab(background):
    return {"gameObject": rect(
        "Tab", (0, 0), (0.25, 1), components=[
            image(background, cid=2), {"type": "Engine.UI.Toggle", "isOn": False, "targetGraphic": 2},
            {"type": "UI.Menu.MenuTab", "icon": 11, "title": 21, "missNote": 31, "missNoteImage": 32},
            CLICKS_SENT],
        children=[
            rect("Icon", (0.5, 0.5), (0.5, 0.5), size=(90, 90), position=(0, 12),
                 components=[image(raycast=False, cid=11)]),
            rect("Title", (0, 0), (1, 0), (0.5, 0), (0, 40), (0, 6),
                 components=[text("", 26, 4, TEXT_DIM), localize(cid=21)]),
            rect("Badge", (1, 1), (1, 1), (1, 1), (32, 32), (-10, -10), active=False,
                 components=[image("#E0483DFF", "Sprites/UI/Circle", False, cid=32),
                             {"type": "Common.UI.MissNote", "id": 31}])])}


def body_elements():
    return {"gameObject": stretch("Elements", components=[
        {"type": "UI.Menu.MenuBodyElements", "id": 2, "rowTemplate": "UI/Menu/ElementRow",
         "separationLineTemplate": "UI/Menu/Separator", "itemsPlace": 31, "scrollBarView": 41,
         "allowedResizerPresets": [DEFAULT_PRESET, 0, 2], "bestRowBehaviour": 1}],
        children=[
            stretch("Scroll", oid=10, components=[
                image("#00000000"),
                {"type": "Engine.UI.ScrollRect", "content": 31, "viewport": 21, "horizontal": False,
                 "vertical": True, "movementType": 2, "inertia": True, "decelerationRate": 0.135,
                 "onValueChanged": call(2, "ShowScroll")}],
                children=[stretch("Viewport", oid=21, components=[{"type": "Engine.UI.RectMask2D"}], children=[
                    {"name": "Content", "id": 31, "rect": True, "anchorMin": [0, 1], "anchorMax": [1, 1],
                     "pivot": [0.5, 1], "sizeDelta": [0, 0], "anchoredPosition": [0, 0],
                     "components": [
                         {"type": "Engine.UI.VerticalLayoutGroup", "spacing": 0, "childControlWidth": True,
                          "childControlHeight": True, "childForceExpandWidth": True,
                          "childForceExpandHeight": False},
                         {"type": "Engine.UI.ContentSizeFitter", "verticalFit": 2}]}])]),
            rect("ScrollBar", (1, 0), (1, 1), (1, 0.5), (12, -20), (-6, 0),
                 components=[image("#FFFFFF00", raycast=False, cid=41)])])}


def body_empty():
    return {"gameObject": stretch("Body", components=[{"type": "UI.Menu.MenuBodyEmpty", "itemsPlace": 11}],
                                  children=[stretch("Items", oid=11)])}


def element_row():
    left = 200
    return {"gameObject": rect(
        "ElementRow", (0, 1), (1, 1), (0.5, 1), (0, ROW_HEIGHT), components=[
            image(PANEL, raycast=False),
            {"type": "Engine.UI.LayoutElement", "minHeight": ROW_HEIGHT, "preferredHeight": ROW_HEIGHT},
            {"type": "UI.Menu.MenuBodyRowElement", "icon": 11, "title": 21, "count": 31, "progress": 41,
             "profitContent": 50, "profitIcon": 52, "profit": 53, "profitChange": 54, "buySoft": 61,
             "buyPrice": 63, "rewardContent": 70, "rewardText": 72, "claimRewardButton": 81,
             "vacantUI": [40], "finishedUI": [90], "rewardValue": {"Currency": 1, "Count": 5}},
            {"type": "UI.Menu.RowRepeatModifier", "incomeRateLogBase": 1.5}],
        children=[
            rect("Icon", (0, 0.5), (0, 0.5), (0, 0.5), (150, 150), (24, 0), components=[image(raycast=False, cid=11)]),
            rect("Title", (0, 1), (0, 1), (0, 1), (420, 60), (left, -20),
                 components=[text("", 44, 3), localize(cid=21)]),
            rect("Count", (0, 1), (0, 1), (0, 1), (160, 60), (left + 420, -20),
                 components=[text("", 34, 5, TEXT_DIM, cid=31)]),
            rect("Progress", (0, 0), (0, 0), (0, 0), (580, 24), (left, 26), oid=40,
                 components=[image(PANEL_LIGHT, raycast=False),
                             {"type": "Engine.UI.Slider", "id": 41, "interactable": False, "wholeNumbers": True,
                              "fillRect": 42}],
                 children=[stretch("Fill", oid=42, components=[image(ACCENT, raycast=False)])]),
            rect("Profit", (0, 0.5), (0, 0.5), (0, 0.5), (580, 60), (left, -4), oid=50, children=[
                rect("ProfitIcon", (0, 0.5), (0, 0.5), (0, 0.5), (48, 48), (0, 0), oid=52,
                     components=[image(sprite="Sprites/Money/Soft", raycast=False)]),
                rect("Value", (0, 0.5), (0, 0.5), (0, 0.5), (260, 56), (60, 0),
                     components=[text("", 34, 3, cid=53)]),
                rect("Change", (0, 0.5), (0, 0.5), (0, 0.5), (240, 56), (330, 0),
                     components=[text("", 30, 3, GAIN, cid=54)])]),
            rect("Reward", (0, 0.5), (0, 0.5), (0, 0.5), (580, 60), (left, -4), oid=70, active=False, children=[
                rect("RewardIcon", (0, 0.5), (0, 0.5), (0, 0.5), (48, 48), (0, 0),
                     components=[image(sprite="Sprites/Money/Hard", raycast=False)]),
                rect("Value", (0, 0.5), (0, 0.5), (0, 0.5), (260, 56), (60, 0),
                     components=[text("", 34, 3, cid=72)])]),
            rect("Buy", (1, 0.5), (1, 0.5), (1, 0.5), (250, 150), (-24, 0), oid=60, components=[
                image(BUY, "Sprites/UI/Button"), {"type": "Common.UI.HoldableButton", "id": 61},
                {"type": "Common.UI.HoldableButtonHint", "relaxDuration": 5, "tapsThreshold": 10}], children=[
                rect("PriceIcon", (0, 0.5), (0, 0.5), (0, 0.5), (56, 56), (18, 0),
                     components=[image(sprite="Sprites/Money/Soft", raycast=False)]),
                rect("Price", (0, 0), (1, 1), (0.5, 0.5), (-90, -20), (38, 0),
                     components=[text("", 40, 4, cid=63)])]),
            rect("Claim", (1, 0.5), (1, 0.5), (1, 0.5), (250, 150), (-24, 0), oid=80, active=False, components=[
                image(ACCENT, "Sprites/UI/Button", cid=82),
                {"type": "Engine.UI.Button", "id": 81, "targetGraphic": 82}], children=[
                stretch("Label", (12, 12), (-12, -12),
                        components=[text("", 40, 4), localize("Button_Claim")])]),
            rect("Done", (1, 0.5), (1, 0.5), (1, 0.5), (250, 150), (-24, 0), oid=90, active=False,
                 components=[text("\u2713", 72, 4, GAIN, best_fit=False)])])}


def separator():
    return {"gameObject": rect("Separator", (0, 1), (1, 1), (0.5, 1), (0, 4), components=[
        image("#FFFFFF22", raycast=False),
        {"type": "Engine.UI.LayoutElement", "minHeight": 4, "preferredHeight": 4}])}


def write(path, data, indent=2):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(data, indent=indent, ensure_ascii=False) + "\n", encoding="utf-8")


def merge_game_scene(path):
    scene = json.loads(path.read_text(encoding="utf-8"))
    kept = [o for o in scene.get("objects", []) if o.get("name") not in SCREEN_OBJECTS]
    # Right after the conductor, so the view tool's objects (which it moves to the end) keep their place.
    at = next((i + 1 for i, o in enumerate(kept) if o.get("name") == "GameplayController"), 0)
    scene["objects"] = kept[:at] + screen_objects() + kept[at:]
    write(path, scene, indent=4)


def main():
    here = pathlib.Path(__file__).resolve().parent
    assets = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else here.parent / "assets"
    merge_game_scene(assets / "Scenes/Game.json")
    menu_dir = assets / "Resources/UI/Menu"
    write(menu_dir / "Tab.json", tab(PANEL_LIGHT))
    write(menu_dir / "ElementsTab.json", tab(PANEL_LIGHT))
    write(menu_dir / "BodyElements.json", body_elements())
    write(menu_dir / "BodyEmpty.json", body_empty())
    write(menu_dir / "ElementRow.json", element_row())
    write(menu_dir / "Separator.json", separator())
    print("wrote the game screen: the canvas, the menu and its templates, the loading bar")


if __name__ == "__main__":
    main()
