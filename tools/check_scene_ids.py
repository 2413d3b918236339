#!/usr/bin/env python3
"""Fails when a scene or template file gives one object id to two objects or components.

References in a file are by id, so a doubled id sends every reference to the one read last:
    tools/check_scene_ids.py ASSETS_DIR
"""
import collections
import json
import pathlib
import sys


def ids_of(node, counts):
    if isinstance(node, dict):
        if isinstance(node.get("id"), int) and ("name" in node or "type" in node):
            counts[node["id"]] += 1
        for value in node.values():
            ids_of(value, counts)
    elif isinstance(node, list):
        for value in node:
            ids_of(value, counts)


def main(root):
    bad = 0
    for path in sorted(pathlib.Path(root).rglob("*.json")):
        try:
            document = json.loads(path.read_text(encoding="utf-8-sig"))
        except (ValueError, UnicodeDecodeError):
            continue  # not ours to judge here: the loaders report broken files
        counts = collections.Counter()
        ids_of(document, counts)
        twice = sorted(i for i, n in counts.items() if n > 1)
        if twice:
            print(f"{path}: ids used more than once: {twice}", file=sys.stderr)
            bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "assets"))
