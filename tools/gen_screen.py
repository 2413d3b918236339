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
  Resources/UI/Menu/BodyUpgrades.json    the Upgrades tab's body: one row per upgrade track
  Resources/UI/Menu/UpgradeRow.json      one upgrade row with its soft, advert and cooldown looks
  Resources/UI/Menu/UpgradeRowHard.json  the same row sold for hard money
  Resources/UI/Menu/Separator.json       the line between two rows
  Resources/UI/Menu/BodyCheats.json      the developer cheats' body: one button per action (developer builds)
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

# The cutout and safe-area adapters' settings (their flag values).
NOTCH_ALL = 10
SHIFT_DOWN = 4
SAFE_LEFT, SAFE_RIGHT, SAFE_BOTTOM = 1, 2, 4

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
    (1, "UI/Menu/BodyUpgrades", "Sprites/Boosts/Upgrade", False, False, [DEFAULT_PRESET]),
    (2, "UI/Menu/BodyShop", "Sprites/Money/Hard", False, False, [DEFAULT_PRESET]),
    (3, "UI/Menu/BodyCollection", "Sprites/UI/Star", False, False, [DEFAULT_PRESET]),
    # Made only by developer builds; a player's build logs that it leaves the section out.
    (-2147483648, "UI/Menu/BodyCheats", "Sprites/UI/Lock", False, False, [DEFAULT_PRESET]),
]

# The developer cheats' buttons in grid order: the action each calls on the body, with its argument, and the
# translation key of its label ("Cheats_" and the action's name unless given).
CHEATS = [
    ("AddMoneySoft", None, None), ("SubMoneySoft", None, None), ("AddSteps", ("int", 100), None),
    ("AddMoneyHard", None, None), ("SubMoneyHard", None, None), ("GetOfflineIncome", None, None),
    ("OwnAllBuildings", None, None), ("ResetBoostsAdsCooldown", None, None), ("RemoveTemporalBoosts", None, None),
    ("ResetDailyBoostTime", None, None), ("AlmostFinalizeShopPromos", None, None), ("ShowRateUs", None, None),
    ("PrevSong", None, None), ("NextSong", None, None), ("Vibrate", ("float", 0.5), None),
    ("ResetHeaderBar", None, None), ("DeleteProgressLocal", None, None), ("DeleteProgressRemote", None, None),
]
CHEATS_CELL = (330, 96)
CHEATS_SPACING = 10
CHEATS_SONG_HEIGHT = 60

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
    def shortcut(name, x, width, icon, button_id, place_id, indicator):
        return rect(name, (0, 0.5), (0, 0.5), (0, 0.5), (width, 100), (x, 0),
                    components=[image(PANEL_LIGHT, "Sprites/UI/Button"), {"type": "Engine.UI.Button", "id": button_id}],
                    children=[rect("Icon", (0, 0.5), (0, 0.5), (0, 0.5), (80, 80), (12, 0), oid=place_id,
                                   components=[image(sprite=icon, raycast=False)]),
                              rect("Value", (0, 0), (1, 1), (0, 0.5), (-110, -20), (100, 0),
                                   components=[text("", 44, 3, cid=button_id + 50), dict(indicator, text=button_id + 50)])])
    soft = shortcut("Soft", 30, 300, "Sprites/Money/Soft", 7121, 7111, {"type": "UI.MoneyIndicator", "currency": 0})
    soft["children"].append(offline_warning())
    soft["children"].append(rect("Flow", (0, 0), (1, 0), (0.5, 1), (0, 34), (0, -2),
                                 components=[text("", 26, 4, GAIN, cid=7181),
                                             {"type": "UI.MoneySoftFlowIndicator", "updatePeriod": 1, "text": 7181}]))
    return rect("Header", (0, 1), (1, 1), (0.5, 1), (0, HEADER_HEIGHT), (0, 0), oid=7101,
                components=[image(PANEL), {"type": "UI.Header", "id": 7102, "placeSoft": 7111,
                                           "placeHard": 7112, "placeStar": 7113, "buttonSoft": 7121,
                                           "buttonHard": 7122, "buttonStar": 7123},
                            # Below a camera notch, or below the unsafe top of a phone without one.
                            {"type": "Common.UI.RectTransformNotchAdapter", "adaptationType": NOTCH_ALL,
                             "directions": SHIFT_DOWN, "additionalOffset": [0, 0]}],
                children=[soft,
                          shortcut("Hard", 350, 240, "Sprites/Money/Hard", 7122, 7112,
                                   {"type": "UI.MoneyIndicator", "currency": 1}),
                          shortcut("Star", 610, 170, "Sprites/UI/Star", 7123, 7113, {"type": "UI.DecorCountIndicator"}),
                          level_indicator(),
                          shop_timer()])


