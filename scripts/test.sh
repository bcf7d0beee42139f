#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
cd "${BUILD_DIR:-build}"
# Tests that talk to a desktop bus get a private one.
dbus-run-session -- ctest --output-on-failure -j"$(nproc)"
