#!/usr/bin/env bash
# The window smoke test: the game opens its desktop window on a virtual X display and plays on to the tower
# (fast frames on the game's clock); what the window showed last, read back from it, must be the very frame
# the game drew, and that frame must show something (sky and building, not one flat colour). Its sound goes
# to SDL's file device, which must have been given something other than silence.
#   window_smoke.sh MIRTHVALE PNG_COMPARE OUTPUT_DIR
set -euo pipefail
game=$1; compare=$2; out=$3
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
rm -f "$out/window-frame.png" "$out/window-readback.png" "$out/window-sound.raw"
# The display's own libraries (D-Bus, the X driver SDL loads) keep a few allocations to the end; the game's
# own exit is leak-checked by the headless runs, so a sanitized window run checks everything but leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/window-sound.raw" SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 800x1000x24" \
  "$game" --data-dir "$data" --window --fast --frames 900 \
  --screenshot "$out/window-frame.png" --window-readback "$out/window-readback.png" >"$out/window-smoke.log" 2>&1
grep -q "DesktopWindow: 540x960 window open" "$out/window-smoke.log" || { cat "$out/window-smoke.log"; exit 1; }
"$compare" "$out/window-frame.png" "$out/window-readback.png" 0 3
grep -q "DesktopAudio: playing at" "$out/window-smoke.log" || { cat "$out/window-smoke.log"; exit 1; }
# Silence is all zero bytes in 32-bit floats.
[ "$(tr -d '\000' <"$out/window-sound.raw" | head -c 1 | wc -c)" -eq 1 ] || { echo "the window run played only silence"; exit 1; }
rm -f "$out/window-sound.raw"
