#!/usr/bin/env bash
# The agent against the floor of its stack (bench/floor), side by side on one
# virtual desktop (Xvfb, a tray, a notification daemon, a session bus):
# ROUNDS rounds (default 5), the two programs taking turns. Each round: exec ->
# icon embedded -> icon painted, then memory, CPU time and voluntary context
# switches over IDLE seconds (default 60) of idling. The agent is logged in to
# the stand-in portal with checking every 3 minutes and idle detection on; its
# answers never change, so nothing new is announced while it idles.
# Prints one JSON line per round, then the medians, ranges and ratios.
#
#   bench/desktop/compare.sh [BUILD_DIR]      (ROUNDS=5 IDLE=60 SETTLE=10)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
rounds=${ROUNDS:-5} idle=${IDLE:-60} settle=${SETTLE:-10}
for f in "$build/src/KorvelPop" "$build/bench/floor/bench_floor" "$build/tools/portal-sim/portal-sim" \
  "$build/tools/setting-cipher/korvel-setting-cipher" "$build/bench/desktop/tray_watch"; do
  [ -x "$f" ] || { echo "missing $f: build the project first (scripts/build.sh)" >&2; exit 1; }
done

source "$root/scripts/virtual-desktop.sh"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/korvel-compare.XXXXXX")
trap 'vdesk_stop; rm -rf "$tmp"' EXIT
trap 'exit 130' INT TERM HUP
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/config XDG_CACHE_HOME=$tmp/cache XDG_RUNTIME_DIR=$tmp/runtime
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb LANG=C.UTF-8 TRAY_WATCH=$build/bench/desktop/tray_watch
unset WAYLAND_DISPLAY SESSION_MANAGER
vdesk_start "$tmp/desk"

# A portal whose lists stay as they are: one mail, nothing else.
cat >"$tmp/quiet.json" <<'JSON'
{
  "folder": "/korvel",
  "users": [{ "name": "yamada", "passwordMd5": "0d3ba12ec1aa0db391f0301e34ad001d", "uniqId": 1001,
              "displayName": "山田 太郎", "info": "" }],
  "mail": [[]]
}
JSON
"$build/tools/portal-sim/portal-sim" --scenario "$tmp/quiet.json" --port 0 --port-file "$tmp/port" --quiet \
  >"$tmp/sim.log" 2>&1 &
vdesk_track $!
vdesk_wait_for 10 test -s "$tmp/port"
url="http://127.0.0.1:$(head -n1 "$tmp/port")/korvel"

mkdir "$tmp/app"
cp "$build/src/KorvelPop" "$tmp/app/KorvelPop"
source "$root/scripts/demo-settings.sh"
write_settings() {
  demo_settings_write "$tmp/app/KorvelPop.ini" "$url" "$build/tools/setting-cipher/korvel-setting-cipher" \
    IDLECHK=1 '[IDLECHK]' TIMER=10
}

results=$tmp/results.jsonl
for round in $(seq 1 "$rounds"); do
  for who in floor agent; do
    if [ $who = floor ]; then
      python3 "$root/bench/desktop/measure.py" floor "$settle" "$idle" -- "$build/bench/floor/bench_floor" | tee -a "$results"
    else
      write_settings
      python3 "$root/bench/desktop/measure.py" agent "$settle" "$idle" -- "$tmp/app/KorvelPop" | tee -a "$results"
    fi
  done
done

python3 - "$results" <<'PY'
import json, statistics, sys
rows = [json.loads(l) for l in open(sys.argv[1])]
keys = [("embedded_ms", "exec -> icon embedded (ms)"), ("painted_ms", "exec -> icon painted (ms)"),
        ("desktop_kb", "memory, this desktop's share (KiB)"), ("rss_kb", "RSS (KiB)"), ("uss_kb", "USS (KiB)"),
        ("cpu_ms", "CPU over the idle time (ms)"), ("switches", "voluntary context switches"),
        ("libraries", "shared libraries mapped")]
floor = [r for r in rows if r["name"] == "floor"]
agent = [r for r in rows if r["name"] == "agent"]
print("\n| figure | floor median (min-max) | agent median (min-max) | ratio median (per pair min-max) |")
print("|---|---|---|---|")
for key, label in keys:
    f = [r[key] for r in floor if r.get(key) is not None]
    a = [r[key] for r in agent if r.get(key) is not None]
    if not f or not a:
        continue
    pairs = [x[key] / y[key] for x, y in zip(agent, floor) if x.get(key) is not None and y.get(key)]
    med = lambda v: statistics.median(v)
    ratio = med(a) / med(f) if med(f) else float("nan")
    print(f"| {label} | {med(f):g} ({min(f):g}-{max(f):g}) | {med(a):g} ({min(a):g}-{max(a):g}) | "
          f"{ratio:.2f}x ({min(pairs):.2f}-{max(pairs):.2f}) |" if pairs else f"| {label} | {med(f):g} | {med(a):g} | - |")
PY
