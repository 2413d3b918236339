#!/usr/bin/env python3
"""Writes the reward flight and the reward dialogs: the game scene's level controller and swarm, and the templates
of the level-up, new-building, offline-income and quest reward dialogs. (The touch surface is the game screen's
split screen, written by gen_screen.py.)

    tools/gen_rewards.py [ASSETS_DIR]      (default: the assets/ folder beside tools/)

Writes:
  Scenes/Game.json                                adds or replaces the objects LevelController and Swarm, before
                                                  the view's services (or at the end); every other object of the
                                                  scene is kept as it is
  Resources/UI/Modals/BonusLevelUpModal.json      the level-up bonus
  Resources/UI/Modals/BonusNewBuildingModal.json  a new building's start bonus, with its picture
  Resources/UI/Modals/BonusOfflineIncomeModal.json the offline income with the time away against the bank's
  Resources/UI/Modals/QuestRewardModal.json       a complete quest's reward
The layout is for a 1080 x 1920 reference screen. The output depends only on the constants below.
"""
import json
import pathlib
import sys

from gen_screen import ACCENT, BUY, GAIN, PANEL, PANEL_LIGHT, TEXT, TEXT_DIM, image, localize, rect, stretch, text, write

# Level progress: about five minutes for the first level, two more per level of a combo, at most half an hour;
# five hundred taps or five videos make a level on their own.
LEVEL = {"progressForTap": 0.002, "progressForRewardedVideo": 0.2, "restartUpdateLevelTime": 3600,
         "startProgressTimeRequired": 300, "deltaProgressTimeRequired": 120, "maxProgressTimeRequired": 1800,
         "cpsTimeRewarded": 120, "adsMultiplier": 2}

SCENE_OBJECTS = ["LevelController", "Swarm"]
BEFORE = "GameplayCamera"
ADVERT = "#4C7BD9FF"
HARD = "#9B59D0FF"


def canvas(order, raycaster=True):
    c = [{"type": "Engine.UI.Canvas", "sortingOrder": order, "referenceResolution": [1080, 1920],
          "matchWidthOrHeight": 0.5}]
    if raycaster:
        c.append({"type": "Engine.UI.GraphicRaycaster"})
    return c


def level_controller():
    return {"name": "LevelController", "components": [dict({"type": "Gameplay.LevelController"}, **LEVEL)]}


def swarm():
    def icon(name, sprite, oid):
        return rect(name, (0, 0), (0, 0), (0.5, 0.5), (72, 72), oid=oid, active=False,
                    components=[image(sprite=sprite, raycast=False)])
    label = rect("Label", (0, 0), (0, 0), (0.5, 0.5), (600, 120), oid=8105, active=False,
                 components=[text("", 35, 4, TEXT, cid=8106, best_fit=False)])
    gradient = {"colorKeys": [{"color": [1, 1, 1, 1], "time": 0}, {"color": [1, 0.8, 0.2, 1], "time": 1}],
                "alphaKeys": [{"alpha": 1, "time": 0}, {"alpha": 1, "time": 1}]}
    return {"name": "Swarm", "rect": True,
            "components": canvas(950, raycaster=False) + [
                {"type": "Gameplay.Swarm", "gravity": 250, "swarmSmallCountMax": 25, "swarmBigCountMax": 250,
                 "maxVelocity": 1750,
                 "swarms": [{"name": "Soft", "prefab": 8101, "randomness": 1},
                            {"name": "Hard", "prefab": 8102, "randomness": 1},
                            {"name": "Star", "prefab": 8103, "randomness": 1}],
                 "labels": {"prefab": 8106, "initialVelocity": [0, 220], "fontSize": 35, "duration": 1,
                            "colorEpicness": gradient}}],
            "children": [icon("SoftIcon", "Sprites/Money/Soft", 8101), icon("HardIcon", "Sprites/Money/Hard", 8102),
                         icon("StarIcon", "Sprites/UI/Star", 8103), label]}


# --- Dialogs

def button(name, colour, position, size, button_id, children):
    graphic = button_id + 1000
    return rect(name, (0.5, 0), (0.5, 0), (0.5, 0), size, position,
                components=[image(colour, "Sprites/UI/Button", cid=graphic),
                            {"type": "Engine.UI.Button", "id": button_id, "targetGraphic": graphic}],
                children=children)


# --- Advert buttons (UI.AdsButton): the pledge's icon and title, and a shade while the button waits for a video

def ads_button(b, button_cid, icon_id, title_id, shade_id):
    """Makes a button an advert button: an animator whose "Suspended" shows the waiting shade on top."""
    b["components"] += [{"type": "Engine.Animator", "boolShows": [{"parameter": "Suspended", "target": shade_id}]},
                        {"type": "UI.AdsButton", "id": button_cid, "pledgeIcon": icon_id, "pledgeTitle": title_id}]
    b["children"].append(stretch("Waiting", oid=shade_id, active=False, components=[image("#00000073", raycast=False)]))
    return b


