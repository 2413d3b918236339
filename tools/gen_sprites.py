#!/usr/bin/env python3
"""Makes the game's simple pictures: money kinds, boost icons, building icons, UI frames and the props'
textures (water ripples that tile upward, the four frames of a clock face).

Writes PNG files under assets/Resources/Sprites/ and the 9-slice borders of the frames to
assets/Resources/Sprites/Borders.tsv (sprite path, then left, bottom, right, top in pixels).
Shapes are sampled 4x4 per pixel, so edges are smooth; the output is the same on every run.
Run from the repository root: tools/gen_sprites.py
"""
import json
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "assets", "Resources", "Sprites")
SS = 4  # samples per pixel side


def hex_color(text, alpha=255):
    text = text.lstrip("#")
    return (int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16), alpha)


def shade(c, k):
    return tuple(max(0, min(255, int(round(v * k)))) for v in c[:3]) + (c[3],)


# Shapes: functions of (x, y) in the unit square (y down) answering inside or not.
def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def rounded(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def polygon(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit
    return inside


def star(cx, cy, r0, r1, n=5):
    pts = []
    for k in range(2 * n):
        r = r1 if k % 2 == 0 else r0
        a = math.pi * k / n - math.pi / 2
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts)


def bar(x0, y0, x1, y1, w):
    """A thick line from (x0, y0) to (x1, y1)."""
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (w / 2) ** 2
    return inside


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def paint(size, layers):
    w, h = size
    px = [[(0, 0, 0, 0)] * w for _ in range(h)]
    for shape, color in layers:
        for j in range(h):
            for i in range(w):
                n = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if shape((i + (sx + 0.5) / SS) / w, (j + (sy + 0.5) / SS) / h):
                            n += 1
                if n == 0:
                    continue
                a = color[3] * n / (SS * SS) / 255.0
                d = px[j][i]
                da = d[3] / 255.0 * (1 - a)
                oa = a + da
                px[j][i] = tuple(int(round((color[k] * a + d[k] * da) / oa)) for k in range(3)) + (
                    int(round(oa * 255)),)
    return px


def write_png(path, px):
    h, w = len(px), len(px[0])
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in px)

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


GOLD = hex_color("F2C230")
GEM = hex_color("3FD3A8")
WHITE = (255, 255, 255, 255)
DARK = hex_color("2A2F3A")


def coin():
    return [(circle(.5, .5, .46), shade(GOLD, .75)), (circle(.5, .5, .40), GOLD),
            (ring(.5, .5, .25, .31), shade(GOLD, .8)), (rect(.45, .3, .55, .7), shade(GOLD, .8))]


def gem():
    outer = [(.5, .06), (.92, .38), (.5, .95), (.08, .38)]
    return [(polygon(outer), shade(GEM, .7)), (polygon([(.5, .14), (.82, .39), (.5, .84), (.18, .39)]), GEM),
            (polygon([(.5, .14), (.82, .39), (.5, .39)]), shade(GEM, 1.3))]


def badge(color, glyph):
    return [(circle(.5, .5, .47), shade(color, .7)), (circle(.5, .5, .42), color)] + [(s, WHITE) for s in glyph]


BOOSTS = {
    "IncomeRate": (hex_color("E0584A"), [polygon([(.5, .18), (.78, .5), (.6, .5), (.6, .8), (.4, .8), (.4, .5),
                                                   (.22, .5)])]),
    "MoneySoft": (hex_color("D9A21E"), [ring(.5, .5, .18, .28), rect(.46, .32, .54, .68)]),
    "Roulette": (hex_color("8E5BD6"), [ring(.5, .5, .24, .31), bar(.5, .22, .5, .78, .07), bar(.22, .5, .78, .5, .07),
                                        circle(.5, .5, .08)]),
    "MoneyHard": (hex_color("2FA889"), [polygon([(.5, .2), (.78, .42), (.5, .8), (.22, .42)])]),
    "RemoveAds": (hex_color("5F6B7A"), [ring(.5, .5, .22, .3), bar(.3, .3, .7, .7, .08)]),
    "OfflineIncome": (hex_color("3A64C8"), [minus(circle(.48, .5, .28), circle(.6, .42, .24))]),
    "BoostToken": (hex_color("E07A2E"), [star(.5, .52, .14, .32)]),
    "Decoration": (hex_color("D65A93"), [circle(.5, .32, .1), circle(.32, .5, .1), circle(.68, .5, .1),
                                          circle(.5, .68, .1), circle(.5, .5, .1)]),
    "Building": (hex_color("6D8F3E"), [polygon([(.5, .2), (.8, .45), (.2, .45)]), rect(.28, .45, .72, .78)]),
    "Upgrade": (hex_color("2F93C8"), [polygon([(.5, .2), (.76, .46), (.64, .46), (.5, .32), (.36, .46), (.24, .46)]),
                                       polygon([(.5, .46), (.76, .72), (.64, .72), (.5, .58), (.36, .72), (.24, .72)])]),
}


