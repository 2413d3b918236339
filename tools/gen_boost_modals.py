#!/usr/bin/env python3
"""Writes the boost dialogs: the plain boost dialog and its per-type variants, the upgrade dialog, the randomized
soft-money dialog, the wheel of fortune and the purchase result dialog.

    tools/gen_boost_modals.py [ASSETS_DIR]      (default: the assets/ folder beside tools/)

Writes under Resources/UI/Modals/:
  BoostModal.json                      any boost without a dialog of its own
  Boost{Type}Modal.json                the variants: their own hard price, or no hard option (hard money)
  BoostUpgradeModal.json               upgrade levels, never for hard money
  BoostMoneySoftRandomizedModal.json   the lucky coins, with the offer's live picture and a claim that can decline
The layout is for a 1080 x 1920 reference screen. The output depends only on the constants below.
"""
import pathlib
import sys

from gen_rewards import ADVERT, HARD, button, modal
from gen_screen import ACCENT, BUY, PANEL, TEXT_DIM, image, localize, rect, stretch, text, write

# Hard-money prices of the plain dialog and of the variants; None leaves the hard option out.
DEFAULT_PRICE = 10
VARIANTS = {"IncomeRate": 15, "OfflineIncome": 20, "RemoveAds": 40, "MoneyHard": None}
UPGRADE_PRICE = 0  # never offered


def way(name, colour, x, button_id, children):
    return button(name, colour, (x, 220), (280, 160), button_id, children)


def caption(key):
    return stretch("Caption", (10, 10), (-10, -10), components=[text("", 40, 4), localize(key)])


def free_way():
    # The count of the player's tokens of the boost's type; the dialog shows it while there are any.
    tokens = rect("Tokens", (1, 1), (1, 1), (0.5, 0.5), (100, 70), (-20, -20), active=False,
                  components=[text("", 44, 4, ACCENT, cid=48)])
    return way("Free", BUY, -300, 41, [caption("BoostModal_Free"), tokens])


def ads_way():
    return way("Ads", ADVERT, 0, 42, [caption("BoostModal_Ads")])


def hard_way():
    price = rect("Price", (0, 0), (1, 1), (0.5, 0.5), (0, 0), children=[
        rect("Icon", (0.5, 0.5), (0.5, 0.5), (1, 0.5), (56, 56), (-6, 0),
             components=[image(sprite="Sprites/Money/Hard", raycast=False)]),
        rect("Value", (0.5, 0.5), (0.5, 0.5), (0, 0.5), (140, 60), (6, 0), components=[text("", 44, 3, cid=47)])])
    return way("Hard", HARD, 300, 43, [price])


def claim(tappable_label=False):
    label = text("", 44, 4)
    # A claim that can turn into a bare discard text keeps its label tappable once the button's picture is off.
    label["raycastTarget"] = tappable_label
    return button("Claim", BUY, (0, 50), (520, 130), 61, [
        stretch("Label", (12, 12), (-12, -12), components=[label, localize("Button_Claim")])])


def boost_window(ways, extra=(), height=1150, tappable_claim=False):
    return rect("Window", (0.5, 0.5), (0.5, 0.5), size=(960, height), oid=10,
                components=[image(PANEL, "Sprites/UI/Button")],
                children=[
                    rect("Title", (0, 1), (1, 1), (0.5, 1), (-80, 120), (0, -40), components=[text("", 60, 4, cid=21)]),
                    rect("Icon", (0.5, 1), (0.5, 1), (0.5, 1), (300, 300), (0, -180),
                         components=[image(raycast=False, cid=22)]),
                    rect("Body", (0.5, 1), (0.5, 1), (0.5, 1), (820, 120), (0, -500), components=[text("", 48, 4, cid=23)]),
                    rect("Hint", (0.5, 1), (0.5, 1), (0.5, 1), (820, 80), (0, -630),
                         components=[text("", 34, 4, TEXT_DIM, cid=24)])] + list(extra) + ways + [claim(tappable_claim)])


def boost_fields(kind, price, hard=True, **extra):
    fields = {"type": "UI.Modals." + kind, "id": 6, "modalGroup": 4, "activationUI": [],
              "activateForFree": 41, "activateForAds": 42, "activateForHardPriceAmount": price,
              "tokensCountLabel": 48, "claim": 61, "icon": 22, "title": 21, "body": 23, "hint": 24}
    if hard:
        fields.update({"activateForHard": 43, "activateForHardPrice": 47})
    fields.update(extra)
    return fields


def plain(name, price):
    hard = price is not None
    ways = [free_way(), ads_way()] + ([hard_way()] if hard else [])
    return modal(name, boost_fields("BoostModal", price or 0, hard), boost_window(ways))


def upgrade():
    return modal("BoostUpgradeModal", boost_fields("BoostUpgradeModal", UPGRADE_PRICE, hard=False),
                 boost_window([free_way(), ads_way()]))


def randomized():
    # The live picture of the scene's offer, over the icon; hidden while there is nothing to show.
    preview = rect("Preview", (0.5, 1), (0.5, 1), (0.5, 1), (420, 300), (0, -180), active=False,
                   components=[{"type": "Engine.UI.RawImage", "id": 25, "raycastTarget": False}])
    fields = boost_fields("BoostMoneySoftRandomizedModal", DEFAULT_PRICE, boostRepresentationImage=25,
                          discardCulldownRatio=0.5)
    return modal("BoostMoneySoftRandomizedModal", fields,
                 boost_window([free_way(), ads_way(), hard_way()], [preview], tappable_claim=True))


def main():
    here = pathlib.Path(__file__).resolve().parent
    assets = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else here.parent / "assets"
    modals = assets / "Resources/UI/Modals"
    write(modals / "BoostModal.json", plain("BoostModal", DEFAULT_PRICE))
    for kind, price in VARIANTS.items():
        write(modals / ("Boost" + kind + "Modal.json"), plain("Boost" + kind + "Modal", price))
    write(modals / "BoostUpgradeModal.json", upgrade())
    write(modals / "BoostMoneySoftRandomizedModal.json", randomized())
    print("wrote the boost dialogs")


if __name__ == "__main__":
    main()
