#!/usr/bin/env bash
# Starts the local stand-in server for the session and runs the game against it.
#   tools/play.sh BUILD_DIR [game args...]
# The game's arguments go to the game untouched (its own --data-dir included); the server keeps its state in
# a folder of its own, so wiping the game's data folder is what a reinstall is: the cloud copy stays.
set -euo pipefail
build=$1; shift

# The back-end's database, session secret and a self-signed certificate for loopback, made on first use; the
# game trusts the certificate through the BackendCaFile setting.
state=${MIRTHVALE_SERVER_STATE:-${XDG_STATE_HOME:-$HOME/.local/state}/mirthvale-server}
# Earlier versions kept it inside the game's default data folder; moved once so the cloud copy is kept.
old_state=${MIRTHVALE_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/mirthvale}/server
if [ -z "${MIRTHVALE_SERVER_STATE:-}" ] && [ -d "$old_state" ] && [ ! -e "$state" ]; then
  mkdir -p "$(dirname "$state")" && mv "$old_state" "$state"
fi
mkdir -p "$state" && chmod 700 "$state"
if [ ! -s "$state/cert.pem" ] || [ ! -s "$state/key.pem" ]; then
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 825 -subj "/CN=127.0.0.1" \
    -addext "subjectAltName=IP:127.0.0.1,DNS:localhost" -keyout "$state/key.pem" -out "$state/cert.pem" \
    >/dev/null 2>&1 || rm -f "$state/cert.pem" "$state/key.pem"
fi
[ -s "$state/session-secret" ] || (umask 077; openssl rand -hex 32 >"$state/session-secret")
# The rates' access key: 32 lower-case hex digits, made once; the server asks for it and the game sends it.
[ -s "$state/currency-key" ] || (umask 077; openssl rand -hex 16 >"$state/currency-key")
currency_key=$(tr -d '[:space:]' <"$state/currency-key")
server_args=(--port 0 --db "$state/backend.sqlite" --session-secret-file "$state/session-secret")
export MIRTHVALE_CURRENCY_ACCESS_KEY="$currency_key"  # read by the server and the game alike
# The EU check answers for this country (default: one outside the law, so no consent dialog).
[ -n "${MIRTHVALE_PLAY_EU_COUNTRY:-}" ] && server_args+=(--eu-country "$MIRTHVALE_PLAY_EU_COUNTRY")

# The services kit's id settings for the local stand-ins: each id and service key made once at random and
# kept with the server's state (never committed), so the game's data folder (whichever the player chose)
# holds only the game's. The id-settings file is written from them each run, so the server and the game
# always hold the same keys.
keys="$state/keys"
mkdir -p "$keys" && chmod 700 "$keys"
key() { [ -s "$keys/$1" ] || (umask 077; echo "local-$1-$(openssl rand -hex 6)" >"$keys/$1"); tr -d '[:space:]' <"$keys/$1"; }
ids="$state/kelvorin-ids.json"
export MIRTHVALE_KELVORIN_ID_SETTINGS_FILE="${MIRTHVALE_KELVORIN_ID_SETTINGS_FILE:-$ids}"
(umask 077; cat >"$ids" <<JSON
{"params": {"amplitude": "$(key amplitude)", "appsflyer_key": "$(key appsflyer)", "appsflyer_dev": "$(key appsflyer-dev)",
            "facebook_app_id": "$(key facebook)"},
 "platforms": [{"bundle": "com.mirthvale.game", "platform": "google_play",
                "params": {"admob_interstitial_main": "$(key interstitial)", "admob_rewarded_main": "$(key rewarded)"}}]}
JSON
)
# The analytics collector: each client's key as the id settings hold it; the keys reach the server through
# its environment, never its command line.
collector_keys="product-analytics=$(key amplitude),attribution=$(key appsflyer-dev),social=$(key facebook)"
collector_keys+=",app-analytics=$(key app-analytics)"
export MIRTHVALE_APP_ANALYTICS_KEY="$(key app-analytics)"
server_args+=(--analytics-db "$state/analytics.sqlite")
if [ -s "$state/cert.pem" ] && [ -s "$state/key.pem" ]; then
  server_args+=(--cert "$state/cert.pem" --key "$state/key.pem")
  export MIRTHVALE_BACKEND_CA_FILE="$state/cert.pem"
else
  echo "play: no certificate could be made; the local server runs without TLS" >&2
fi

server_log=$(mktemp)
MIRTHVALE_ANALYTICS_COLLECTOR_KEYS="$collector_keys" "$build/mirthvale-server" "${server_args[@]}" >"$server_log" 2>&1 &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; rm -f "$server_log"' EXIT
for _ in $(seq 1 100); do
  grep -q "listening on" "$server_log" && break
  sleep 0.05
done
url=$(grep -o 'http[s]*://[^ ]*' "$server_log" | head -n 1 || true)
if [ -n "$url" ]; then
  export MIRTHVALE_SERVER_URL="$url"
  export MIRTHVALE_TIME_SERVER_URL="${MIRTHVALE_TIME_SERVER_URL:-$url/timestamp.php}"
  export MIRTHVALE_BALANCE_TABLE_URL="${MIRTHVALE_BALANCE_TABLE_URL:-$url/tables/Balance.tsv}"
  export MIRTHVALE_URLS_DICTIONARY_TABLE_URL="${MIRTHVALE_URLS_DICTIONARY_TABLE_URL:-$url/tables/Links.tsv}"
  export MIRTHVALE_PREDEFINED_QUESTS_TABLE_URL="${MIRTHVALE_PREDEFINED_QUESTS_TABLE_URL:-$url/tables/Quests.csv}"
  port=${url##*:}
  export MIRTHVALE_BACKEND_SCHEME="${url%%://*}" MIRTHVALE_BACKEND_HOST=127.0.0.1 MIRTHVALE_BACKEND_PORT="${port%%/*}"
  export MIRTHVALE_KELVORIN_API_URL="${MIRTHVALE_KELVORIN_API_URL:-$url}"
  export MIRTHVALE_ANALYTICS_COLLECTOR_URL="${MIRTHVALE_ANALYTICS_COLLECTOR_URL:-$url}"
  echo "play: local server at $url (its state in $state)"
else
  echo "play: the local server did not start; playing offline" >&2
fi
# With a display the game opens its window; without one it runs headless.
window=()
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then window=(--window); fi
"$build/mirthvale" "${window[@]}" "$@"
