#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
session="$PWD/scripts/test-session.sh"
cd "${BUILD_DIR:-build}"
# A private desktop bus and sound server for the tests.
"$session" ctest --output-on-failure -j"$(nproc)"
