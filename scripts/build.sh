#!/usr/bin/env bash
# Configures and builds into ./build (or $BUILD_DIR). A new build folder uses
# Ninja; an existing one keeps the generator it was made with.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
generator=()
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  generator=(-G Ninja)
fi
cmake -S . -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CI:+-DKORVEL_WERROR=ON} >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
