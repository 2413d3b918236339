#!/usr/bin/env python3
"""Writes the shop's screens: the Shop tab's body with one product button per catalogue product, the offer
dialogs of the promoted products with their tile, the shop dialog of hard-money packs, and the game scene's
offers canvas (the HUD offer buttons, the bank offer, the reminders).

    tools/gen_shop.py [ASSETS_DIR]      (default: the assets/ folder beside tools/)

Reads Resources/Gameplay/ShopController.json (the catalogue, in display order). Writes:
  Resources/UI/Menu/BodyShop.json        the Shop tab: a scroll list of product rows, each with the content's
                                         titles and hints, the discount badge and the price button
  Resources/UI/Offers/OfferTile.json     one tile of an offer: a boost's picture and title (and the bank time)
  Resources/UI/Modals/Offers/{Name}.json the offer dialog of each product that names one
  Resources/UI/Modals/SpecialOfferModal.json  the offer dialog opened by name (the starter bundle's)
  Resources/UI/Modals/ShopModal.json     the shop dialog: the hard-money packs; opening it may show the
                                         starter bundle's offer over it
  Scenes/Game.json                       adds or replaces the object Offers, right after UIController
The layout is for a 1080 x 1920 reference screen. The output depends only on the catalogue and the constants
below.
"""
import json
import pathlib
import sys

from gen_rewards import modal
from gen_screen import HEADER_HEIGHT, localize, ACCENT, BUY, GAIN, PANEL, PANEL_LIGHT, TEXT, TEXT_DIM, call, image, rect, stretch, text, write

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


# The shop's boost entries: boost, behaviour (1 advert, 2 hard money with a claim), hard price.
SHOP_BOOSTS = [("Data/Boosts/IncomeRateDouble", 1, 10), ("Data/Boosts/OfflineIncomeHour", 2, 20)]


def boost_row(boost, behaviour, price, base):
    """One shop boost entry: the boost's icon, title and hint, and its button with the hard price."""
    return rect("Boost", (0, 1), (1, 1), (0.5, 1), (0, ROW_HEIGHT), components=[
        image(PANEL, raycast=False),
        {"type": "Engine.UI.LayoutElement", "minHeight": ROW_HEIGHT, "preferredHeight": ROW_HEIGHT}], children=[
        rect("Icon", (0, 0.5), (0, 0.5), (0, 0.5), (150, 150), (24, 0), components=[image(raycast=False, cid=base + 1)]),
        rect("Title", (0, 1), (1, 1), (0, 1), (-480, 70), (200, -30), components=[text("", 40, 3, TEXT, cid=base + 2)]),
        rect("Hint", (0, 0), (1, 0), (0, 0), (-480, 60), (200, 40), components=[text("", 30, 3, TEXT_DIM, cid=base + 3)]),
        rect("Take", (1, 0.5), (1, 0.5), (1, 0.5), (250, 120), (-24, 0), components=[
            image(ACCENT if behaviour == 1 else BUY, "Sprites/UI/Button", cid=base + 5),
            {"type": "Engine.UI.Button", "id": base + 6, "targetGraphic": base + 5},
            {"type": "UI.ShopBoostButton", "boost": boost, "icon": base + 1, "behaviour": behaviour,
             "preactivateHardPrice": price, "price": base + 4, "title": base + 2, "hint": base + 3}], children=[
            stretch("Price", (12, 12), (-12, -12), components=[text("", 40, 4, cid=base + 4)])])])


def body_shop(catalogue):
    rows = [product_row(p, 1000 + 100 * i) for i, p in enumerate(catalogue["iapInfos"])]
    rows += [boost_row(b, k, price, 5000 + 10 * i) for i, (b, k, price) in enumerate(SHOP_BOOSTS)]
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


