#!/usr/bin/env python3
"""Writes the boost dialogs: the plain boost dialog and its per-type variants, the upgrade dialog, the randomized
soft-money dialog, the wheel of fortune and the purchase result dialog.

    tools/gen_boost_modals.py [ASSETS_DIR]      (default: the assets/ folder beside tools/)

Writes under Resources/UI/Modals/:
  BoostModal.json                      any boost without a dialog of its own
  Boost{Type}Modal.json                the variants: their own hard price, or no hard option (hard money)
  BoostUpgradeModal.json               upgrade levels, never for hard money
  BoostMoneySoftRandomizedModal.json   the lucky coins, with the offer's live picture and a claim that can decline
  BoostRouletteModal.json              the wheel of fortune with one prize widget and the daily token's timer
  InappBoostPurchaseResultModal.json   one boost a purchase brought
The layout is for a 1080 x 1920 reference screen. The output depends only on the constants below.
"""
import pathlib
import sys

from gen_rewards import ADVERT, HARD, ads_button, button, modal, pledge_icon
from gen_screen import ACCENT, BUY, GAIN, PANEL, PANEL_LIGHT, TEXT_DIM, image, localize, rect, stretch, text, write

# Hard-money prices of the plain dialog and of the variants; None leaves the hard option out.
DEFAULT_PRICE = 10
VARIANTS = {"IncomeRate": 15, "OfflineIncome": 20, "RemoveAds": 40, "MoneyHard": None}
UPGRADE_PRICE = 0  # never offered


def way(name, colour, button_id, children):
    return button(name, colour, (0, 0), (280, 160), button_id, children)


def caption(key):
    return stretch("Caption", (10, 10), (-10, -10), components=[text("", 40, 4), localize(key)])


def free_way():
    # The count of the player's tokens of the boost's type; the dialog shows it while there are any.
    tokens = rect("Tokens", (1, 1), (1, 1), (0.5, 0.5), (100, 70), (-20, -20), active=False,
                  components=[text("", 44, 4, ACCENT, cid=48)])
    return way("Free", BUY, 41, [caption("BoostModal_Free"), tokens])


def ads_way():
    title = stretch("Caption", (70, 10), (-10, -10), components=[text("", 40, 4), localize("Button_Ads", cid=46)])
    return ads_button(way("Ads", ADVERT, 42, [pledge_icon((50, 50), (14, 0), 45), title]), 40, 45, 46, 49)


# The advert challenge above the ways, beside the advert way: five videos, wherever they were watched, for ten
# hard money. Its claim is recoloured while it cannot be used (UI.ButtonStateDisabled on its "Face").
CHALLENGE = {"adsForClaimCount": 5, "rewardAmount": 10}
CLAIM_SIDE, CLAIM_FACE = "#2E7A39FF", BUY
CLAIM_DISABLED = {"colorFace": "#5A6478FF", "colorSide": "#3A4252FF", "colorText": "#AAB2C2FF",
                  "colorImage": "#FFFFFF80"}


def challenge():
    claim = rect("Claim", (1, 0.5), (1, 0.5), (1, 0.5), (250, 110), (-20, 0),
                 components=[image(CLAIM_SIDE, "Sprites/UI/Button"),
                             {"type": "Engine.Animator", "states": ["Normal", "Highlighted", "Pressed", "Disabled"]},
                             dict({"type": "UI.ButtonStateDisabled"}, disabled=CLAIM_DISABLED),
                             {"type": "Engine.UI.Button", "id": 90, "transition": 3}],
                 children=[stretch("Face", (0, 8), (0, 0), components=[image(CLAIM_FACE, "Sprites/UI/Button", raycast=False)],
                                   children=[stretch("Label", (10, 8), (-10, -8),
                                                     components=[text("", 38, 4), localize("Button_Claim")])])])
    bar = rect("Progress", (0, 0), (0, 0), (0, 0), (420, 30), (24, 24),
               components=[image(PANEL_LIGHT, raycast=False),
                           {"type": "Engine.UI.Slider", "id": 91, "interactable": False, "wholeNumbers": True,
                            "fillRect": 92}],
               children=[stretch("Fill", oid=92, components=[image(ADVERT, raycast=False)])])
    reward = rect("Reward", (0, 0), (0, 0), (0, 0), (140, 60), (470, 10), children=[
        rect("Icon", (0, 0.5), (0, 0.5), (0, 0.5), (50, 50), (0, 0),
             components=[image(sprite="Sprites/Money/Hard", raycast=False)]),
        rect("Value", (0, 0), (1, 1), (0, 0.5), (-60, 0), (60, 0), components=[text("", 44, 3, ACCENT, cid=93)])])
    title = rect("Title", (0, 1), (0, 1), (0, 1), (560, 60), (24, -14),
                 components=[text("", 38, 3), localize("AdsChallenge_Title")])
    fields = dict({"type": "UI.AdsChallengePanel", "claim": 90, "progressBar": 91, "rewardLabel": 93,
                   "adsSourceButton": 40}, **CHALLENGE)
    return rect("AdsChallenge", (0.5, 0), (0.5, 0), (0.5, 0), (880, 160), (0, 410),
                components=[image(PANEL_LIGHT, "Sprites/UI/Button", raycast=False), fields],
                children=[title, bar, reward, claim])


