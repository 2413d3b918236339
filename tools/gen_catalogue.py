#!/usr/bin/env python3
"""Writes the building catalogue and the element kinds as data assets.

    tools/gen_catalogue.py [ASSETS_DIR]      (default: the assets/ folder beside tools/)

Writes Resources/Data/Buildings.json, Resources/Data/Elements/<Name>.json and the decoration looks
Resources/Data/Decorations/<Name>.json; each building names its decorations template
Gameplay/Decorations/<scene>, which gen_buildings.py writes. The output depends only on
the tables below, so running it twice gives the same files. Edit the tables, run the tool, commit both.
"""
import json
import pathlib
import re
import sys

# Element kinds: asset name -> colour used when a building does not give its own (alpha 0 = multicolour).
ELEMENTS = {
    "Stone": "#9C948AFF",
    "Wood": "#8A5A34FF",
    "Tile": "#B4553CFF",
    "Glass": "#9FD3E6FF",
    "Metal": "#7E8790FF",
    "Brick": "#A2462EFF",
    "Cloth": "#00000000",
    "Crystal": "#00000000",
}

SEQUENTIAL, STARS, REAL_EVENT = 0, 1, 2

# Decoration looks: the picture of the dialog's row; the row's title key is "Decor_" + the look's name.
DECORATION_LOOKS = ["Banners", "Fireworks", "Skyglow", "Garden", "Monument"]
DECORATION_ICON = "Sprites/Boosts/Decoration"

# Tower order, bottom first: scene name, access rule, star threshold, elements with their step weights.
# The first building and its Stone count are fixed: saved data of older versions is migrated onto them.
BUILDINGS = [
    ("towerbase", SEQUENTIAL, 0, [("Stone", None), ("Wood", 1.0), ("Tile", 0.6)]),
    ("granary", SEQUENTIAL, 0, [("Stone", 1.0), ("Wood", 1.2), ("Tile", 0.5), ("Cloth", 0.3)]),
    ("watchpost", SEQUENTIAL, 0, [("Stone", 1.2), ("Wood", 0.8), ("Metal", 0.4)]),
    ("windmill", SEQUENTIAL, 0, [("Brick", 1.0), ("Wood", 1.1), ("Cloth", 0.6), ("Metal", 0.3)]),
    ("bakery", SEQUENTIAL, 0, [("Brick", 1.2), ("Tile", 0.7), ("Wood", 0.6), ("Glass", 0.3)]),
    ("smithy", SEQUENTIAL, 0, [("Stone", 1.0), ("Metal", 1.0), ("Brick", 0.6), ("Wood", 0.4)]),
    ("gardenhall", STARS, 6, [("Glass", 1.0), ("Wood", 0.8), ("Stone", 0.6), ("Crystal", 0.2)]),
    ("library", SEQUENTIAL, 0,
     [("Stone", 1.1), ("Wood", 0.9), ("Glass", 0.5), ("Tile", 0.5), ("Cloth", 0.2)]),
    ("bellchapel", SEQUENTIAL, 0, [("Stone", 1.3), ("Metal", 0.5), ("Glass", 0.6)]),
    ("bathhouse", SEQUENTIAL, 0, [("Tile", 1.2), ("Stone", 0.8), ("Glass", 0.4), ("Metal", 0.3)]),
    ("lanternfair", REAL_EVENT, 0, [("Cloth", 1.0), ("Wood", 0.8), ("Glass", 0.5)]),
    ("clocktower", SEQUENTIAL, 0, [("Brick", 1.2), ("Metal", 0.8), ("Glass", 0.4), ("Tile", 0.4)]),
    ("observatory", STARS, 14, [("Stone", 1.0), ("Metal", 0.9), ("Glass", 0.9), ("Crystal", 0.3)]),
    ("greenhouse", SEQUENTIAL, 0, [("Glass", 1.4), ("Metal", 0.7), ("Wood", 0.4)]),
    ("aqueduct", SEQUENTIAL, 0, [("Stone", 1.5), ("Brick", 0.7), ("Tile", 0.3)]),
    ("crystalspire", STARS, 24, [("Crystal", 1.2), ("Glass", 0.8), ("Metal", 0.5), ("Stone", 0.4)]),
    ("frostkeep", REAL_EVENT, 0, [("Stone", 1.0), ("Crystal", 0.6), ("Cloth", 0.4), ("Wood", 0.3)]),
    ("skybridge", SEQUENTIAL, 0, [("Metal", 1.2), ("Glass", 0.8), ("Cloth", 0.5)]),
    ("summitcrown", SEQUENTIAL, 0,
     [("Stone", 1.0), ("Crystal", 0.8), ("Metal", 0.6), ("Glass", 0.6), ("Cloth", 0.3), ("Tile", 0.3)]),
]