STARTER = "com.kelvorin.mirthvale.starter_pack"
BANK = "com.kelvorin.mirthvale.bank_extension"
HARD_PACKS = ["com.kelvorin.mirthvale.gems_small", "com.kelvorin.mirthvale.gems_big"]
OFFER_TITLES = {"StarterPack": "Offer_Title_StarterPack", "RemoveAds": "Offer_Title_RemoveAds",
                "BankExtension": "Offer_Title_BankExtension"}
TRIGGER_COOLDOWN = 3600
REMINDER_INTERVAL = 3600


def offer_tile():
    return {"gameObject": rect("OfferTile", (0, 0), (0, 0), (0.5, 0.5), (280, 380), components=[
        image(PANEL_LIGHT, "Sprites/UI/Button", raycast=False),
        {"type": "Engine.UI.LayoutElement", "minWidth": 280, "preferredWidth": 280, "minHeight": 380,
         "preferredHeight": 380},
        {"type": "UI.OfferContent", "icon": 11, "bonusHint": 21, "currentState": 32}], children=[
        rect("Icon", (0.5, 1), (0.5, 1), (0.5, 1), (180, 180), (0, -24), components=[image(raycast=False, cid=11)]),
        rect("Title", (0, 1), (1, 1), (0.5, 1), (-20, 90), (0, -214), components=[text("", 36, 4, TEXT, cid=21)]),
        rect("Now", (0, 0), (1, 0), (0.5, 0), (-20, 60), (0, 12),
             components=[text("", 28, 4, TEXT_DIM, cid=31), dict(localize("Offer_CurrentState"), id=32)])])}


def offer_modal(name, product):
    """The offer dialog of one product: its picture, a tile per boost, the buy button with the price and the
    discount, and what shows once the offer cannot be bought any more."""
    base = 2000
    buy_row = product_row(product, base)
    price_button = next(c for c in buy_row["children"] if c["name"] == "Buy")
    badge = next(c for c in buy_row["children"] if c["name"] == "Discount")
    shop_button = next(c for c in price_button["components"] if c["type"] == "UI.Menu.ShopButton")
    shop_button["productStuff"] = []
    price_button.update({"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0], "sizeDelta": [520, 140],
                         "anchoredPosition": [0, 60]})
    badge.update({"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0], "sizeDelta": [360, 60],
                  "anchoredPosition": [0, 220]})
    tiles = rect("Tiles", (0.5, 1), (0.5, 1), (0.5, 1), (900, 380), (0, -420), oid=71, components=[
        {"type": "Engine.UI.HorizontalLayoutGroup", "spacing": 20, "childAlignment": 4, "childControlWidth": False,
         "childControlHeight": False, "childForceExpandWidth": False, "childForceExpandHeight": False}])
    bought = rect("Bought", (0.5, 0), (0.5, 0), (0.5, 0), (700, 140), (0, 60), oid=72, active=False,
                  components=[text("", 44, 4, GAIN), localize("Offer_Bought")])
    close = rect("Close", (1, 1), (1, 1), (1, 1), (100, 100), (-20, -20), components=[
        image(PANEL_LIGHT, "Sprites/UI/Close", cid=81),
        {"type": "Engine.UI.Button", "id": 82, "targetGraphic": 81, "onClick": call(6, "Hide")}])
    window = rect("Window", (0.5, 0.5), (0.5, 0.5), size=(960, 1300), oid=10,
                  components=[image(PANEL, "Sprites/UI/Button")],
                  children=[rect("Title", (0, 1), (1, 1), (0.5, 1), (-200, 120), (0, -40),
                                 components=[text("", 60, 4), localize(OFFER_TITLES[name])]),
                            rect("Icon", (0.5, 1), (0.5, 1), (0.5, 1), (220, 220), (0, -170),
                                 components=[image(sprite=product.get("icon"), raycast=False, cid=61)]),
                            tiles, badge, price_button, bought, close])
    dialog = {"type": "UI.Modals.SpecialOfferModal", "id": 6, "modalGroup": 4, "buyButton": base + 52}
    offer = {"type": "UI.SpecialOffer", "id": 7, "productId": product["id"], "offerTemplate": "UI/Offers/OfferTile",
             "icon": 61, "container": 71, "shopButton": base + 53, "onAvaliableObjects": [base + 50, base + 40],
             "onNotAvaliableObject": [72]}
    m = modal("SpecialOfferModal", dialog, window)
    m["gameObject"]["components"].append(offer)
    return m