def hard_way():
    price = rect("Price", (0, 0), (1, 1), (0.5, 0.5), (0, 0), children=[
        rect("Icon", (0.5, 0.5), (0.5, 0.5), (1, 0.5), (56, 56), (-6, 0),
             components=[image(sprite="Sprites/Money/Hard", raycast=False)]),
        rect("Value", (0.5, 0.5), (0.5, 0.5), (0, 0.5), (140, 60), (6, 0), components=[text("", 44, 3, cid=47)])])
    return way("Hard", HARD, 43, [price])


def claim(tappable_label=False):
    label = text("", 44, 4)
    # A claim that can turn into a bare discard text keeps its label tappable once the button's picture is off.
    label["raycastTarget"] = tappable_label
    return button("Claim", BUY, (0, 50), (520, 130), 61, [
        stretch("Label", (12, 12), (-12, -12), components=[label, localize("Button_Claim")])])


def boost_window(ways, extra=(), height=1150, tappable_claim=False, wheel=False):
    title = rect("Title", (0, 1), (1, 1), (0.5, 1), (-80, 120), (0, -40), components=[text("", 60, 4, cid=21)])
    if wheel:
        # The wheel takes the icon's place; its body goes below it.
        texts = [rect("Body", (0.5, 1), (0.5, 1), (0.5, 1), (820, 110), (0, -910), components=[text("", 44, 4, cid=23)])]
    else:
        texts = [rect("Icon", (0.5, 1), (0.5, 1), (0.5, 1), (300, 300), (0, -180),
                      components=[image(raycast=False, cid=22)]),
                 rect("Body", (0.5, 1), (0.5, 1), (0.5, 1), (820, 120), (0, -500), components=[text("", 48, 4, cid=23)]),
                 rect("Hint", (0.5, 1), (0.5, 1), (0.5, 1), (820, 80), (0, -630),
                      components=[text("", 34, 4, TEXT_DIM, cid=24)])]
    # The ways on offer stand side by side, centred, whichever of them show.
    row = rect("Ways", (0.5, 0), (0.5, 0), (0.5, 0), (920, 160), (0, 220),
               components=[{"type": "Engine.UI.HorizontalLayoutGroup", "spacing": 30, "childAlignment": 4,
                            "childControlWidth": False, "childControlHeight": False,
                            "childForceExpandWidth": False, "childForceExpandHeight": False}],
               children=ways)
    return rect("Window", (0.5, 0.5), (0.5, 0.5), size=(960, height), oid=10,
                components=[image(PANEL, "Sprites/UI/Button")],
                children=[title] + texts + list(extra) + [row, claim(tappable_claim)])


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
    return modal(name, boost_fields("BoostModal", price or 0, hard), boost_window(ways, [challenge()], height=1330))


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


