#!/usr/bin/env bash
# Runs a command inside a private test session and returns its exit code:
#  - a desktop bus of its own (dbus-run-session), for the tests that talk to one;
#  - a sound server of its own (PulseAudio) whose only output is a null sink,
#    so tests can play real sound and record it from the sink's monitor
#    without a sound card and without touching the user's own sound server.
# Without PulseAudio installed the command still runs, with no sound output:
# the tests that need one skip.
# Usage: scripts/test-session.sh <command...>     e.g. scripts/test-session.sh ctest -j2
# Works as root (as on CI) and as a normal user.
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 <command...>" >&2
  exit 2
fi

# First pass: the bus, then this script again inside it.
if [ "${1-}" != "--inside-bus" ]; then
  exec dbus-run-session -- bash "$0" --inside-bus "$@"
fi
shift

sink=korvel_test_sink
runtime=$(mktemp -d "${TMPDIR:-/tmp}/korvel-pulse.XXXXXX")
pulse_pid=

cleanup() {
  if [ -n "$pulse_pid" ]; then
    kill "$pulse_pid" 2>/dev/null || true
    wait "$pulse_pid" 2>/dev/null || true
  fi
  rm -rf "$runtime"
}
trap cleanup EXIT
# An interrupted run still ends the daemon and removes its folder.
trap 'exit 130' INT TERM HUP

start_pulse() {
  command -v pulseaudio >/dev/null && command -v pactl >/dev/null || {
    echo "test-session: PulseAudio not installed; running without a sound output" >&2
    return 1
  }
  mkdir -m 700 "$runtime/pulse" "$runtime/state" "$runtime/config"
  # Everything the daemon keeps lives in the session's own folder, so it
  # neither meets nor changes a sound server the user runs. Root needs
  # --system=false spelt out; -n skips the default script with its hardware
  # detection; the daemon stays up until it is killed at the end.
  HOME="$runtime" XDG_RUNTIME_DIR="$runtime" XDG_CONFIG_HOME="$runtime/config" \
    PULSE_RUNTIME_PATH="$runtime/pulse" PULSE_STATE_PATH="$runtime/state" \
    pulseaudio --daemonize=no --system=false -n --exit-idle-time=-1 --use-pid-file=no \
      --realtime=no --high-priority=no --disable-shm=yes \
      --load="module-null-sink sink_name=$sink rate=44100 channels=2" \
      --load="module-native-protocol-unix auth-anonymous=1 socket=$runtime/pulse/native" \
      >"$runtime/pulse.log" 2>&1 &
  pulse_pid=$!
  export PULSE_SERVER="unix:$runtime/pulse/native"
  # The daemon lets anyone on its socket in; its cookie only spares clients
  # a warning about a missing one.
  export PULSE_COOKIE="$runtime/config/pulse/cookie"
  # Ready when it answers; give up after about five seconds.
  for _ in $(seq 50); do
    if pactl info >/dev/null 2>&1; then
      pactl set-default-sink "$sink"
      # Tests that record what was played find the monitor here.
      export KORVEL_TEST_SINK_MONITOR="$sink.monitor"
      return 0
    fi
    kill -0 "$pulse_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "test-session: PulseAudio did not start; running without a sound output" >&2
  cat "$runtime/pulse.log" >&2 || true
  kill "$pulse_pid" 2>/dev/null || true
  wait "$pulse_pid" 2>/dev/null || true
  pulse_pid=
  unset PULSE_SERVER PULSE_COOKIE
  return 1
}

start_pulse || true

rc=0
"$@" || rc=$?
exit "$rc"