def offline_warning():
    """A badge on the soft-money shortcut: whether the offline income was reckoned on the synchronised clock
    (the animator's "IsOnline" shows one of its two looks); a tap shows the offline income."""
    return rect("OfflineWarning", (1, 1), (1, 1), (0.5, 0.5), (48, 48), (-8, -8),
                components=[image("#00000000", cid=7191),
                            {"type": "Engine.UI.Button", "id": 7192, "targetGraphic": 7191},
                            {"type": "Engine.Animator", "bools": {"IsOnline": False},
                             "boolShows": [{"parameter": "IsOnline", "target": 7193},
                                           {"parameter": "IsOnline", "target": 7194, "shownWhen": False}]},
                            {"type": "UI.OfflineWarningIndicator"}],
                children=[rect("Online", (0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (24, 24), oid=7193, active=False,
                               components=[image(GAIN, "Sprites/UI/Circle", raycast=False)]),
                          stretch("Offline", oid=7194, components=[image("#E0483DFF", "Sprites/UI/Circle", raycast=False)],
                                  children=[stretch("Mark", components=[text("!", 34, 4, best_fit=False)])])])


def level_indicator():
    """The player's level at the header's right end: its bar, and the level-up button over it once full."""
    return rect("Level", (0, 0.5), (0, 0.5), (0, 0.5), (250, 110), (800, 0), oid=7130,
                components=[image(PANEL_LIGHT, "Sprites/UI/Button", raycast=False), {"type": "Engine.Animator", "id": 7131},
                            {"type": "UI.LevelIndicator", "progressBar": 7133, "missNote": 7137,
                             "upgradeButton": 7135, "animator": 7131, "currentLevelText": 7132}],
                children=[
                    rect("Title", (0, 1), (1, 1), (0.5, 1), (0, 56), (0, -6),
                         components=[text("", 36, 4), {"type": "Common.LocalizeText", "id": 7132, "ID": "Level_Number",
                                                        "Arguments": ["1"]}]),
                    rect("Bar", (0, 0), (1, 0), (0.5, 0), (-30, 24), (0, 16),
                         components=[image(PANEL, raycast=False),
                                     {"type": "Engine.UI.Slider", "id": 7133, "minValue": 0, "maxValue": 1,
                                      "interactable": False, "fillRect": 7134}],
                         children=[stretch("Fill", oid=7134, components=[image(ACCENT, raycast=False)])]),
                    stretch("LevelUp", oid=7136, components=[image("#00000000", cid=7138),
                                                             {"type": "Engine.UI.Button", "id": 7135,
                                                              "targetGraphic": 7138}]),
                    rect("Badge", (1, 1), (1, 1), (1, 1), (40, 40), (6, 6), active=False,
                         components=[image("#E0483DFF", "Sprites/UI/Circle", False),
                                     {"type": "Common.UI.MissNote", "id": 7137, "countLabel": 7139}],
                         children=[stretch("Count", components=[text("", 26, 4, cid=7139, best_fit=False)])])])


def shop_timer():
    """The countdown of the starter pack's promotion, under the hard-money shortcut while it runs."""
    return rect("ShopTimer", (0, 0), (0, 0), (0, 1), (240, 34), (350, 0),
                components=[{"type": "UI.ShopTimer", "productId": "com.kelvorin.mirthvale.starter_pack",
                             "timerUI": 7141, "timerLabel": 7142}],
                children=[stretch("Panel", oid=7141, active=False,
                                  components=[image(PANEL_LIGHT, "Sprites/UI/Button", raycast=False)],
                                  children=[stretch("Label", components=[text("", 26, 4, ACCENT, cid=7142,
                                                                             best_fit=False)])])])


def hud_indicators():
    """Below the quests: the focused building's completion with its decoration button, and the multiplier
    of a running income-rate boost."""
    serifs = rect("Serifs", (0, 0), (1, 1), size=(0, 0), oid=7712,
                  children=[rect("Serif", (0.25, 0), (0.25, 1), size=(4, 0), components=[image(TEXT, raycast=False)])])
    building = rect("BuildingProgress", (0, 1), (0, 1), (0, 1), (520, 90), (20, -630), oid=7710,
                    components=[image(PANEL, "Sprites/UI/Button", raycast=False), {"type": "Engine.Animator", "id": 7711},
                                {"type": "UI.BuildingProgressIndicator", "progressBar": 7714, "progressSerifsPlace": 7712,
                                 "buildingName": 7716, "missNote": 7718, "upgradeButton": 7717, "animator": 7711}],
                    children=[
                        rect("Name", (0, 1), (1, 1), (0.5, 1), (-100, 44), (-40, -4),
                             components=[text("", 32, 3), {"type": "Common.LocalizeText", "id": 7716}]),
                        rect("Bar", (0, 0), (1, 0), (0, 0), (-110, 22), (16, 14),
                             components=[image(PANEL_LIGHT, raycast=False),
                                         {"type": "Engine.UI.Slider", "id": 7714, "minValue": 0, "maxValue": 1,
                                          "interactable": False, "fillRect": 7715}],
                             children=[stretch("Fill", oid=7715, components=[image(GAIN, raycast=False)]), serifs]),
                        rect("Decorations", (1, 0.5), (1, 0.5), (1, 0.5), (80, 80), (-6, 0),
                             components=[image(ACCENT, "Sprites/UI/Circle", cid=7719),
                                         {"type": "Engine.UI.Button", "id": 7717, "targetGraphic": 7719}],
                             children=[rect("Icon", (0.5, 0.5), (0.5, 0.5), size=(56, 56),
                                            components=[image(sprite="Sprites/UI/Star", raycast=False)]),
                                       rect("Badge", (1, 1), (1, 1), (1, 1), (36, 36), (6, 6), active=False,
                                            components=[image("#E0483DFF", "Sprites/UI/Circle", False),
                                                        {"type": "Common.UI.MissNote", "id": 7718, "countLabel": 7720}],
                                            children=[stretch("Count", components=[
                                                text("", 24, 4, cid=7720, best_fit=False)])])])])
    multiplier = rect("IncomeMultiplier", (0, 1), (0, 1), (0, 1), (240, 120), (20, -740), oid=7730,
                      components=[{"type": "UI.IncomeMultiplierIndicator", "showDuration": 1, "hideDuration": 0.5,
                                   "baseUI": 7731, "titlePlace": 7733, "title": 7734, "fill": 7732, "activeUI": [7735],
                                   "timer": 7736, "colorizables": [7732],
                                   "colorScale": {"colorKeys": [{"color": "#8CE07AFF", "time": 0},
                                                                {"color": "#F2B632FF", "time": 0.5},
                                                                {"color": "#E0483DFF", "time": 1}],
                                                  "alphaKeys": [{"alpha": 1, "time": 0}]},
                                   "colorScaleRange": {"min": 1, "max": 5}},
                                  {"type": "Common.Timer", "id": 7736, "timerUI": 7737, "timerLabel": 7738}],
                      children=[
                          stretch("Base", oid=7731, children=[
                              rect("Ring", (0, 0.5), (0, 0.5), (0, 0.5), (110, 110), (0, 0),
                                   components=[dict(image("#8CE07AFF", "Sprites/UI/Circle", False, cid=7732),
                                                    imageType=3, fillMethod=4, fillAmount=0)]),
                              rect("Title", (0, 0.5), (0, 0.5), (0.5, 0.5), (110, 110), (55, 0), oid=7733,
                                   components=[text("", 44, 4, cid=7734, best_fit=False)]),
                              rect("Active", (0, 0.5), (0, 0.5), (0, 0.5), (120, 60), (116, 0), oid=7735, active=False,
                                   children=[rect("Countdown", (0, 0), (1, 1), size=(0, 0), oid=7737, active=False,
                                                  components=[text("", 30, 3, TEXT, cid=7738, best_fit=False)])])])])
    return rect("HUD", (0, 0), (1, 1), size=(0, 0), oid=7701, children=[building, multiplier])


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
    return rect("DecorButton", (1, 1), (1, 1), (1, 1), (160, 160), (-20, -HEADER_HEIGHT - 680), oid=7591,
                components=[image(PANEL_LIGHT, "Sprites/UI/Circle", cid=7592),
                            {"type": "Engine.UI.Button", "id": 7593, "targetGraphic": 7592}],
                children=[rect("Icon", (0.5, 0.5), (0.5, 0.5), size=(100, 100),
                               components=[image(sprite="Sprites/UI/Star", raycast=False)])])


def ui_canvas():
    return {"name": "UI", "rect": True,
            "components": [
                {"type": "Engine.UI.Canvas", "sortingOrder": 0, "referenceResolution": [1080, 1920],
                 "matchWidthOrHeight": 0.5},
                {"type": "Engine.UI.GraphicRaycaster"},
                {"type": "UI.UIController", "header": 7102, "decorButton": 7593, "boostsPanel": 7202, "menu": 7403,
                 "obscureToggle": 7423, "showAfterInitObjects": [7101, 7201, 7401, 7591, 7701],
                 "allowedCountOfDicordPromotions": 1, "minOwnedBuildingsCountForPromotion": 3}],
            "children": [safe_area([split_screen(), header(), hud_indicators(), boosts_panel(), decor_button(),
                                    menu()])]}


def safe_area(children):
    # The interface keeps off the phone's rounded sides and gesture bar; the top is the header's own matter
    # (its notch adapter), so the header still spans the strip beside a notch.
    return stretch("SafeArea", components=[{"type": "Common.UI.RectTransformSafeAreaAdapter",
                                            "impact": SAFE_LEFT | SAFE_RIGHT | SAFE_BOTTOM}],
                   children=children)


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


def body_upgrades():
    return {"gameObject": stretch("Upgrades", components=[
        {"type": "UI.Menu.MenuBodyUpgrades", "id": 2, "rowTemplate": "UI/Menu/UpgradeRow",
         "separationLineTemplate": "UI/Menu/Separator", "itemsPlace": 11, "allowedResizerPresets": [DEFAULT_PRESET]}],
        children=[{"name": "Items", "id": 11, "rect": True, "anchorMin": [0, 1], "anchorMax": [1, 1],
                   "pivot": [0.5, 1], "sizeDelta": [0, 0], "anchoredPosition": [0, 0],
                   "components": [
                       {"type": "Engine.UI.VerticalLayoutGroup", "spacing": 0, "childControlWidth": True,
                        "childControlHeight": True, "childForceExpandWidth": True, "childForceExpandHeight": False},
                       {"type": "Engine.UI.ContentSizeFitter", "verticalFit": 2}]}])}


def body_cheats():
    def button(action, argument, key):
        arg = {"kind": 0}
        if argument:
            kind, value = argument
            arg = {"kind": 1, "int": value} if kind == "int" else {"kind": 2, "float": value}
        return rect(action, (0, 1), (0, 1), (0, 1), CHEATS_CELL, components=[
            image(PANEL_LIGHT, "Sprites/UI/Button", cid=None),
            {"type": "Engine.UI.Button",
             "onClick": {"calls": [{"target": 2, "method": action, "argument": arg}]}}],
            children=[stretch("Label", (12, 6), (-12, -6),
                              components=[text("", 30, 4), localize(key or "Cheats_" + action)])])
    return {"gameObject": stretch("Cheats", components=[
        {"type": "UI.Menu.MenuBodyCheats", "id": 2, "activeSongText": 21, "itemsPlace": 31,
         "allowedResizerPresets": [DEFAULT_PRESET]}],
        children=[
            rect("Song", (0, 1), (1, 1), (0.5, 1), (0, CHEATS_SONG_HEIGHT), (0, 0),
                 components=[text("", 28, 4, TEXT_DIM, cid=21)]),
            stretch("Buttons", (0, 0), (0, -CHEATS_SONG_HEIGHT), oid=31, components=[
                {"type": "Engine.UI.GridLayoutGroup", "cellSize": list(CHEATS_CELL),
                 "spacing": [CHEATS_SPACING, CHEATS_SPACING], "constraint": 1, "constraintCount": 3,
                 "childAlignment": 1}],
                children=[button(*c) for c in CHEATS])])}


def upgrade_row(hard=False):
    """One upgrade track: icon, title, level and bar, value and gain; the soft button with its price (the
    cooldown's countdown over it while it runs), the advert button beside it, and the mark of the last level.
    The hard variant adds the hard-money button, which then sells instead of the other two."""
    left = 200
    row = rect(
        "UpgradeRow", (0, 1), (1, 1), (0.5, 1), (0, ROW_HEIGHT), components=[
            image(PANEL, raycast=False),
            {"type": "Engine.UI.LayoutElement", "minHeight": ROW_HEIGHT, "preferredHeight": ROW_HEIGHT},
            {"type": "Engine.Animator", "id": 12},
            {"type": "UI.Menu.MenuBodyRowUpgrade", "icon": 11, "iconAnimator": 12, "title": 21, "level": 31,
             "progress": 41, "upgradeCurrencyIcon": 52, "upgradeProfit": 53, "upgradeProfitChange": 54,
             "buySoft": 61, "buySoftPrice": 63, "buyAds": 71, "softTimer": 65, "softCooldown": 3600,
             "completeVisible": [90], "incompleteVisible": [40],
             "upgradeEntityInfos": [
                 {"name": "ActiveIncome", "icon": "Sprites/Boosts/Upgrade", "currencyIcon": "Sprites/Money/Soft"},
                 {"name": "BankTime", "icon": "Sprites/Boosts/OfflineIncome"}]}],
        children=[
            rect("Icon", (0, 0.5), (0, 0.5), (0, 0.5), (150, 150), (24, 0), components=[image(raycast=False, cid=11)]),
            rect("Title", (0, 1), (0, 1), (0, 1), (290, 60), (left, -20),
                 components=[text("", 44, 3), localize(cid=21)]),
            rect("Level", (0, 1), (0, 1), (0, 1), (130, 60), (left + 300, -20),
                 components=[text("", 34, 5, TEXT_DIM, cid=31)]),
            rect("Progress", (0, 0), (0, 0), (0, 0), (420, 24), (left, 26), oid=40,
                 components=[image(PANEL_LIGHT, raycast=False),
                             {"type": "Engine.UI.Slider", "id": 41, "interactable": False, "wholeNumbers": True,
                              "fillRect": 42}],
                 children=[stretch("Fill", oid=42, components=[image(ACCENT, raycast=False)])]),
            rect("Profit", (0, 0.5), (0, 0.5), (0, 0.5), (500, 60), (left, -4), children=[
                rect("ProfitIcon", (0, 0.5), (0, 0.5), (0, 0.5), (48, 48), (0, 0),
                     components=[image(raycast=False, cid=52)]),
                rect("Value", (0, 0.5), (0, 0.5), (0, 0.5), (220, 56), (60, 0), components=[text("", 34, 3, cid=53)]),
                rect("Change", (0, 0.5), (0, 0.5), (0, 0.5), (220, 56), (290, 0),
                     components=[text("", 30, 3, GAIN, cid=54)])]),
            rect("BuyAds", (1, 0.5), (1, 0.5), (1, 0.5), (150, 150), (-290, 0), oid=70, active=False, components=[
                image(ACCENT, "Sprites/UI/Button", cid=72), {"type": "Engine.UI.Button", "id": 71, "targetGraphic": 72}],
                children=[stretch("Label", (8, 8), (-8, -8),
                                  components=[text("", 34, 4), localize("Button_WatchVideo")])]),
            rect("BuySoft", (1, 0.5), (1, 0.5), (1, 0.5), (250, 150), (-24, 0), oid=60, components=[
                image(BUY, "Sprites/UI/Button", cid=62), {"type": "Engine.UI.Button", "id": 61, "targetGraphic": 62},
                {"type": "Common.Timer", "id": 65, "timerUI": 66, "timerLabel": 67}], children=[
                rect("PriceIcon", (0, 0.5), (0, 0.5), (0, 0.5), (56, 56), (18, 0),
                     components=[image(sprite="Sprites/Money/Soft", raycast=False)]),
                rect("Price", (0, 0), (1, 1), (0.5, 0.5), (-90, -20), (38, 0), components=[text("", 40, 4, cid=63)]),
                stretch("Cooldown", oid=66, active=False, components=[image(PANEL_LIGHT, "Sprites/UI/Button",
                                                                            raycast=False)],
                        children=[stretch("Label", (12, 12), (-12, -12),
                                          components=[text("", 36, 4, cid=67, best_fit=False)])])]),
            rect("Done", (1, 0.5), (1, 0.5), (1, 0.5), (250, 150), (-24, 0), oid=90, active=False,
                 components=[text("", 40, 4, GAIN), localize("Upgrade_Max")])])
    if hard:
        row["components"][-1].update({"buyHard": 81, "buyHardPrice": 83})
        row["children"].append(rect("BuyHard", (1, 0.5), (1, 0.5), (1, 0.5), (250, 150), (-24, 0), oid=80, components=[
            image(ACCENT, "Sprites/UI/Button", cid=82), {"type": "Engine.UI.Button", "id": 81, "targetGraphic": 82}],
            children=[rect("PriceIcon", (0, 0.5), (0, 0.5), (0, 0.5), (56, 56), (18, 0),
                           components=[image(sprite="Sprites/Money/Hard", raycast=False)]),
                      rect("Price", (0, 0), (1, 1), (0.5, 0.5), (-90, -20), (38, 0),
                           components=[text("", 40, 4, cid=83)])]))
    return {"gameObject": row}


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
    write(menu_dir / "BodyUpgrades.json", body_upgrades())
    write(menu_dir / "UpgradeRow.json", upgrade_row())
    write(menu_dir / "UpgradeRowHard.json", upgrade_row(hard=True))
    write(menu_dir / "Separator.json", separator())
    write(menu_dir / "BodyCheats.json", body_cheats())
    print("wrote the game screen: the canvas, the menu and its templates, the loading bar")


if __name__ == "__main__":
    main()
