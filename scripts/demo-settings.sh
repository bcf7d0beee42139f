#!/usr/bin/env bash
# The settings file that logs the demo user in to the stand-in portal at
# start, with automatic checking every 3 minutes. Shared by scripts/run.sh,
# the desktop test and the desktop benchmark.
#
# Source it, then:
#   demo_settings_write FILE URL CIPHER [LINE...]
#     writes FILE (mode 600, its folder made when missing) for DEMO_USER /
#     DEMO_PASSWORD at URL, the password stored by CIPHER (the agent's own
#     korvel-setting-cipher, so that it is stored exactly as the agent stores
#     it). Each LINE "KEY=VALUE" goes into [SETTING] until a line "[SECTION]",
#     which starts a section of its own after the others; the lines after it
#     go there. Fails, writing nothing, when the password did not come out
#     encoded.

DEMO_USER=yamada
DEMO_PASSWORD=korvel

demo_settings_write() {
  local file=$1 url=$2 cipher=$3 stored line
  shift 3
  stored=$(printf '%s\n' "$DEMO_PASSWORD" | "$cipher") || return 1
  if [ -z "$stored" ] || [ "$stored" = "$DEMO_PASSWORD" ]; then
    echo "demo-settings: the password was not encoded: '$stored'" >&2
    return 1
  fi
  local setting=() sections=() in_section=
  for line in "$@"; do
    case $line in \[*\]) in_section=1 ;; esac
    if [ -n "$in_section" ]; then sections+=("$line"); else setting+=("$line"); fi
  done
  mkdir -p "$(dirname "$file")"
  (
    umask 077
    {
      printf '%s\n' "[SETTING]" "URL=$url" "USR=$DEMO_USER" "PWD=$stored" AUTOLOGIN=1 AUTOCHK=1
      [ ${#setting[@]} -eq 0 ] || printf '%s\n' "${setting[@]}"
      printf '%s\n' "[AUTOCHK]" INTERVAL=3
      [ ${#sections[@]} -eq 0 ] || printf '%s\n' "${sections[@]}"
    } >"$file"
  )
}