def pledge_icon(size, position, cid):
    return rect("Pledge", (0, 0.5), (0, 0.5), (0, 0.5), size, position,
                components=[image(sprite="Sprites/UI/Ads", raycast=False, cid=cid)])


def multiplier_button(name, colour, x, button_id, caption_id, amount_id, extra=()):
    return button(name, colour, (x, 220), (400, 200), button_id, [
        rect("Caption", (0, 1), (1, 1), (0.5, 1), (-20, 70), (0, -14), components=[text("", 40, 4, cid=caption_id)]),
        rect("Amount", (0, 0), (1, 0), (0.5, 0), (-20, 60), (0, 60 if extra else 30),
             components=[text("", 36, 4, GAIN, cid=amount_id)])] + list(extra))


def window(title_key, children, height=1100):
    return rect("Window", (0.5, 0.5), (0.5, 0.5), size=(960, height), oid=10,
                components=[image(PANEL, "Sprites/UI/Button")],
                children=[rect("Title", (0, 1), (1, 1), (0.5, 1), (-80, 120), (0, -40),
                               components=[text("", 60, 4), localize(title_key)])] + children)


def amount_row(y):
    return rect("Bonus", (0.5, 1), (0.5, 1), (0.5, 1), (700, 140), (0, y), children=[
        rect("Icon", (0, 0.5), (0, 0.5), (0, 0.5), (120, 120), (40, 0),
             components=[image(sprite="Sprites/Money/Soft", raycast=False)]),
        rect("Value", (0, 0), (1, 1), (0, 0.5), (-180, 0), (180, 0), components=[text("", 80, 3, ACCENT, cid=31)])])


def close_button(key="Button_Claim"):
    return button("Close", BUY, (0, 50), (520, 130), 61, [
        stretch("Label", (12, 12), (-12, -12), components=[text("", 44, 4), localize(key)])])


def bonus_multipliers():
    price = rect("Price", (0, 0), (1, 0), (0.5, 0), (-20, 44), (0, 12), children=[
        rect("Icon", (0.5, 0.5), (0.5, 0.5), (1, 0.5), (40, 40), (-8, 0),
             components=[image(sprite="Sprites/Money/Hard", raycast=False)]),
        rect("Value", (0.5, 0.5), (0.5, 0.5), (0, 0.5), (140, 44), (0, 0), components=[text("", 34, 3, cid=57)])])
    # The advert's pledge where the hard option shows its price: its icon and "Button_Ads" (or the free ones).
    pledge = rect("Pledge", (0, 0), (1, 0), (0.5, 0), (-20, 44), (0, 12), children=[
        rect("Icon", (0.5, 0.5), (0.5, 0.5), (1, 0.5), (40, 40), (-8, 0),
             components=[image(sprite="Sprites/UI/Ads", raycast=False, cid=46)]),
        rect("Title", (0.5, 0.5), (0.5, 0.5), (0, 0.5), (160, 44), (0, 0),
             components=[text("", 34, 3), localize("Button_Ads", cid=48)])])
    ads = ads_button(multiplier_button("Ads", ADVERT, -220, 41, 43, 45, [pledge]), 40, 46, 48, 49)
    return [ads, multiplier_button("Hard", HARD, 220, 51, 53, 55, [price])]


def bonus_fields(kind, **extra):
    fields = {"type": "UI.Modals." + kind, "id": 6, "modalGroup": 4,
              "adsButton": 41, "adsMultiplierText": 43, "adsMultiplier": 2, "adsBonusAmount": 45,
              "hardButton": 51, "hardMultiplierText": 53, "hardMultiplier": 5, "hardBonusAmount": 55,
              "hardPrice": 57, "bonusAmountText": 31, "closeButton": 61}
    fields.update(extra)
    return fields


def modal(name, dialog, window_object):
    return {"gameObject": {
        "name": name, "rect": True,
        "components": [
            {"type": "Engine.UI.Canvas", "id": 2, "sortingOrder": 1000, "referenceResolution": [1080, 1920],
             "matchWidthOrHeight": 0.5},
            {"type": "Engine.UI.GraphicRaycaster", "id": 3},
            {"type": "Engine.UI.CanvasGroup", "id": 4},
            {"type": "Engine.Animation", "id": 5, "playAutomatically": False,
             "clips": ["UI/Clips/ModalShow", "UI/Clips/ModalHide"]},
            dialog],
        "children": [stretch("Shade", components=[image("#00000099")]), window_object]}}


def level_up():
    return modal("BonusLevelUpModal", bonus_fields("BonusLevelUpModal"),
                 window("BonusLevelUpModal_Title", [amount_row(-200)] + bonus_multipliers() + [close_button()],
                        900))