def building_icon(entry):
    colors = [hex_color(e["color"][:7]) for e in entry.get("elements", [])] or [hex_color("9C948A")]
    body, roof = colors[0], colors[-1]
    trim = colors[1] if len(colors) > 2 else shade(body, .7)
    return [(rect(.22, .38, .78, .94), shade(body, .8)), (rect(.26, .4, .74, .94), body),
            (polygon([(.5, .06), (.86, .4), (.14, .4)]), roof), (rect(.42, .68, .58, .94), trim),
            (rect(.32, .48, .42, .6), shade(body, .6)), (rect(.58, .48, .68, .6), shade(body, .6))]


def ripples():
    # Bands that repeat every quarter of the height, so the picture tiles seamlessly as it scrolls.
    water, crest = hex_color("2F7FC1"), hex_color("9FD4F2")
    bands = [lambda x, y, k=k: abs(((y - 0.06 * math.sin(2 * math.pi * x)) * 4 - k) % 4 - 0.5) < 0.14
             for k in range(4)]
    return [(rect(0, 0, 1, 1), water), (union(*bands), crest)]


def clock(frame):
    # The hand points up, right, down and left on frames 0 to 3.
    a = math.pi / 2 * frame
    tip = (.5 + .32 * math.sin(a), .5 - .32 * math.cos(a))
    return [(circle(.5, .5, .48), DARK), (circle(.5, .5, .42), hex_color("F4EBD0")),
            (bar(.5, .5, tip[0], tip[1], .09), DARK), (circle(.5, .5, .07), DARK)]


def main():
    sprites = {
        "Money/Soft": ((64, 64), coin()),
        "Money/Hard": ((64, 64), gem()),
        "UI/Circle": ((64, 64), [(circle(.5, .5, .48), WHITE)]),
        "UI/Star": ((64, 64), [(star(.5, .53, .22, .47), WHITE)]),
        "UI/Close": ((48, 48), [(bar(.25, .25, .75, .75, .14), WHITE), (bar(.75, .25, .25, .75, .14), WHITE)]),
        "UI/Time": ((48, 48), [(minus(circle(.5, .5, .46), circle(.5, .5, .34)), WHITE),
                               (bar(.5, .52, .5, .24, .1), WHITE), (bar(.5, .52, .7, .52, .1), WHITE)]),
        "UI/Lock": ((48, 48), [(minus(rounded(.3, .12, .7, .6, .2), rounded(.38, .2, .62, .6, .12)), WHITE),
                               (rounded(.2, .42, .8, .9, .08), WHITE)]),
        # The pledge of a reward button: a screen with a play mark (an advert), a gift (free).
        "UI/Ads": ((48, 48), [(minus(rounded(.08, .18, .92, .82, .14), rounded(.16, .26, .84, .74, .08)), WHITE),
                              (polygon([(.4, .34), (.66, .5), (.4, .66)]), WHITE)]),
        "UI/Free": ((48, 48), [(rect(.14, .4, .86, .54), WHITE), (rect(.2, .58, .8, .9), WHITE),
                               (polygon([(.5, .38), (.26, .14), (.22, .34)]), WHITE),
                               (polygon([(.5, .38), (.74, .14), (.78, .34)]), WHITE)]),
        # Frames: white so that the graphic's colour tints them; a darker rim reads as an edge.
        "UI/Button": ((48, 48), [(rounded(0, 0, 1, 1, .33), (200, 200, 200, 255)),
                                 (rounded(.04, .02, .96, .9, .3), WHITE)]),
        "UI/Panel": ((48, 48), [(rounded(0, 0, 1, 1, .33), WHITE)]),
    }
    borders = {"UI/Button": (16, 16, 16, 16), "UI/Panel": (16, 16, 16, 16)}
    sprites["Props/Ripples"] = ((32, 32), ripples())
    for frame in range(4):
        sprites["Props/Clock%d" % frame] = ((32, 32), clock(frame))
    for name, (color, glyph) in BOOSTS.items():
        sprites["Boosts/" + name] = ((64, 64), badge(color, glyph))
    with open(os.path.join(ROOT, "assets", "Resources", "Data", "Buildings.json")) as f:
        for entry in json.load(f)["buildings"]:
            sprites["Buildings/" + entry["scene"]] = ((64, 64), building_icon(entry))
    for name, (size, layers) in sorted(sprites.items()):
        write_png(os.path.join(OUT, name + ".png"), paint(size, layers))
    with open(os.path.join(OUT, "Borders.tsv"), "w") as f:
        f.write("sprite\tleft\tbottom\tright\ttop\n")
        for name, b in sorted(borders.items()):
            f.write(name + "\t" + "\t".join(str(v) for v in b) + "\n")
    print("gen_sprites: %d sprites in %s" % (len(sprites), os.path.relpath(OUT, ROOT)))


if __name__ == "__main__":
    main()