def shop_modal(catalogue):
    packs = [p for p in catalogue["iapInfos"] if p["id"] in HARD_PACKS]
    rows = [product_row(p, 3000 + 100 * i) for i, p in enumerate(packs)]
    rows += [boost_row(b, k, price, 5000 + 10 * i) for i, (b, k, price) in enumerate(SHOP_BOOSTS[:1])]
    close = rect("Close", (1, 1), (1, 1), (1, 1), (100, 100), (-20, -20), components=[
        image(PANEL_LIGHT, "Sprites/UI/Close", cid=81),
        {"type": "Engine.UI.Button", "id": 82, "targetGraphic": 81, "onClick": call(6, "Hide")}])
    list_ = rect("Packs", (0.5, 1), (0.5, 1), (0.5, 1), (920, 4 + (ROW_HEIGHT + 4) * len(rows)), (0, -180),
                 components=[{"type": "Engine.UI.VerticalLayoutGroup", "spacing": 4, "childControlWidth": True,
                              "childControlHeight": True, "childForceExpandWidth": True,
                              "childForceExpandHeight": False}], children=rows)
    window = rect("Window", (0.5, 0.5), (0.5, 0.5), size=(960, 300 + (ROW_HEIGHT + 4) * len(rows)), oid=10,
                  components=[image(PANEL, "Sprites/UI/Button")],
                  children=[rect("Title", (0, 1), (1, 1), (0.5, 1), (-200, 120), (0, -40),
                                 components=[text("", 60, 4), localize("ShopModal_Title")]), list_, close])
    m = modal("ShopModal", {"type": "UI.Modals.ShopModal", "id": 6, "modalGroup": 4}, window)
    # Asked for gems while the starter bundle is on offer: it shows over the shop, once an hour.
    m["gameObject"]["components"].append({"type": "UI.ShowOfferTrigger", "trigger": 1, "productId": STARTER,
                                          "cooldown": TRIGGER_COOLDOWN})
    return m


