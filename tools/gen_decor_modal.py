#!/usr/bin/env python3
"""Writes the decoration dialog's template: the building's picture, name, decoration count and income, and one
row (cloned per decoration place) with the place's look, bonus, needed completion and its free, advert and
hard-money buttons.

    tools/gen_decor_modal.py [ASSETS_DIR]      (default: the assets/ folder beside tools/)

Writes:
  Resources/UI/Modals/DecorModal.json      the dialog; its rows sit in a vertical layout under "Places"
The layout is for a 1080 x 1920 reference screen. The output depends only on the constants below.
"""
import pathlib
import sys

from gen_rewards import ADVERT, HARD, ads_button, button, modal, pledge_icon
from gen_screen import ACCENT, BUY, GAIN, PANEL, PANEL_LIGHT, TEXT_DIM, image, localize, rect, stretch, text, write

ROW_HEIGHT = 190
ROWS = 5
# Row colours by rarity: a common place and the building's special one.
COMMON_FRAME = "#2C3647FF"
SPECIAL_FRAME = "#5A3F7AFF"


def way_button(name, colour, button_id, children):
    b = button(name, colour, (0, 0), (250, 120), button_id, children)
    b.update({"anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "pivot": [1, 0.5], "anchoredPosition": [-24, 0]})
    return b


def caption(key):
    return stretch("Label", (8, 8), (-8, -8), components=[text("", 38, 4), localize(key)])


def row():
    hard_price = rect("Price", (0, 0.5), (1, 0.5), (0.5, 0.5), (-20, 60), (0, 0), children=[
        rect("Icon", (0.5, 0.5), (0.5, 0.5), (1, 0.5), (50, 50), (-6, 0),
             components=[image(sprite="Sprites/Money/Hard", raycast=False)]),
        rect("Value", (0.5, 0.5), (0.5, 0.5), (0, 0.5), (120, 56), (0, 0), components=[text("", 40, 3, cid=213)])])
    item = {"type": "UI.Modals.DecorItem", "id": 200, "highlight": 201, "title": 203, "icon": 204, "bonus": 205,
            "ownBonus": 206, "ownedUI": 207, "lockedUI": 208, "lockThreshold": 209,
            "ownForFree": 210, "ownForAds": 211, "ownForHard": 212, "buyHardPriceText": 213, "swarmSource": 214,
            "presets": [{"DecorationType": 1, "BackgroundColor": COMMON_FRAME},
                        {"DecorationType": 2, "BackgroundColor": SPECIAL_FRAME}]}
    look = rect("Look", (0, 0.5), (0, 0.5), (0, 0.5), (150, 150), (20, 0), oid=214,
                components=[image(sprite="Sprites/UI/Star", raycast=False, cid=204)])
    title = rect("Title", (0, 1), (1, 1), (0, 1), (-470, 70), (190, -18),
                 components=[text("", 44, 3, cid=202), localize(cid=203)])
    bonus = rect("Bonus", (0, 0), (1, 0), (0, 0), (-470, 60), (190, 24), oid=206,
                 components=[text("", 40, 3, GAIN, cid=205)])
    owned = rect("Owned", (1, 0.5), (1, 0.5), (1, 0.5), (250, 120), (-24, 0), oid=207, active=False,
                 components=[text("", 38, 4, ACCENT), localize("DecorModal_Owned")])
    locked = rect("Locked", (1, 1), (1, 1), (1, 1), (250, 44), (-24, -10), oid=208, children=[
        rect("Needs", (0, 0), (1, 1), components=[text("", 30, 5, TEXT_DIM, cid=209)])])
    ways = [way_button("Free", BUY, 210, [caption("DecorModal_Free")]),
            ads_button(way_button("Ads", ADVERT, 211, [
                pledge_icon((40, 40), (10, 0), 217),
                stretch("Label", (56, 8), (-8, -8), components=[text("", 38, 4), localize("Button_Ads", cid=216)])]),
                218, 217, 216, 219),
            way_button("Hard", HARD, 212, [hard_price])]
    return rect("DecorItem", (0, 1), (1, 1), (0.5, 1), (0, ROW_HEIGHT), (0, 0), oid=220,
                components=[image(COMMON_FRAME, "Sprites/UI/Button", raycast=False, cid=201), item,
                            {"type": "Engine.UI.LayoutElement", "minHeight": ROW_HEIGHT,
                             "preferredHeight": ROW_HEIGHT}],
                children=[look, title, bonus, locked, owned] + ways)


def decor_modal():
    height = 560 + ROWS * (ROW_HEIGHT + 16)
    summary = rect("Summary", (0, 1), (1, 1), (0.5, 1), (-80, 200), (0, -170), children=[
        rect("Picture", (0, 0.5), (0, 0.5), (0, 0.5), (180, 180), (0, 0), components=[image(raycast=False, cid=21)]),
        rect("CountLabel", (0, 1), (0.5, 1), (0, 1), (-200, 60), (200, 0),
             components=[text("", 34, 3, TEXT_DIM), localize("DecorModal_Count")]),
        rect("Count", (0, 0), (0.5, 0), (0, 0), (-200, 110), (200, 10),
             components=[text("", 80, 3, ACCENT, cid=22, best_fit=False) | {"richText": True}]),
        rect("IncomeLabel", (0.5, 1), (1, 1), (0, 1), (0, 60), (20, 0),
             components=[text("", 34, 3, TEXT_DIM), localize("DecorModal_Income")]),
        rect("Income", (0.5, 0), (1, 0), (0, 0), (0, 110), (20, 10), components=[text("", 64, 3, GAIN, cid=23)])])
    places = rect("Places", (0, 1), (1, 1), (0.5, 1), (-80, ROWS * (ROW_HEIGHT + 16)), (0, -400), oid=30,
                  components=[{"type": "Engine.UI.VerticalLayoutGroup", "spacing": 16, "childControlWidth": True,
                               "childControlHeight": False, "childForceExpandWidth": True,
                               "childForceExpandHeight": False}],
                  children=[row()])
    close = button("Close", PANEL_LIGHT, (0, 40), (420, 120), 61, [caption("DecorModal_Close")])
    window = rect("Window", (0.5, 0.5), (0.5, 0.5), size=(1000, height), oid=10,
                  components=[image(PANEL, "Sprites/UI/Button")],
                  children=[rect("Title", (0, 1), (1, 1), (0.5, 1), (-80, 110), (0, -40),
                                 components=[text("", 60, 4, cid=11), localize(cid=12)]),
                            summary, places, close])
    dialog = {"type": "UI.Modals.DecorModal", "id": 6, "modalGroup": 4, "icon": 21, "title": 12,
              "decorPlace": 30, "decorCount": 22, "income": 23, "closeButton": 61}
    return modal("DecorModal", dialog, window)


def main():
    here = pathlib.Path(__file__).resolve().parent
    assets = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else here.parent / "assets"
    write(assets / "Resources/UI/Modals/DecorModal.json", decor_modal())
    print("wrote the decoration dialog")


if __name__ == "__main__":
    main()