def roulette():
    # One prize widget, the size of the wheel and turned about its centre, with its icon and text at the rim;
    # the dialog clones it for the other prizes.
    prize = stretch("Prize", components=[{"type": "UI.Modals.RoulettePrize", "icon": 72, "text": 73}], children=[
        rect("Icon", (0.5, 1), (0.5, 1), (0.5, 1), (120, 120), (0, -30), components=[image(raycast=False, cid=72)]),
        rect("Text", (0.5, 1), (0.5, 1), (0.5, 1), (300, 60), (0, -150), components=[text("", 36, 4, cid=73)])])
    wheel = rect("Wheel", (0.5, 1), (0.5, 1), (0.5, 0.5), (720, 720), (0, -520), oid=70,
                 components=[image(PANEL_LIGHT, "Sprites/Boosts/Roulette", raycast=False)],
                 children=[stretch("Prizes", oid=71, children=[prize])])
    pointer = rect("Pointer", (0.5, 1), (0.5, 1), (0.5, 1), (60, 80), (0, -140),
                   components=[image(ACCENT, raycast=False)])
    timer = rect("DailyToken", (0.5, 0), (0.5, 0), (0.5, 0), (700, 60), (0, 400), oid=80,
                 components=[{"type": "Common.Timer", "id": 81, "timerUI": 80, "timerLabel": 82}],
                 children=[rect("Label", (0, 0), (1, 1), (0.5, 0.5), (0, 0), components=[
                     text("", 36, 4, TEXT_DIM, cid=82)])])
    fields = boost_fields("BoostRouletteModal", DEFAULT_PRICE, dailyTokenTimer=81, prizesPlace=71, prizesCount=6,
                          wheel=70, wheelCenterAngle=0, spinLoopsCount=10, spinBackAngle=15,
                          spinBackDuration=0.5, spinDuration=3)
    del fields["icon"], fields["hint"]
    return modal("BoostRouletteModal", fields,
                 boost_window([free_way(), ads_way(), hard_way()], [wheel, pointer, timer], height=1500, wheel=True))


def purchase_result():
    body = rect("Body", (0.5, 1), (0.5, 1), (0.5, 1), (820, 120), (0, -520), children=[
        rect("Plus", (0, 0.5), (0, 0.5), (0, 0.5), (70, 110), (60, 0), oid=31, active=False,
             components=[text("+", 80, 4, GAIN, best_fit=False)]),
        rect("Icon", (0, 0.5), (0, 0.5), (0, 0.5), (90, 90), (140, 0), oid=32, active=False,
             components=[image(raycast=False, cid=33)]),
        rect("Value", (0, 0), (1, 1), (0, 0.5), (-260, 0), (250, 0), components=[text("", 56, 3, cid=34)])])
    window = rect("Window", (0.5, 0.5), (0.5, 0.5), size=(960, 1100), oid=10,
                  components=[image(PANEL, "Sprites/UI/Button")],
                  children=[
                      rect("Title", (0, 1), (1, 1), (0.5, 1), (-80, 120), (0, -40), components=[text("", 60, 4, cid=21)]),
                      rect("Icon", (0.5, 1), (0.5, 1), (0.5, 1), (300, 300), (0, -180),
                           components=[image(raycast=False, cid=22)]),
                      body,
                      rect("Hint", (0.5, 1), (0.5, 1), (0.5, 1), (820, 100), (0, -670),
                           components=[text("", 34, 4, TEXT_DIM, cid=24)]),
                      claim()])
    fields = {"type": "UI.Modals.InappBoostPurchaseResultModal", "id": 6, "modalGroup": 4, "icon": 22, "title": 21,
              "hint": 24, "bodyPlus": 31, "bodyIcon": 33, "body": 34, "claimButton": 61}
    return modal("InappBoostPurchaseResultModal", fields, window)


def main():
    here = pathlib.Path(__file__).resolve().parent
    assets = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else here.parent / "assets"
    modals = assets / "Resources/UI/Modals"
    write(modals / "BoostModal.json", plain("BoostModal", DEFAULT_PRICE))
    for kind, price in VARIANTS.items():
        write(modals / ("Boost" + kind + "Modal.json"), plain("Boost" + kind + "Modal", price))
    write(modals / "BoostUpgradeModal.json", upgrade())
    write(modals / "BoostMoneySoftRandomizedModal.json", randomized())
    write(modals / "BoostRouletteModal.json", roulette())
    write(modals / "InappBoostPurchaseResultModal.json", purchase_result())
    print("wrote the boost dialogs")


if __name__ == "__main__":
    main()
