# Shared by the desktop tests: the test's own folders, the stand-in portal,
# the agent started with the demo settings, and the checks of what the
# portal received and the daemon showed.
#
# Source it with root set (the source tree), after sourcing the desktop
# script (scripts/virtual-desktop.sh or scripts/real-desktop.sh), then:
#   e2e_begin                     makes $tmp with a home, configuration and
#                                 runtime folder of its own and exports them;
#                                 the desktop is stopped (and $tmp removed
#                                 unless KEEP_E2E=1) at the exit
#   e2e_start_agent AGENT SIM CIPHER [LINE...]
#                                 starts the stand-in portal and a copy of the
#                                 agent whose demo settings log in at start
#                                 (LINEs as demo_settings_write takes them);
#                                 sets agent (its process id) and ini; the
#                                 settings as written are in
#                                 $tmp/settings-before.ini
#   expect WHAT COMMAND..., expect_within SECONDS WHAT COMMAND...
#                                 checks that, when they fail, are written
#                                 down with the desktop's state and let the
#                                 test go on; e2e_finish ends the test, failed
#                                 when one of them did
# A test may define desktop_state, printed at every failure, and
# desktop_shot FILE, which saves the screen as PNG where the X server's root
# window does not show it (Xwayland).

e2e_begin() {
  tmp=$(mktemp -d "${TMPDIR:-/tmp}/korvel-e2e.XXXXXX")
  trap e2e_cleanup EXIT
  trap 'exit 130' INT TERM HUP
  # Whoever runs the test, root included, the agent's lock and settings stay
  # in here.
  export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/config XDG_CACHE_HOME=$tmp/cache XDG_RUNTIME_DIR=$tmp/runtime
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  export QT_QPA_PLATFORM=xcb LANG=C.UTF-8
  # The helpers import each other; no byte-code is left in the source tree.
  export PYTHONDONTWRITEBYTECODE=1
  # Nor does the caller's session reach the agent: these name the desktop it
  # adapts to, and a desktop script sets those its desktop gives.
  unset WAYLAND_DISPLAY SESSION_MANAGER XDG_SESSION_TYPE XDG_CURRENT_DESKTOP SWAYSOCK I3SOCK
}

e2e_cleanup() {
  vdesk_stop
  if [ "${KEEP_E2E:-}" = 1 ]; then echo "kept: $tmp"; else rm -rf "$tmp"; fi
}

failures=()
failed() {
  failures+=("$1")
  echo "FAILED: $1" >&2
  if declare -F desktop_state >/dev/null; then desktop_state >&2 || true; fi
  save_screen || true
}
expect() { # expect WHAT COMMAND...
  local what=$1
  shift
  "$@" || failed "$what"
}
expect_within() { # expect_within SECONDS WHAT COMMAND...
  local seconds=$1 what=$2
  shift 2
  vdesk_wait_for "$seconds" "$@" || failed "$what"
}
e2e_finish() {
  if [ ${#failures[@]} -gt 0 ]; then
    echo "FAIL: ${#failures[@]} checks failed:" >&2
    printf '  %s\n' "${failures[@]}" >&2
    exit 1
  fi
  echo "PASS"
}

fail() {
  echo "FAIL: $*" | tr "\n" " " >&2; echo >&2
  if [ ${#failures[@]} -gt 0 ]; then
    echo "--- checks failed before" >&2
    printf '%s\n' "${failures[@]}" >&2
  fi
  if declare -F desktop_state >/dev/null; then desktop_state >&2 || true; fi
  echo "--- portal calls" >&2; cat "$tmp/calls.log" >&2 || true
  echo "--- notifications" >&2; cat "$tmp/desk/notifications.log" >&2 || true
  echo "--- agent" >&2; tail -n 30 "$tmp/agent.log" >&2 || true
  save_screen
  exit 1
}
# The screen at the first failure.
save_screen() {
  [ ! -e "$tmp/failure.png" ] || return 0
  local shot=(python3 "$root/scripts/xshot.py" png)
  if declare -F desktop_shot >/dev/null; then shot=(desktop_shot); fi
  "${shot[@]}" "$tmp/failure.png" 2>/dev/null &&
    echo "screen at the failure: $tmp/failure.png (KEEP_E2E=1 keeps it)" >&2
}
wait_for() { # wait_for SECONDS WHAT COMMAND...
  local seconds=$1 what=$2
  shift 2
  vdesk_wait_for "$seconds" "$@" || fail "$what"
}
calls() { cat "$tmp/calls.log" 2>/dev/null || true; }
# The operations the portal received, one per line.
operations() { calls | sed -n 's/^{"operation":"\([A-Za-z]*\)".*/\1/p'; }
# The last call of an operation, as "param=value" lines.
last_call() {
  calls | python3 -c '
import json, sys
found = [json.loads(l) for l in sys.stdin if json.loads(l)["operation"] == sys.argv[1]]
if found:
    for k, v in sorted(found[-1]["parameters"].items()):
        print("%s=%s" % (k, v))
' "$1"
}
# (grep reads to the end: with pipefail, grep -q would fail the pipe it leaves early)
has_op() { operations | grep -x "$1" >/dev/null; }
count_of() { operations | grep -cx "$1" || true; }
ended() { ! kill -0 "$1" 2>/dev/null; }
notified() { grep -qF -- "$1" "$tmp/desk/notifications.log"; }

e2e_start_agent() {
  local agent_build=$1 sim=$2 cipher=$3
  shift 3
  "$sim" --scenario "$root/tools/portal-sim/demo-scenario.json" --port 0 --port-file "$tmp/port" \
    --log "$tmp/calls.log" --quiet >"$tmp/sim.log" 2>&1 &
  vdesk_track $!
  wait_for 10 "portal-sim did not start" test -s "$tmp/port"
  local url="http://127.0.0.1:$(head -n1 "$tmp/port")/korvel"

  # The agent keeps its settings beside its executable: a copy of its own
  # here leaves the build folder's settings alone.
  mkdir "$tmp/app"
  cp "$agent_build" "$tmp/app/KorvelPop"
  ini=$tmp/app/KorvelPop.ini
  # shellcheck source=../../scripts/demo-settings.sh
  source "$root/scripts/demo-settings.sh"
  demo_settings_write "$ini" "$url" "$cipher" "$@" || fail "the demo settings were not written"
  cp "$ini" "$tmp/settings-before.ini"

  "$tmp/app/KorvelPop" >"$tmp/agent.log" 2>&1 &
  agent=$!
  vdesk_track "$agent"
}
