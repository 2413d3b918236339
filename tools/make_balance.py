#!/usr/bin/env python3
"""Writes the balance table (assets/Tables/Balance.tsv) and the same values as the built-in ones of the
Balance asset (assets/Resources/Data/Balance.json) from the building catalogue, so the two never drift
apart and every element's step count is the catalogue's.

    tools/make_balance.py [--check]

With --check nothing is written; the exit status says whether both files are up to date.
"""
import json
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CATALOGUE = os.path.join(ROOT, "assets/Resources/Data/Buildings.json")
TABLE = os.path.join(ROOT, "assets/Tables/Balance.tsv")
ASSET = os.path.join(ROOT, "assets/Resources/Data/Balance.json")

# The economy's shape. Prices grow so that an element's last step costs LAST_STEP_FACTOR times its first;
# the complexity curve and the carried-over tap income scale each later building at run time.
LAST_STEP_FACTOR = 40.0
ELEMENT_KINDS = {  # first step price, profit per built step and second
    "Stone": (4.0, 0.04),
    "Wood": (5.0, 0.05),
    "Tile": (6.0, 0.06),
    "Brick": (7.0, 0.07),
    "Cloth": (8.0, 0.08),
    "Metal": (9.0, 0.09),
    "Glass": (11.0, 0.11),
    "Crystal": (15.0, 0.15),
}
TAP_GROWTH = 8.0  # a building's top tap income against its first

GLOBAL = {
    "moneySoftInitial": 1000,
    "moneyHardInitial": 10,
    "moneyHardMultiplyIncomeBonus": 10,
    "moneyHardNextBuilding": (50, 1.25, 10),
    "moneyHardActiveIncome": (5, 1.1, 1),
    "moneyHardBankTime": (10, 1.2, 2),
    "complexityRate": (1, 1.15, 0),
    "bankRate": 0.1,
    "bankTime": ((3600, 1, 1800), (500, 1.6, 0), 10),
    "buildingIncomeRates": [1, 1.1, 1.25, 1.5, 2, 3],
    "buildingProgressThresholds": [0.25, 0.5, 0.75, 1],
}


def rounded(x, digits=6):
    """Few enough digits that the table text and the asset's JSON read back as the same double."""
    return float(f"{x:.{digits}g}")


def number(x):
    return str(int(x)) if float(x).is_integer() else repr(float(x))


def element_name(path):
    return path.rsplit("/", 1)[-1]


def curve(base, rate, delta):
    return {"Base": base, "Rate": rate, "Delta": delta}


def build(catalogue):
    buildings = []
    for index, info in enumerate(catalogue["buildings"]):
        upgrades = 10 + index // 4
        elements = []
        for entry in info["elements"]:
            name = element_name(entry["element"])
            first, profit = ELEMENT_KINDS[name]
            steps = entry["stepsCount"]
            rate = rounded(math.exp(math.log(LAST_STEP_FACTOR) / steps), 8)
            elements.append({"name": name, "ref": entry["element"], "price": (first, rate, rounded(first / 100)),
                             "profit": profit, "steps": steps})
        buildings.append({
            "name": info["scene"],
            "tap": ((1, rounded(TAP_GROWTH ** (1 / upgrades)), 0), (200, 1.45, 0), upgrades),
            "decor": 20 + 5 * index,
            "bonus": 200,
            "elements": elements,
        })
    return buildings


def row(*cells):
    cells = list(cells)
    while cells and cells[-1] == "":
        cells.pop()
    return "\t".join(number(c) if isinstance(c, (int, float)) else c for c in cells)


def table(buildings):
    g = GLOBAL
    lines = [
        row("key", "B base", "C rate", "D delta", "E value base / profit", "F value rate", "G value delta",
            "H price base", "I price rate", "J price delta", "K upgrades", "L steps"),
        row("what a row sets", "price of step 0", "growth per step", "linear growth", "income", "", "",
            "price of level 0", "", "", "levels", "construction steps"),
        row("moneySoftInitial", g["moneySoftInitial"]),
        row("moneyHardInitial", g["moneyHardInitial"]),
        row("moneyHardMultiplyIncomeBonus", g["moneyHardMultiplyIncomeBonus"]),
        row("moneyHardNextBuilding", *g["moneyHardNextBuilding"]),
        row("moneyHardActiveIncome", *g["moneyHardActiveIncome"]),
        row("moneyHardBankTime", *g["moneyHardBankTime"]),
        row("complexityRate", *g["complexityRate"]),
        row("bankRate", "", "", "", g["bankRate"]),
        row("bankTime", "", "", "", *g["bankTime"][0], *g["bankTime"][1], g["bankTime"][2]),
        row("buildingIncomeRates", *g["buildingIncomeRates"]),
        row("buildingProgressThresholds", *g["buildingProgressThresholds"]),
        "",
    ]
    for b in buildings:
        value, price, upgrades = b["tap"]
        lines.append(row("building", b["name"]))
        lines.append(row("moneySoftIncrement", "", "", "", *value, *price, upgrades))
        lines.append(row("specialDecorHardPrice", b["decor"]))
        lines.append(row("startBonusElementsCount", *([""] * 10), b["bonus"]))
        for e in b["elements"]:
            lines.append(row(e["name"], *e["price"], e["profit"], *([""] * 6), e["steps"]))
        lines.append("")
    return "\n".join(lines) + "\n"


def asset(buildings):
    g = GLOBAL
    tap = lambda t: {"value": curve(*t[0]), "upgradePrice": curve(*t[1]), "upgradesCount": t[2]}
    doc = {
        "type": "Data.Balance",
        "dataURL": "",
        "timeout": 5,
        "fetchBehaviour": 2,
        "moneyHardInitial": g["moneyHardInitial"],
        "moneySoftInitial": g["moneySoftInitial"],
        "moneyHardMultiplyIncomeBonus": g["moneyHardMultiplyIncomeBonus"],
        "moneyHardNextBuilding": curve(*g["moneyHardNextBuilding"]),
        "moneyHardActiveIncome": curve(*g["moneyHardActiveIncome"]),
        "bankTime": tap(g["bankTime"]),
        "moneyHardBankTime": curve(*g["moneyHardBankTime"]),
        "complexityRate": curve(*g["complexityRate"]),
        "bankRate": g["bankRate"],
        "buildingProgressThresholds": g["buildingProgressThresholds"],
        "buildingIncomeRates": g["buildingIncomeRates"],
        "buildings": [{
            "name": b["name"],
            "moneySoftIncrement": tap(b["tap"]),
            "specialDecorHardPrice": b["decor"],
            "elements": [{"element": e["ref"], "price": curve(*e["price"]), "profit": e["profit"]}
                         for e in b["elements"]],
            "startBonusElementsCount": b["bonus"],
        } for b in buildings],
    }
    return json.dumps(doc, indent=4) + "\n"


def main():
    check = "--check" in sys.argv[1:]
    with open(CATALOGUE, encoding="utf-8") as f:
        buildings = build(json.load(f))
    outputs = {TABLE: table(buildings), ASSET: asset(buildings)}
    stale = []
    for path, text in outputs.items():
        current = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        if current == text:
            continue
        stale.append(os.path.relpath(path, ROOT))
        if not check:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8", newline="\n") as f:
                f.write(text)
    if check and stale:
        print("make_balance: out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    for path in stale:
        print("make_balance: wrote " + path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