def new_building():
    picture = rect("Building", (0.5, 1), (0.5, 1), (0.5, 1), (360, 360), (0, -170),
                   components=[image(raycast=False, cid=91)])
    return modal("BonusNewBuildingModal", bonus_fields("BonusNewBuildingModal", buildingIcon=91),
                 window("BonusNewBuildingModal_Title", [picture, amount_row(-540)] + bonus_multipliers() +
                        [close_button()], 1260))


def offline_income():
    times = rect("Time", (0.5, 1), (0.5, 1), (0.5, 1), (800, 120), (0, -330), children=[
        rect("Away", (0, 1), (0.5, 1), (0, 1), (0, 60), (0, 0), components=[text("", 40, 3, cid=71)]),
        rect("Full", (0.5, 1), (1, 1), (1, 1), (0, 60), (0, 0), components=[text("", 40, 5, TEXT_DIM, cid=72)]),
        rect("Bar", (0, 0), (1, 0), (0.5, 0), (0, 32), (0, 0),
             components=[image(PANEL_LIGHT, raycast=False),
                         {"type": "Engine.UI.Slider", "id": 73, "interactable": False, "fillRect": 74}],
             children=[stretch("Fill", oid=74, components=[image(ACCENT, raycast=False)])])])
    online = rect("Online", (0.5, 1), (0.5, 1), (0.5, 1), (900, 560), (0, -460), oid=80,
                  children=[amount_row(0)] + [dict(b, anchoredPosition=[b["anchoredPosition"][0], 0])
                                              for b in bonus_multipliers()])
    offline = rect("Offline", (0.5, 1), (0.5, 1), (0.5, 1), (860, 300), (0, -500), oid=81, active=False,
                   components=[text("", 44, 4, TEXT_DIM), localize("BonusOfflineIncomeModal_Offline")])
    hint = rect("Hint", (0.5, 0), (0.5, 0), (0.5, 0), (800, 50), (0, 190),
                components=[text("", 32, 4, TEXT_DIM), localize("Button_Claim_Hint", cid=82)])
    fields = bonus_fields("BonusOfflineIncomeModal", timeCur=71, timeMax=72, timeProgress=73,
                          onlineOnlyItems=[80], offlineOnlyItems=[81], closeHintLocalizeText=82)
    return modal("BonusOfflineIncomeModal", fields,
                 window("BonusOfflineIncomeModal_Title", [times, online, offline, hint, close_button()], 1300))


def quest_reward():
    reward = rect("Reward", (0.5, 1), (0.5, 1), (0.5, 1), (600, 140), (0, -420), children=[
        rect("Plus", (0, 0.5), (0, 0.5), (0, 0.5), (80, 120), (40, 0), oid=21,
             components=[text("+", 90, 4, GAIN, best_fit=False)]),
        rect("Icon", (0, 0.5), (0, 0.5), (0, 0.5), (120, 120), (130, 0), components=[image(raycast=False, cid=22)]),
        rect("Value", (0, 0), (1, 1), (0, 0.5), (-270, 0), (270, 0), components=[text("", 80, 3, ACCENT, cid=23)])])
    description = rect("Description", (0.5, 1), (0.5, 1), (0.5, 1), (820, 200), (0, -190),
                       components=[text("", 44, 4), localize(cid=24)])
    dialog = {"type": "UI.Modals.QuestRewardModal", "id": 6, "modalGroup": 4, "plusSymbol": 21, "rewardIcon": 22,
              "amountReward": 23, "questDecription": 24, "claim": 61}
    return modal("QuestRewardModal", dialog,
                 window("QuestRewardModal_Title", [description, reward, close_button()], 820))


def merge_game_scene(path):
    scene = json.loads(path.read_text(encoding="utf-8"))
    kept = [o for o in scene.get("objects", []) if o.get("name") not in SCENE_OBJECTS]
    # Before the view's services, which their own tool keeps at the end of the scene.
    at = next((i for i, o in enumerate(kept) if o.get("name") == BEFORE), len(kept))
    scene["objects"] = kept[:at] + [level_controller(), swarm()] + kept[at:]
    write(path, scene, indent=4)


def main():
    here = pathlib.Path(__file__).resolve().parent
    assets = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else here.parent / "assets"
    merge_game_scene(assets / "Scenes/Game.json")
    modals = assets / "Resources/UI/Modals"
    write(modals / "BonusLevelUpModal.json", level_up())
    write(modals / "BonusNewBuildingModal.json", new_building())
    write(modals / "BonusOfflineIncomeModal.json", offline_income())
    write(modals / "QuestRewardModal.json", quest_reward())
    print("wrote the swarm, the level controller and the reward dialogs")


if __name__ == "__main__":
    main()
