#!/usr/bin/env python3
"""Writes the view's content: the camera and the scene services of the game scene, the completion show, the
step effect and the sky material.

    tools/gen_view.py [ASSETS_DIR]      (default: the assets/ folder beside tools/)

Writes:
  Scenes/Game.json                                 replaces the objects GameplayCamera (the pivot with its
                                                   child camera), ObscureController, EnvironmentController
                                                   and FXManager where they are, or adds them at the end;
                                                   every other object of the scene is kept as it is
  Resources/Gameplay/BuildingFinalization.json     the completion show's template, playing its clip
  Resources/Gameplay/Clips/FinalizationShow.json   the show's two camera curves
  Resources/Gameplay/Effects/StepDust.json         the step effect: one burst of dust where a brick lands
  Resources/Gameplay/Materials/Sky.json            the sky material the environment colours
  Resources/Gameplay/DailyBoostToken.json          the daily token's service: a roulette token each day
  Resources/Gameplay/BoostDecorations.json         the boost objects' owner with its scene offers
  Resources/Gameplay/Boosts/OfferView.json         a boost offer floating beside the tower
  Resources/Gameplay/Boosts/TokenView.json         the daily token circling the tower
  Resources/Gameplay/Materials/BoostOffer.json     the offers' and the token's colours
  Resources/Gameplay/Materials/BoostToken.json
The output depends only on the constants below, so running the tool twice gives the same files.
"""
import json
import pathlib
import sys

# The camera looks down at the pivot from this pitch; the clip planes set the focus distance (their mean),
# and the far plane is recomputed from the tower as buildings load.
CAMERA_PITCH = 24.0
CAMERA_NEAR = 1.0
CAMERA_FAR = 120.0
CAMERA_FOV = 40.0

DEFAULT_GROUND = "#D9C7A8FF"
DEFAULT_SKY = "#9CC9E8FF"

# The step effect: a burst that is over after DUST_LIFETIME; at most one starts every 0.1 s.
DUST_LIFETIME = 0.6
DUST_COUNT = 12

SHOW_LENGTH = 6.0

# The daily token is a roulette token (the wheel's dialog collects it too); the scene offers are the boosts
# whose advert cooldown the player waits for.
DAILY_TOKEN_TYPE = 2  # Roulette
SCENE_OFFERS = [("Data/Boosts/IncomeRateDouble", 2), ("Data/Boosts/MoneySoftRandomized", 2)]
OFFER_COLOR = "#F2B33DFF"
TOKEN_COLOR = "#9B59D0FF"

ORDERED_SERVICES = ["GameplayCamera", "ObscureController", "EnvironmentController", "FXManager"]


def key(time, value, tangent=0.0):
    return {"time": time, "value": value, "inTangent": tangent, "outTangent": tangent}


def scene_objects():
    camera = {
        "name": "GameplayCamera", "id": 9001,
        "components": [{
            "type": "Gameplay.GameplayCamera", "id": 9002, "camera": 9004,
            "verticalRange": [-1, 1], "maxVerticalSpeed": 150, "sizeRange": [1, 10],
            "stationaryRotationSpeed": 6, "movementSpeedUpDampTime": 2, "movementSpeedDownDampTime": 1,
            "viewportCenter": [0.5, 0.5], "followBuildingProgress": True}],
        "children": [{
            "name": "Camera", "id": 9003, "rotation": [CAMERA_PITCH, 0, 0],
            "components": [{
                "type": "Engine.Camera", "id": 9004, "mainCamera": True, "orthographic": False,
                "fieldOfView": CAMERA_FOV, "nearClipPlane": CAMERA_NEAR, "farClipPlane": CAMERA_FAR,
                "orthographicSize": 9, "backgroundColor": DEFAULT_SKY}],
        }],
    }
    obscure = {"name": "ObscureController", "components": [{"type": "Gameplay.ObscureController"}]}
    environment = {
        "name": "EnvironmentController",
        "components": [{
            "type": "Gameplay.EnvironmentController",
            "defaultEnvironment": {"GroundColor": DEFAULT_GROUND, "SkyColor": DEFAULT_SKY},
            "skyboxMaterial": "Gameplay/Materials/Sky", "transitionDuration": 0.25}],
    }
    fx = {
        "name": "FXManager", "id": 9101,
        "components": [{
            "type": "Gameplay.FXManager",
            "particlesPool": [{"name": "StepDust", "template": "Gameplay/Effects/StepDust", "parent": 9101,
                               "spawnLocalScale": [1, 1, 1]}],
            "allowedHoldingDeltaTime": 0.2, "spawnStepParticleCooldown": 0.1}],
    }
    return [camera, obscure, environment, fx]


def show_template():
    return {"gameObject": {
        "name": "BuildingFinalization", "id": 1,
        "components": [
            {"type": "Gameplay.BuildingFinalization", "id": 2},
            {"type": "Engine.Animation", "id": 3, "clip": "Gameplay/Clips/FinalizationShow",
             "playAutomatically": True},
        ]}}