TOWERBASE_STONE_STEPS = 6812  # the step count the data migrations of old saves lead to
BASE_STEPS = 1200              # steps of a weight-1 element in the first building
GROWTH = 1.12                  # each building up the tower takes this much longer to raise

# Environment colours along the tower: ground and sky at the foot and at the summit.
GROUND_FOOT, GROUND_TOP = (0x6E, 0x8B, 0x4A), (0xC9, 0xD6, 0xE3)
SKY_FOOT, SKY_TOP = (0x9E, 0xCF, 0xF0), (0x24, 0x2F, 0x6B)


def hex_colour(rgb, alpha=255):
    return "#{:02X}{:02X}{:02X}{:02X}".format(*rgb, alpha)


def lerp(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def tint(colour, index):
    """A building's own shade of an element colour: a little lighter up the tower."""
    if colour.endswith("00"):
        return colour
    rgb = [int(colour[i:i + 2], 16) for i in (1, 3, 5)]
    k = min(0.25, index * 0.015)
    return hex_colour(tuple(round(c + (255 - c) * k) for c in rgb))


def check_name(name):
    if not re.fullmatch(r"[A-Za-z][A-Za-z0-9_]*", name):
        sys.exit(f"'{name}' is not a plain name: it names slot files and back-end objects")
    for word in ("infinity", "nan"):
        if word in name.lower():
            sys.exit(f"'{name}' contains '{word}', which the back-end form of a save rewrites")


def building_entry(index, scene, access, threshold, elements):
    t = index / (len(BUILDINGS) - 1)
    entry = {
        "scene": scene,
        "icon": "Sprites/Buildings/" + scene,
        "access": access,
        "accessThreshold": threshold,
        "environment": {
            "GroundColor": hex_colour(lerp(GROUND_FOOT, GROUND_TOP, t)),
            "SkyColor": hex_colour(lerp(SKY_FOOT, SKY_TOP, t)),
        },
        "decorationsTemplate": "Gameplay/Decorations/" + scene,
        "elements": [],
    }
    for name, weight in elements:
        if weight is None:
            steps = TOWERBASE_STONE_STEPS
        else:
            steps = int(round(BASE_STEPS * weight * GROWTH ** index / 10.0)) * 10
        entry["elements"].append({
            "element": "Data/Elements/" + name,
            "color": tint(ELEMENTS[name], index),
            "stepsCount": steps,
        })
    return entry


# The sounds of a laid brick (one picked at random) and of a decoration's activation (tools/gen_sounds.py).
STEP_CLIPS = ["Audio/Clips/BrickStep1", "Audio/Clips/BrickStep2", "Audio/Clips/BrickStep3"]
DECORATION_CLIPS = ["Audio/Clips/DecorationShow"]


def main():
    default = pathlib.Path(__file__).resolve().parent.parent / "assets"
    root = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else default
    data = root / "Resources" / "Data"
    (data / "Elements").mkdir(parents=True, exist_ok=True)

    scenes = [b[0] for b in BUILDINGS]
    if len(set(scenes)) != len(scenes):
        sys.exit("a scene is listed twice")
    if scenes[0] != "towerbase" or BUILDINGS[0][3][0] != ("Stone", None):
        sys.exit("the first building must be towerbase with Stone first")
    for scene, _, _, elements in BUILDINGS:
        check_name(scene)
        names = [e for e, _ in elements]
        if not 3 <= len(names) <= 6 or len(set(names)) != len(names):
            sys.exit(f"{scene}: 3 to 6 distinct elements expected")
        for e in names:
            if e not in ELEMENTS:
                sys.exit(f"{scene}: unknown element {e}")
    for e in ELEMENTS:
        check_name(e)

    for name in ELEMENTS:
        write(data / "Elements" / f"{name}.json", {"type": "Data.Element", "performStepClips": STEP_CLIPS})
    (data / "Decorations").mkdir(parents=True, exist_ok=True)
    for old in (data / "Decorations").glob("*.json"):
        old.unlink()
    for name in DECORATION_LOOKS:
        check_name(name)
        write(data / "Decorations" / f"{name}.json",
              {"type": "Data.Decoration", "icon": DECORATION_ICON, "activationClips": DECORATION_CLIPS})
    catalogue = {
        "type": "Data.Buildings",
        "sequentialAccessFreeCount": 2,
        "sequentialAccessAdsCount": 2,
        "buildings": [building_entry(i, *b) for i, b in enumerate(BUILDINGS)],
    }
    write(data / "Buildings.json", catalogue)


def write(path, value):
    path.write_text(json.dumps(value, indent=4) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
