#!/usr/bin/env bash
# Builds the Debian packages into a folder of your choice (default: build-package/dist/):
#   korvelpop_<version>_<arch>.deb          the agent
#   korvelpop-browser_<version>_<arch>.deb  its portal browser window (Qt WebEngine)
# Usage: scripts/package.sh [out-dir]
# The build folder is build-package/ (KORVEL_PACKAGE_BUILD_DIR to use another,
# for instance an existing build folder). Needs dpkg-dev for dpkg-shlibdeps,
# which computes the packages' library dependencies (scripts/install-deps.sh).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${KORVEL_PACKAGE_BUILD_DIR:-$here/build-package}")
out=$(realpath -m "${1:-$build/dist}")

command -v dpkg-shlibdeps >/dev/null || {
  echo "package.sh: dpkg-shlibdeps not found (package dpkg-dev)" >&2
  exit 1
}

if [ ! -f "$build/CMakeCache.txt" ]; then
  launcher=()
  if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF "${launcher[@]}"
fi
cmake --build "$build" -j"$(nproc)"

# CPack stages and packs in a folder of its own; only the packages go to $out.
rm -rf "$build/cpack"
(cd "$build" && cpack -G DEB -B "$build/cpack")
mkdir -p "$out"
for deb in "$build"/cpack/*.deb; do
  cp "$deb" "$out/"
  echo "$out/$(basename "$deb")"
done
