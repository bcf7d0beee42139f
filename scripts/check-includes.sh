#!/usr/bin/env bash
# Checks the include table of ARCHITECTURE.md over src/: which folder may
# include which. The build enforces the same through one library per layer;
# this check also names the offending line. Prints every violation; exit 1 if any.
set -euo pipefail
src=${1:-"$(dirname "$0")/../src"}
cd "$src"

grep -rnE --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' . | awk '
BEGIN {
  subsystems = "tray settings service presence notify outlook web"
  allowed["platform"] = "platform"
  allowed["core"] = "core platform"
  allowed["app"] = "app core platform " subsystems
  allowed["web/plugin"] = "web"
  n = split(subsystems, s, " ")
  for (i = 1; i <= n; i++) allowed[s[i]] = s[i] " core platform"
  bad = 0
}
{
  # ./<folder>/<file>:<line>:#include "<target>"
  file = $0; sub(/^\.\//, "", file); sub(/:.*/, "", file)
  folder = file; sub(/\/.*/, "", folder)
  if (file ~ /^web\/plugin\//) folder = "web/plugin"
  if (!(folder in allowed)) next
  target = $0; sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
  line = $0; sub(/^\.\//, "", line)
  if (target ~ /(^|\/)\.\.\//) {
    print line ": includes by a relative path that leaves its folder"; bad = 1; next
  }
  if (target !~ /\//) next  # a file beside it, or a generated header
  top = target; sub(/\/.*/, "", top)
  if ((" " allowed[folder] " ") !~ (" " top " ")) {
    print line ": " folder "/ may include only: " allowed[folder]; bad = 1
  }
}
END {
  if (!bad) print "includes follow the layer table"
  exit bad
}'
