#!/usr/bin/env python3
"""Writes one scene per catalogue building, the rise clips their animated parts play, and the build list.

    tools/gen_buildings.py [ASSETS_DIR]      (default: the assets/ folder beside tools/)

Reads Resources/Data/Buildings.json (written by gen_catalogue.py) and writes:
  Scenes/Buildings/<scene>.json     the building: a Building root with its parts and bounds, and a watchdog
                                    that brings in the game scene when the building is opened by itself
  Resources/Gameplay/Clips/Rise<N>.json   a clip of N whole seconds (plus half a second) raising a frame
  Scenes/BuildList.json             the first scene, the game scene, then every building in catalogue order
  Resources/Gameplay/Decorations/<scene>.json   the building's decorations template, also placed in its scene
  Resources/Gameplay/Effects/Spark.json         the projectile the fireworks decoration shoots
  Resources/Gameplay/Materials/Prop*.json       the lights, lanterns, water and clock face of the props

Each element of a building gets three parts stacked in a column, bottom up: bricks (a grid of 8 x Y x 8), a
slice revealed by its cut, and an animated frame. Their steps add up to the element's steps in the
catalogue. Some buildings carry props (see PROPS): a running light chain, wandering lanterns on an event
building, turning sails that start their animator late, a bobbing balloon, a scrolling water channel and a
clock face that plays its frames. The output depends only on the catalogue, so running the tool twice gives
the same files.
"""
import json
import math
import pathlib
import sys

GAME_SCENE = "Game"
FIRST_SCENE = "Scenes/First"
WIDTH = 8.0                  # x and z extent of every building
BRICK_HEIGHT = 0.25          # one layer of bricks
BRICKS_PER_LAYER = (8, 8)    # bricks along x and z
MAX_BRICKS = 640             # bricks are particles until finished; keep the buffers small
SLICE_HEIGHT = 1.5
FRAME_HEIGHT = 1.0
FRAME_WIDTH = WIDTH * 0.9
FLIGHT_TIME = 0.35           # seconds a brick flies in
SPAWN_OFFSET = [0.0, 2.0, -3.0]

MATERIAL_SOLID = "Gameplay/Materials/BuildingSolid"
MATERIAL_SOLID_TRANSPARENT = "Gameplay/Materials/BuildingSolidTransparent"
SLICE_SHADER = "Gameplay/Shaders/Slice"

INTERIOR, EXTERIOR = 0, 1

# Decoration places, in order: (look, rarity, kind). Four common places, one for each of the balance's
# completion thresholds, then the owner's special one. The look names match gen_catalogue.py.
COMMON, LEVEL_OWNER = 1, 2
DECORATION_PLACES = [("Banners", COMMON, "flags"), ("Fireworks", COMMON, "fireworks"),
                     ("Skyglow", COMMON, "colours"), ("Garden", COMMON, "garden"),
                     ("Monument", LEVEL_OWNER, "monument")]
SPARK = "Gameplay/Effects/Spark"
DECORATION_FX = "Gameplay/Effects/StepDust"

# Props, by building: each kind's maker below. Props stay inside the building's box like everything else,
# turning and bobbing ones with room to spare. Only a few buildings carry props that move every frame.
PROPS = {
    "towerbase": ["light_chain"],
    "windmill": ["sails"],
    "bakery": ["light_chain", "balloon"],
    "bellchapel": ["light_chain"],
    "lanternfair": ["lanterns"],
    "clocktower": ["clock_face"],
    "observatory": ["light_chain"],
    "aqueduct": ["water"],
    "skybridge": ["light_chain"],
}
PROP_MATERIALS = {
    "PropLightOn": {"colors": {"_Color": "#FFE066FF"}},
    "PropLightOff": {"colors": {"_Color": "#4B4336FF"}},
    "PropLanternOn": {"colors": {"_Color": "#FF9F40FF"}},
    "PropLanternOff": {"colors": {"_Color": "#5C3B2AFF"}},
    "PropWater": {"colors": {"_Color": "#FFFFFFFF"}, "textures": {"_MainTex": "Sprites/Props/Ripples"}},
    "PropClockFace": {"colors": {"_Color": "#FFFFFFFF"}, "textures": {"_MainTex": "Sprites/Props/Clock0"}},
    "PropSail": {"colors": {"_Color": "#EFE6D2FF"}},
    "PropBalloon": {"colors": {"_Color": "#E2574CFF"}},
}
CLOCK_FRAMES = 4  # Sprites/Props/Clock0..3, written by gen_sprites.py


