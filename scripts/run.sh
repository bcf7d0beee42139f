#!/usr/bin/env bash
# Installs what is missing, builds, starts the bundled stand-in portal on this
# machine and then the agent. The first start opens the settings window with
# the stand-in's address filled in: log in as yamada / korvel (or sato / hanako).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
build=${BUILD_DIR:-build}
port=${KORVEL_DEMO_PORT:-18642}
url="http://127.0.0.1:$port/korvel"

"$build"/tools/portal-sim/portal-sim --scenario tools/portal-sim/sample-scenario.json \
    --port "$port" --quiet &
sim=$!
trap 'kill "$sim" 2>/dev/null || true' EXIT

# A first run gets the stand-in's address; an existing settings file is left alone.
ini="$build/src/KorvelPop.ini"
if [ ! -e "$ini" ]; then
  (umask 077 && printf '[SETTING]\nURL=%s\n' "$url" > "$ini")
fi
echo "Stand-in portal: $url  (users: yamada / korvel, sato / hanako)"
# The browser window's engine refuses to start as root with its sandbox on:
# for this demo only, never in a user's session.
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
"$build"/src/KorvelPop
