#!/usr/bin/env python3
"""Writes the shop's screens: the Shop tab's body with one product button per catalogue product.

    tools/gen_shop.py [ASSETS_DIR]      (default: the assets/ folder beside tools/)

Reads Resources/Gameplay/ShopController.json (the catalogue, in display order). Writes:
  Resources/UI/Menu/BodyShop.json        the Shop tab: a scroll list of product rows, each with the content's
                                         titles and hints, the discount badge and the price button
The layout is for a 1080 x 1920 reference screen. The output depends only on the catalogue and the constants
below.
"""
import json
import pathlib
import sys

from gen_screen import ACCENT, BUY, GAIN, PANEL, PANEL_LIGHT, TEXT, TEXT_DIM, call, image, rect, stretch, text, write

ROW_HEIGHT = 220
STUFF_PLACES = 3  # the most boosts a product grants
DISCOUNT = "#E0483DFF"


def product_row(product, base):
    """One product: icon, up to three content lines (title and hint), the discount badge, the price button.
    `base` keeps the local ids of each row apart."""
    stuff, places = [], []
    for i in range(STUFF_PLACES):
        t, h, ic = base + 10 + 3 * i, base + 11 + 3 * i, base + 12 + 3 * i
        places.append({"title": t, "hint": h, "icon": ic})
        stuff.append(rect("Stuff%d" % i, (0, 1), (1, 1), (0, 1), (0, 64), (0, -8 - 68 * i), children=[
            rect("Icon", (0, 0.5), (0, 0.5), (0, 0.5), (48, 48), (0, 0), components=[image(raycast=False, cid=ic)]),
            rect("Title", (0, 0.5), (0, 0.5), (0, 0.5), (220, 56), (60, 0),
                 components=[text("", 34, 3, TEXT, cid=t)]),
            rect("Hint", (0, 0.5), (1, 0.5), (0, 0.5), (-290, 56), (290, 0),
                 components=[text("", 28, 3, TEXT_DIM, cid=h)])]))
    badge = rect("Discount", (1, 1), (1, 1), (1, 1), (250, 56), (-24, -10), oid=base + 40, active=False,
                 children=[
                     rect("Percentage", (0, 0), (0.45, 1), (0, 0.5), (0, 0), (0, 0),
                          components=[image(DISCOUNT, "Sprites/UI/Button", raycast=False),
                                      text("", 30, 4, TEXT, cid=base + 41)]),
                     rect("OldPrice", (0.45, 0), (1, 1), (0, 0.5), (0, 0), (0, 0),
                          components=[text("", 30, 4, TEXT_DIM, cid=base + 42)])])
    buy = rect("Buy", (1, 0), (1, 0), (1, 0), (250, 120), (-24, 20), oid=base + 50,
               components=[image(BUY, "Sprites/UI/Button", cid=base + 51),
                           {"type": "Engine.UI.Button", "id": base + 52, "targetGraphic": base + 51},
                           {"type": "UI.Menu.ShopButton", "id": base + 53, "productId": product["id"],
                            "price": base + 54,
                            "discount": {"ui": [base + 40], "percentage": base + 41, "oldPrice": base + 42},
                            "productStuff": places}],
               children=[stretch("Price", (12, 12), (-12, -12), components=[text("", 40, 4, cid=base + 54)])])
    return rect("Product", (0, 1), (1, 1), (0.5, 1), (0, ROW_HEIGHT), components=[
        image(PANEL, raycast=False),
        {"type": "Engine.UI.LayoutElement", "minHeight": ROW_HEIGHT, "preferredHeight": ROW_HEIGHT}], children=[
        rect("Icon", (0, 0.5), (0, 0.5), (0, 0.5), (150, 150), (24, 0),
             components=[image(sprite=product.get("icon"), raycast=False)]),
        rect("Content", (0, 0), (1, 1), (0, 0.5), (-480, 0), (200, 0), children=stuff),
        badge, buy])


def body_shop(catalogue):
    rows = [product_row(p, 1000 + 100 * i) for i, p in enumerate(catalogue["iapInfos"])]
    return {"gameObject": stretch("Shop", components=[
        {"type": "UI.Menu.MenuBodyShop", "id": 2, "itemsPlace": 31, "scrollBarView": 41,
         "allowedResizerPresets": [1]}],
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
                         {"type": "Engine.UI.VerticalLayoutGroup", "spacing": 4, "childControlWidth": True,
                          "childControlHeight": True, "childForceExpandWidth": True,
                          "childForceExpandHeight": False},
                         {"type": "Engine.UI.ContentSizeFitter", "verticalFit": 2}],
                     "children": rows}])]),
            rect("ScrollBar", (1, 0), (1, 1), (1, 0.5), (12, -20), (-6, 0),
                 components=[image("#FFFFFF00", raycast=False, cid=41)])])}


def main():
    here = pathlib.Path(__file__).resolve().parent
    assets = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else here.parent / "assets"
    catalogue = json.loads((assets / "Resources/Gameplay/ShopController.json").read_text(encoding="utf-8"))
    write(assets / "Resources/UI/Menu/BodyShop.json", body_shop(catalogue))
    print("wrote the shop's screens: the Shop tab")


if __name__ == "__main__":
    main()