def show_clip():
    # Up from near the foot to a fifth of the building above its top, then back down to look at the
    # whole of it; a turn round it that eases in and out.
    return {
        "type": "Engine.AnimationClip", "length": SHOW_LENGTH, "wrapMode": 1,
        "curves": [
            {"path": "", "type": "Gameplay.BuildingFinalization", "property": "cameraAltitudeNormalized",
             "curve": {"keys": [key(0, 0.1), key(3, 1.2), key(SHOW_LENGTH, 0.75)]}},
            {"path": "", "type": "Gameplay.BuildingFinalization", "property": "cameraRotationSpeed",
             "curve": {"keys": [key(0, 0), key(0.8, 72), key(SHOW_LENGTH - 1, 72), key(SHOW_LENGTH, 0)]}},
        ],
    }


def dust_effect():
    return {"gameObject": {
        "name": "StepDust", "id": 1,
        "components": [
            {"type": "Engine.ParticleSystem", "id": 2,
             "main": {"duration": 0.3, "loop": False, "startLifetime": {"constant": DUST_LIFETIME},
                      "startSpeed": {"constant": 3}, "startSize": {"constant": 0.3}, "gravityModifier": 0.5,
                      "simulationSpace": 1, "playOnAwake": False, "maxParticles": DUST_COUNT * 2},
             "emission": {"enabled": True, "rateOverTime": {"constant": 0},
                          "bursts": [{"time": 0, "count": DUST_COUNT}]},
             "shape": {"enabled": True, "shapeType": 0, "radius": 0.5},
             "useAutoRandomSeed": False},
            {"type": "Engine.ParticleSystemRenderer", "id": 3, "material": "Gameplay/Materials/BuildingSolid"},
        ]}}


def sky_material():
    return {"type": "Engine.Material", "shader": "Mirthvale/Skybox",
            "colors": {"_Color1": DEFAULT_GROUND, "_Color2": DEFAULT_SKY}}


def boost_objects():
    def looks(name, material, size):
        return {"name": name, "id": 3, "scale": [size, size, size],
                "components": [{"type": "Engine.MeshRenderer", "id": 4, "material": material,
                                "localBounds": {"center": [0, 0, 0], "size": [1, 1, 1]}}]}
    token = {"gameObject": {"name": "DailyBoostToken", "components": [
        {"type": "Gameplay.DailyBoostToken", "tokenType": DAILY_TOKEN_TYPE}]}}
    owner = {"gameObject": {"name": "BoostDecorations", "components": [
        {"type": "Gameplay.BoostDecorations", "tokenViewTemplate": "Gameplay/Boosts/TokenView",
         "infos": [{"boost": boost, "pledge": pledge, "viewTemplate": "Gameplay/Boosts/OfferView"}
                   for boost, pledge in SCENE_OFFERS]}]}}
    offer = {"gameObject": {"name": "OfferView", "id": 1, "components": [
        {"type": "Gameplay.BoostView", "id": 2, "moveTime": 5},
        {"type": "Common.SimpleRaycastTarget", "id": 5, "renderer": 4, "radius": 0.5}],
        "children": [looks("Looks", "Gameplay/Materials/BoostOffer", 1.2)]}}
    orbit = {"gameObject": {"name": "TokenView", "id": 1, "components": [
        {"type": "Gameplay.BoostTokenView", "id": 2, "orbitRadius": 10, "moveSpeed": 10,
         "verticalPhase": [1.5, 0.5], "verticalOffset": 0, "animationSpeedIdle": 1, "animationSpeedFinish": 2},
        {"type": "Common.SimpleRaycastTarget", "id": 5, "renderer": 4, "radius": 0.5}],
        "children": [looks("Looks", "Gameplay/Materials/BoostToken", 0.8)]}}
    return token, owner, offer, orbit


def solid_material(color):
    return {"type": "Engine.Material", "shader": "Mirthvale/Solid", "colors": {"_Color": color}}


def write(path, data, indent=2):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(data, indent=indent, ensure_ascii=False) + "\n", encoding="utf-8")


def merge_game_scene(path):
    scene = json.loads(path.read_text(encoding="utf-8"))
    # Replaced where they are, so objects other tools or hands put after them stay after them; missing ones
    # go to the end.
    made = {o["name"]: o for o in scene_objects()}
    objects = [made.pop(o["name"]) if o.get("name") in made else o for o in scene.get("objects", [])]
    scene["objects"] = objects + [o for o in scene_objects() if o["name"] in made]
    write(path, scene, indent=4)  # the scene's own layout, so other objects' lines stay untouched


def main():
    here = pathlib.Path(__file__).resolve().parent
    assets = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else here.parent / "assets"
    merge_game_scene(assets / "Scenes/Game.json")
    resources = assets / "Resources/Gameplay"
    write(resources / "BuildingFinalization.json", show_template())
    write(resources / "Clips/FinalizationShow.json", show_clip())
    write(resources / "Effects/StepDust.json", dust_effect())
    write(resources / "Materials/Sky.json", sky_material())
    token, owner, offer, orbit = boost_objects()
    write(resources / "DailyBoostToken.json", token)
    write(resources / "BoostDecorations.json", owner)
    write(resources / "Boosts/OfferView.json", offer)
    write(resources / "Boosts/TokenView.json", orbit)
    write(resources / "Materials/BoostOffer.json", solid_material(OFFER_COLOR))
    write(resources / "Materials/BoostToken.json", solid_material(TOKEN_COLOR))
    print("wrote the game scene's view objects, the completion show, the step effect, the sky and the boost objects")


if __name__ == "__main__":
    main()
