#!/usr/bin/env bash
# Starts the local stand-in server for the session and runs the game against it.
#   tools/play.sh BUILD_DIR [game args...]
set -euo pipefail
build=$1; shift
data=${MIRTHVALE_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/mirthvale}
mkdir -p "$data"

server_log=$(mktemp)
"$build/mirthvale-server" --port 0 >"$server_log" 2>&1 &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; rm -f "$server_log"' EXIT
for _ in $(seq 1 100); do
  grep -q "listening on" "$server_log" && break
  sleep 0.05
done
url=$(grep -o 'http[s]*://[^ ]*' "$server_log" | head -n 1 || true)
if [ -n "$url" ]; then
  export MIRTHVALE_SERVER_URL="$url"
  echo "play: local server at $url"
else
  echo "play: the local server did not start; playing offline" >&2
fi
"$build/mirthvale" --data-dir "$data" "$@"