def prop_material(name):
    return "Gameplay/Materials/" + name


# Tints of the elements whose catalogue colour is multicolour (alpha 0): parts still need a colour.
MULTICOLOUR_TINTS = {"Cloth": "#C9A3D6FF", "Crystal": "#9FE3F0C8"}


def alpha_of(html):
    return int(html[7:9], 16) / 255.0 if len(html) == 9 else 1.0


def material_for(html):
    # The same choice as Elements::GetMaterialSolid: see-through below full opacity.
    return MATERIAL_SOLID if alpha_of(html) >= 0.99 else MATERIAL_SOLID_TRANSPARENT


def split_steps(steps, salt):
    """Bricks, slice and animation steps for an element of `steps` steps (each at least 1)."""
    per_layer = BRICKS_PER_LAYER[0] * BRICKS_PER_LAYER[1]
    layers = max(1, min(steps // 4, MAX_BRICKS) // per_layer)
    bricks = layers * per_layer
    animation = 4 + salt % 9
    slice_steps = steps - bricks - animation
    if slice_steps < 1:
        raise SystemExit(f"an element of {steps} steps is too small for three parts")
    return layers, bricks, slice_steps, animation


class Ids:
    def __init__(self):
        self.next = 1

    def take(self):
        value = self.next
        self.next += 1
        return value


def r(v):
    return round(v, 6)


def box(ids, name, position, scale, material=MATERIAL_SOLID):
    return {"name": name, "id": ids.take(), "position": [r(c) for c in position], "scale": scale,
            "components": [{"type": "Engine.MeshRenderer", "material": material,
                            "localBounds": {"center": [0, 0, 0], "size": [1, 1, 1]}}]}


def decorations_tree(ids, top):
    """The decorations root of a building whose roof is at height `top`. Every object stays inside the
    building's bounds, so that stacked buildings never overlap."""
    root_id, component_id = ids.take(), ids.take()
    half = WIDTH / 2
    places, refs = [], []
    for look, rarity, kind in DECORATION_PLACES:
        object_id, decoration_id = ids.take(), ids.take()
        decoration = {"type": "Gameplay.Basic", "id": decoration_id, "rarity": rarity,
                      "preset": "Data/Decorations/" + look}
        children = []
        if kind == "flags":
            children = [box(ids, "Flag", (x * (half - 0.1), top - 0.6, z * (half - 0.1)), [0.15, 1.2, 0.15])
                        for x, z in ((-1, -1), (1, -1), (-1, 1), (1, 1))]
        elif kind == "fireworks":
            launcher_id, spawner_id = ids.take(), ids.take()
            muzzles = [{"name": "Muzzle", "id": ids.take(), "position": [x, 0.3, 0], "rotation": [-70, 0, 0]}
                       for x in (-1.0, 1.0)]
            children = [{
                "name": "Launcher", "id": launcher_id, "position": [0, r(top - 0.2), 0],
                "components": [{"type": "Gameplay.ProjectileSpawner", "id": spawner_id, "shotsInLine": 2,
                                "metaCooldown": 2.5, "microCooldown": 0.25, "projectileTemplate": SPARK,
                                "spawnPositions": [m["id"] for m in muzzles]}],
                "children": muzzles,
            }]
        elif kind == "colours":
            decoration["type"] = "Gameplay.BackgroundColors"
        elif kind == "garden":
            decoration.update({"visibleFX": DECORATION_FX, "focusCamera": True})
            children = [box(ids, "Bush", (x * (half - 0.4), 0.4, z * (half - 0.4)), [0.8, 0.8, 0.8])
                        for x, z in ((-1, -1), (1, -1), (-1, 1), (1, 1))]
        elif kind == "monument":
            decoration.update({"visibleFX": DECORATION_FX, "focusCamera": True})
            children = [box(ids, "Statue", (0, top - 0.9, half - 0.3), [1.0, 1.8, 0.6])]
        # Hidden until the building applies the player's decorations: nothing shows or shoots before.
        for child in children:
            child["active"] = False
        places.append({"name": look, "id": object_id, "components": [decoration], "children": children})
        refs.append(decoration_id)
    return {"name": "Decorations", "id": root_id,
            "components": [{"type": "Gameplay.Decorations", "id": component_id, "decorations": refs}],
            "children": places}


def curve(points, tangents=None):
    """A curve through (time, value) points; flat keys unless slopes are given."""
    keys = []
    for i, (t, v) in enumerate(points):
        slope = tangents[i] if tangents else 0
        keys.append({"time": t, "value": v, "inTangent": slope, "outTangent": slope})
    return {"keys": keys}


def light_chain(ids, top):
    """Twelve lights along the roof's front edge; every third one lit, the pattern stepping forward."""
    lights = []
    for i in range(12):
        x = -WIDTH / 2 + 0.5 + i * (WIDTH - 1.0) / 11
        lights.append(box(ids, f"Light{i}", (x, 0, 0), [0.3, 0.3, 0.2], prop_material("PropLightOff")))
    chain_id = ids.take()
    return {"name": "LightChain", "id": chain_id, "position": [0, r(top - 0.25), r(-WIDTH / 2 + 0.15)],
            "components": [{"type": "Gameplay.InRowLightSwitcher", "direction": 0, "stepSize": 3, "delay": 0.5,
                            "enabledMaterial": prop_material("PropLightOn"),
                            "disabledMaterial": prop_material("PropLightOff"),
                            "lights": [light["id"] for light in lights]}],
            "children": lights}


def lanterns(ids, top):
    """Six lanterns in a ring under the roof that glide round and light up at random."""
    children = []
    for i in range(6):
        a = 2 * math.pi * i / 6
        children.append(box(ids, f"Lantern{i}", (2.8 * math.cos(a), 0, 2.8 * math.sin(a)), [0.45, 0.6, 0.45],
                            prop_material("PropLanternOff")))
    return {"name": "Lanterns", "id": ids.take(), "position": [0, r(top - 0.8), 0],
            "components": [{"type": "Gameplay.SpookyLights", "movingDuration": 2, "movingCooldown": 5,
                            "lightMovementCurve": curve([(0, 0), (1, 1)]),
                            "durationLightCurve": curve([(0, 0.4), (1, 1.2)], [0.8, 0.8]),
                            "cooldownLightCurve": curve([(0, 0.3), (1, 1.5)], [1.2, 1.2]),
                            "enabledMaterial": prop_material("PropLanternOn"),
                            "disabledMaterial": prop_material("PropLanternOff")}],
            "children": children}


def sails(ids, top):
    """Crossed sails on the front face turning about the face's normal; their animator starts late."""
    hub_id, animator_id = ids.take(), ids.take()
    blades = [box(ids, "Blade", (0, 0, 0), [0.35, 3.2, 0.1], prop_material("PropSail")),
              box(ids, "Blade", (0, 0, 0), [3.2, 0.35, 0.1], prop_material("PropSail"))]
    return {"name": "Sails", "id": hub_id, "position": [0, r(top * 0.6), r(-WIDTH / 2 + 0.3)],
            "components": [{"type": "Gameplay.AutoRotation", "rotationVelocity": [0, 0, 40],
                            "randomizeVelocity": [0, 0, 20]},
                           {"type": "Engine.Animator", "id": animator_id, "floats": {"Wind": 1}},
                           {"type": "Gameplay.AnimatorStarter", "animator": animator_id, "delay": 1.5}],
            "children": blades}


def balloon(ids, top):
    """A balloon beside the roof that bobs up and down."""
    item = box(ids, "Balloon", (2.6, top - 1.3, -2.6), [0.8, 0.8, 0.8], prop_material("PropBalloon"))
    item["components"].append({"type": "Gameplay.CurveBasedAutoPosition", "wrapModeAxisY": 4,
                               "curveAxisY": curve([(0, 0), (1.5, 0.4)])})
    return item


def water(ids, top):
    """A channel of water across the front face whose ripples run upward."""
    item = box(ids, "Water", (0, top * 0.5, -WIDTH / 2 + 0.05), [7.0, 0.8, 0.05], prop_material("PropWater"))
    item["components"][0]["id"] = ids.take()
    item["components"].append({"type": "Gameplay.MovingOffset", "scrollSpeedY": 0.5,
                               "rend": item["components"][0]["id"]})
    return item


def clock_face(ids, top):
    """A clock face on the front that shows its frames in turn, one a second."""
    item = box(ids, "ClockFace", (0, top * 0.75, -WIDTH / 2 + 0.05), [2.4, 2.4, 0.05],
               prop_material("PropClockFace"))
    item["components"].append({"type": "Gameplay.ScreenAnimation", "animationChangingFrameCooldownSec": 1.0,
                               "frames": [f"Sprites/Props/Clock{i}" for i in range(CLOCK_FRAMES)]})
    return item


PROP_MAKERS = {"light_chain": light_chain, "lanterns": lanterns, "sails": sails, "balloon": balloon,
               "water": water, "clock_face": clock_face}


def props_tree(ids, scene, top):
    kinds = PROPS.get(scene, [])
    if not kinds:
        return []
    return [{"name": "Props", "id": ids.take(), "children": [PROP_MAKERS[k](ids, top) for k in kinds]}]


def spark():
    return {"gameObject": {"name": "Spark", "id": 1, "scale": [0.2, 0.2, 0.2], "components": [
        {"type": "Gameplay.Projectile", "id": 2, "speedMovement": 6, "lifetime": 1.2, "gravityModifier": -1.5},
        {"type": "Engine.MeshRenderer", "id": 3, "material": MATERIAL_SOLID,
         "localBounds": {"center": [0, 0, 0], "size": [1, 1, 1]}}]}}


def building_scene(info, building_index):
    ids = Ids()
    root_id, building_id = ids.take(), ids.take()
    children, build_order = [], []
    clips = set()
    y = 0.0
    previous_dependency = None

    def dependency(components):
        nonlocal previous_dependency
        dep_id = ids.take()
        dep = {"type": "Gameplay.BuildDependency", "id": dep_id}
        dep["dependOn"] = [previous_dependency] if previous_dependency else []
        components.append(dep)
        previous_dependency = dep_id

    for element_index, entry in enumerate(info["elements"]):
        element_path = entry["element"]
        element_name = element_path.rsplit("/", 1)[-1]
        colour = entry.get("color", "#FFFFFFFF")
        if alpha_of(colour) <= 0.1:
            colour = MULTICOLOUR_TINTS.get(element_name, "#FFFFFFFF")
        material = material_for(colour)
        layers, bricks, slice_steps, animation_steps = split_steps(
            entry["stepsCount"], building_index * 3 + element_index)
        sequence = []

        # Bricks: the part's origin is the centre of brick 0; the particles' object undoes the part's scale.
        nx, nz = BRICKS_PER_LAYER
        height = layers * BRICK_HEIGHT
        brick = (WIDTH / nx, height / layers, WIDTH / nz)
        part_id, bricks_id = ids.take(), ids.take()
        components = [
            {"type": "Gameplay.BuildableBricks", "id": bricks_id, "element": element_path, "color": colour,
             "placement": EXTERIOR, "bricksCount": [nx, layers, nz], "brickSpawnOffset": SPAWN_OFFSET},
            # Object space of the scaled part: from the near side of brick 0 to the far side of the last.
            {"type": "Engine.MeshRenderer", "material": material,
             "localBounds": {"center": [r((n - 1) / (2 * n)) for n in (nx, layers, nz)], "size": [1, 1, 1]}},
        ]
        dependency(components)
        children.append({
            "name": f"{element_name} Bricks", "id": part_id,
            "position": [r(-WIDTH / 2 + brick[0] / 2), r(y + brick[1] / 2), r(-WIDTH / 2 + brick[2] / 2)],
            "scale": [WIDTH, height, WIDTH],
            "components": components,
            "children": [{
                "name": "Bricks", "id": ids.take(), "scale": [r(1 / WIDTH), r(1 / height), r(1 / WIDTH)],
                "components": [
                    {"type": "Engine.ParticleSystem", "id": ids.take(),
                     "main": {"duration": 1, "loop": False, "startLifetime": {"constant": FLIGHT_TIME},
                              "startSpeed": {"constant": 0}, "playOnAwake": False, "maxParticles": bricks,
                              "ringBufferMode": 1},
                     "emission": {"enabled": False}, "useAutoRandomSeed": False},
                    {"type": "Engine.ParticleSystemRenderer", "id": ids.take(), "material": material},
                ],
            }],
        })
        sequence.append(bricks_id)
        y += height

        # Slice: revealed upward by its cut.
        part_id, slice_id = ids.take(), ids.take()
        components = [
            {"type": "Gameplay.BuildableSlice", "id": slice_id, "element": element_path, "color": colour,
             "placement": EXTERIOR, "stepsCount": slice_steps, "cutRange": [-1, 1], "cutDirection": [0, 1, 0],
             "sliceShader": SLICE_SHADER},
            {"type": "Engine.MeshRenderer", "material": material,
             "localBounds": {"center": [0, 0, 0], "size": [1, 1, 1]}},
        ]
        dependency(components)
        children.append({"name": f"{element_name} Slice", "id": part_id,
                         "position": [0, r(y + SLICE_HEIGHT / 2), 0], "scale": [WIDTH, SLICE_HEIGHT, WIDTH],
                         "components": components})
        sequence.append(slice_id)
        y += SLICE_HEIGHT

        # Animation: a frame that rises one second of its clip per step.
        clips.add(animation_steps)
        part_id, animation_id = ids.take(), ids.take()
        components = [
            {"type": "Gameplay.BuildableAnimation", "id": animation_id, "element": element_path,
             "color": colour, "placement": INTERIOR, "stepDuration": 0.5},
            {"type": "Engine.Animation", "clip": f"Gameplay/Clips/Rise{animation_steps}",
             "playAutomatically": False},
        ]
        dependency(components)
        children.append({
            "name": f"{element_name} Frame", "id": part_id, "position": [0, r(y), 0],
            "scale": [FRAME_WIDTH, FRAME_HEIGHT, FRAME_WIDTH], "components": components,
            "children": [{"name": "Frame", "id": ids.take(), "scale": [1, 0, 1], "components": [
                {"type": "Engine.MeshRenderer", "material": material,
                 "localBounds": {"center": [0, 0.5, 0], "size": [1, 1, 1]}}]}],
        })
        sequence.append(animation_id)
        y += FRAME_HEIGHT

        build_order.append({"element": element_path, "sequence": sequence})

    root = {
        "name": info["scene"], "id": root_id,
        "components": [{"type": "Gameplay.Building", "id": building_id, "buildOrder": build_order,
                        "bounds": {"center": [0, r(y / 2), 0], "size": [WIDTH, r(y), WIDTH]}}],
        "children": children + [decorations_tree(ids, y)] + props_tree(ids, info["scene"], y),
    }
    watchdog = {"name": "SceneWatchdog",
                "components": [{"type": "Gameplay.SceneWatchdog", "scene": GAME_SCENE}]}
    return {"objects": [root, watchdog]}, clips, {"gameObject": decorations_tree(Ids(), y)}


def rise_clip(steps):
    slope = 1.0 / steps
    return {
        "type": "Engine.AnimationClip", "length": steps + 0.5, "wrapMode": 8,
        "curves": [{"path": "Frame", "type": "Engine.Transform", "property": "scale.y",
                    "curve": {"keys": [
                        {"time": 0, "value": 0, "inTangent": slope, "outTangent": slope},
                        {"time": steps, "value": 1, "inTangent": slope, "outTangent": slope}]}}],
    }


def write(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(data, indent=2) + "\n", encoding="utf-8")


def main():
    here = pathlib.Path(__file__).resolve().parent
    assets = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else here.parent / "assets"
    catalogue = json.loads((assets / "Resources/Data/Buildings.json").read_text(encoding="utf-8"))
    scenes_dir = assets / "Scenes/Buildings"
    clips_dir = assets / "Resources/Gameplay/Clips"
    decorations_dir = assets / "Resources/Gameplay/Decorations"
    for old in (list(scenes_dir.glob("*.json")) + list(clips_dir.glob("Rise*.json")) +
                list(decorations_dir.glob("*.json"))):
        old.unlink()

    all_clips = set()
    names = []
    for index, info in enumerate(catalogue["buildings"]):
        scene, clips, decorations = building_scene(info, index)
        write(scenes_dir / f"{info['scene']}.json", scene)
        write(decorations_dir / f"{info['scene']}.json", decorations)
        all_clips |= clips
        names.append(info["scene"])
    write(assets / "Resources" / (SPARK + ".json"), spark())
    for name, values in PROP_MATERIALS.items():
        write(assets / "Resources" / (prop_material(name) + ".json"),
              {"type": "Engine.Material", "shader": "Mirthvale/Solid", **values})
    for steps in sorted(all_clips):
        write(clips_dir / f"Rise{steps}.json", rise_clip(steps))
    write(assets / "Scenes/BuildList.json",
          {"scenes": [FIRST_SCENE, f"Scenes/{GAME_SCENE}"] + [f"Scenes/Buildings/{n}" for n in names]})
    print(f"wrote {len(names)} building scenes and {len(all_clips)} clips")


if __name__ == "__main__":
    main()
