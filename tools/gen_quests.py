#!/usr/bin/env python3
"""Writes the quest table's built-in rows (assets/Resources/Quests/PredefinedQuests.json) from the table the
local server serves (assets/Tables/Quests.csv), so the game plays the same chain offline and online, and puts
the quest cards' panel (assets/Resources/Quests/QuestsPanel.json) on the game screen (assets/Scenes/Game.json).
   tools/gen_quests.py [ASSETS_DIR]
The cells are read as the game reads a fetched row: id, buildingIndex, entity, subEntity, targetValue,
isTargetValueAbsolute, reward (a whole number is hard money, any other text names a boost asset). The table
ends without a line break: the game reads an empty last line as a row without an id, and logs it."""
import csv
import json
import os
import sys

COLUMNS = ["id", "buildingIndex", "entity", "subEntity", "targetValue", "isTargetValueAbsolute", "reward"]


def row_to_descriptor(cells, line):
    cells = [c.strip() for c in cells] + [""] * (len(COLUMNS) - len(cells))
    d = {"id": cells[0], "buildingIndex": int(cells[1]), "entity": cells[2], "subEntity": cells[3],
         "targetValue": float(cells[4]) if cells[4] else 0.0}
    flag = cells[5].lower()
    if flag not in ("true", "false"):
        sys.exit(f"gen_quests: line {line}: isTargetValueAbsolute must be True or False")
    d["isTargetValueAbsolute"] = flag == "true"
    reward = cells[6]
    if reward.isdigit():
        d["rewardAmount"] = int(reward)
        d["rewardId"] = ""
    else:
        d["rewardAmount"] = 0
        d["rewardId"] = reward
    if not d["id"]:
        sys.exit(f"gen_quests: line {line}: a quest needs an id")
    return d


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets")
    with open(os.path.join(assets, "Tables", "Quests.csv"), newline="", encoding="utf-8") as f:
        text = f.read()
    if text.endswith("\n"):
        sys.exit("gen_quests: Quests.csv must not end with a line break")
    rows = list(csv.reader(text.splitlines()))
    if not rows or [c.strip() for c in rows[0]] != COLUMNS:
        sys.exit("gen_quests: the first row must name the columns " + ",".join(COLUMNS))
    descriptors, ids, last_index = [], set(), 0
    for line, cells in enumerate(rows[1:], start=2):
        d = row_to_descriptor(cells, line)
        if d["id"] in ids:
            sys.exit(f"gen_quests: line {line}: id {d['id']} is used twice")
        if d["buildingIndex"] < last_index:
            sys.exit(f"gen_quests: line {line}: rows must come in ascending buildingIndex")
        ids.add(d["id"])
        last_index = d["buildingIndex"]
        descriptors.append(d)
    asset = {"type": "Quests.PredefinedQuests", "dataUrl": "", "timeout": 5, "fetchBehaviour": 2,
             "descriptors": descriptors}
    out = os.path.join(assets, "Resources", "Quests", "PredefinedQuests.json")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "w", encoding="utf-8") as f:
        f.write("{\n")
        for key in ("type", "dataUrl", "timeout", "fetchBehaviour"):
            f.write(f"    {json.dumps(key)}: {json.dumps(asset[key])},\n")
        f.write('    "descriptors": [\n')
        f.write(",\n".join("        " + json.dumps(d) for d in descriptors))
        f.write("\n    ]\n}\n")
    print(f"gen_quests: {len(descriptors)} quests written to {out}")
    merge_game_scene(assets)


# The quest cards' canvas of the game screen: above the game's own interface, below the loading screen and the
# dialogs, holding the panel of chain quests exactly as its template is.
HUD = "QuestsHUD"


def merge_game_scene(assets):
    path = os.path.join(assets, "Scenes", "Game.json")
    with open(os.path.join(assets, "Resources", "Quests", "QuestsPanel.json"), encoding="utf-8") as f:
        panel = json.load(f)["gameObject"]
    hud = {"name": HUD, "rect": True,
           "components": [{"type": "Engine.UI.Canvas", "sortingOrder": 10, "referenceResolution": [1080, 1920],
                           "matchWidthOrHeight": 0.5},
                          {"type": "Engine.UI.GraphicRaycaster"}],
           "children": [panel]}
    with open(path, encoding="utf-8") as f:
        scene = json.load(f)
    objects = scene.get("objects", [])
    at = next((i for i, o in enumerate(objects) if o.get("name") == HUD), None)
    if at is None:
        # Beside the interface's canvas, so the generators that place their own objects keep theirs.
        at = next((i + 1 for i, o in enumerate(objects) if o.get("name") == "Loading"), len(objects))
        objects.insert(at, hud)
    else:
        objects[at] = hud
    scene["objects"] = objects
    with open(path, "w", encoding="utf-8") as f:
        f.write(json.dumps(scene, indent=4, ensure_ascii=False) + "\n")


if __name__ == "__main__":
    main()
