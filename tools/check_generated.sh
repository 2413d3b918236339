#!/usr/bin/env bash
# Fails when committed generated content differs from what its generators write now, or when a scene
# file gives one id to two objects:
#   tools/check_generated.sh [PYTHON]
# The generators run over a copy of tools/ and assets/, and the copy is compared with the tree.
set -euo pipefail
python=${1:-python3}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root/tools" "$root/assets" "$work/"
cd "$work"
"$python" tools/gen_view.py "$work/assets" >/dev/null
"$python" tools/gen_catalogue.py "$work/assets" >/dev/null
"$python" tools/gen_buildings.py "$work/assets" >/dev/null
"$python" tools/gen_sprites.py >/dev/null
"$python" tools/gen_screen.py "$work/assets" >/dev/null
"$python" tools/gen_collection.py "$work/assets" >/dev/null
"$python" tools/gen_rewards.py "$work/assets" >/dev/null
"$python" tools/gen_decor_modal.py "$work/assets" >/dev/null
"$python" tools/gen_boost_modals.py "$work/assets" >/dev/null
"$python" tools/gen_shop.py "$work/assets" >/dev/null
"$python" tools/make_balance.py >/dev/null
"$python" tools/gen_quests.py "$work/assets" >/dev/null
"$python" tools/gen_sounds.py "$work/assets" >/dev/null
"$python" tools/gen_tutorial.py "$work/assets" >/dev/null
"$python" tools/gen_app_dialogs.py "$work/assets" >/dev/null
"$python" tools/check_scene_ids.py "$work/assets"
if ! diff -r -q "$root/assets" "$work/assets"; then
  echo "check_generated: the files above differ from what the generators write; run them and commit" >&2
  exit 1
fi
echo "check_generated: the generated content is up to date"