def offers_canvas(catalogue):
    starter = next(p for p in catalogue["iapInfos"] if p["id"] == STARTER)
    top = -HEADER_HEIGHT - 20
    starter_button = rect("StarterOffer", (0, 1), (0, 1), (0, 1), (160, 160), (20, top), components=[
        {"type": "UI.GameplayOfferButton", "productId": STARTER, "icon": 9012, "button": 9013, "offerUI": 9011},
        {"type": "UI.SpecialOfferVisibility", "productId": STARTER,
         "active": [{"visibleObject": 9014, "isActive": True}], "inactive": [{"visibleObject": 9014, "isActive": False}],
         "ownedPartially": [{"visibleObject": 9014, "isActive": False}],
         "owned": [{"visibleObject": 9014, "isActive": False}]}], children=[
        stretch("Button", oid=9011, active=False, components=[
            image(ACCENT, "Sprites/UI/Circle", cid=9015),
            {"type": "Engine.UI.Button", "id": 9013, "targetGraphic": 9015}], children=[
            rect("Icon", (0.5, 0.5), (0.5, 0.5), size=(110, 110), components=[
                image(sprite=starter.get("iconThumbNail"), raycast=False, cid=9012)]),
            rect("Sale", (1, 1), (1, 1), (1, 1), (90, 50), (10, 10), oid=9014, active=False, components=[
                image(DISCOUNT, "Sprites/UI/Button", raycast=False)], children=[
                stretch("Label", components=[text("", 28, 4), localize("Offer_Sale")])])])])
    bank_button = rect("BankOffer", (0, 1), (0, 1), (0, 1), (160, 220), (20, top - 180), components=[
        {"type": "UI.SpecialOfferVisibilityQuarn", "productId": BANK, "offerBenefits": 9027,
         "active": [{"visibleObject": 9021, "isActive": True}], "inactive": [{"visibleObject": 9021, "isActive": False}],
         "ownedPartially": [{"visibleObject": 9021, "isActive": False}],
         "owned": [{"visibleObject": 9021, "isActive": False}]}], children=[
        stretch("Shown", oid=9021, active=False, components=[
            {"type": "UI.GameplayOfferButton", "productId": BANK, "icon": 9022, "button": 9023, "offerUI": 9024}],
            children=[
                rect("Button", (0, 1), (1, 1), (0.5, 1), (0, 160), (0, 0), oid=9024, components=[
                    image(PANEL_LIGHT, "Sprites/UI/Circle", cid=9025),
                    {"type": "Engine.UI.Button", "id": 9023, "targetGraphic": 9025}], children=[
                    rect("Icon", (0.5, 0.5), (0.5, 0.5), size=(110, 110), components=[image(raycast=False, cid=9022)])]),
                rect("Benefits", (0, 0), (1, 0), (0.5, 0), (40, 56), (0, 0),
                     components=[text("", 32, 4, GAIN, cid=9027)])])])
    reminders = rect("Reminders", (0, 0), (0, 0), children=[
        {"name": "StarterReminder", "components": [
            {"type": "UI.ShowOfferTrigger", "id": 9031, "trigger": 0, "productId": STARTER, "cooldown": 0},
            {"type": "UI.OfferReminder", "interval": REMINDER_INTERVAL, "reminderType": 1,
             "onRemind": call(9031, "ShowOffer")}]},
        {"name": "BankReminder", "components": [
            {"type": "UI.ShowOfferTrigger", "id": 9032, "trigger": 0, "productId": BANK, "cooldown": 0},
            {"type": "UI.OfferReminder", "interval": REMINDER_INTERVAL, "reminderType": 2,
             "onRemind": call(9032, "ShowOffer")}]}])
    return {"name": "Offers", "rect": True,
            "components": [{"type": "Engine.UI.Canvas", "sortingOrder": 5, "referenceResolution": [1080, 1920],
                            "matchWidthOrHeight": 0.5},
                           {"type": "Engine.UI.GraphicRaycaster"}],
            "children": [starter_button, bank_button, reminders]}


def merge_game_scene(path, catalogue):
    scene = json.loads(path.read_text(encoding="utf-8"))
    kept = [o for o in scene.get("objects", []) if o.get("name") != "Offers"]
    at = next((i + 1 for i, o in enumerate(kept) if o.get("name") == "UIController"), len(kept))
    scene["objects"] = kept[:at] + [offers_canvas(catalogue)] + kept[at:]
    write(path, scene, indent=4)


def main():
    here = pathlib.Path(__file__).resolve().parent
    assets = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else here.parent / "assets"
    catalogue = json.loads((assets / "Resources/Gameplay/ShopController.json").read_text(encoding="utf-8"))
    write(assets / "Resources/UI/Menu/BodyShop.json", body_shop(catalogue))
    write(assets / "Resources/UI/Offers/OfferTile.json", offer_tile())
    modals = assets / "Resources/UI/Modals"
    for product in catalogue["iapInfos"]:
        path = product.get("offerModalTemplate", "")
        if path.startswith("UI/Modals/Offers/"):
            name = path.rsplit("/", 1)[1]
            write(modals / "Offers" / (name + ".json"), offer_modal(name, product))
            if product["id"] == STARTER:
                write(modals / "SpecialOfferModal.json", offer_modal(name, product))
    write(modals / "ShopModal.json", shop_modal(catalogue))
    merge_game_scene(assets / "Scenes/Game.json", catalogue)
    print("wrote the shop's screens: the Shop tab, the offers, the shop dialog, the offers canvas")


if __name__ == "__main__":
    main()
