#!/usr/bin/env bash
# Cross-builds the Windows agent on Debian 12 with MinGW-w64 and a Qt 6.4.2
# built for it, into ./build-win (or $BUILD_DIR). Targets to build may be
# named on the command line (default: the ones the port builds so far).
#
#   KORVEL_QT_MINGW   the Qt for MinGW: an unpacked folder (holding
#                     bin/qt-cmake) or the .tar.xz archive; default the
#                     archive in ../shared/windows/ beside the repository
#   KORVEL_QT_CACHE   where an archive is unpacked (default build-win-qt/)
#   JOBS              parallel compile jobs (default 2)
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
build_dir=${BUILD_DIR:-build-win}
jobs=${JOBS:-2}

die() { echo "build-windows: $*" >&2; exit 1; }

# The cross compilers (posix threads: Qt's archive is built with them), the
# resource compiler's tools, and Wine to run the tests. Only what is missing.
packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools wine wine64
          qt6-base-dev-tools ninja-build cmake)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "build-windows: installing ${missing[*]}"
  [ "$(id -u)" = 0 ] || die "run as root, or install first: apt-get install ${missing[*]}"
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The Qt for MinGW: a folder is used as it is, an archive is unpacked once.
qt=${KORVEL_QT_MINGW:-}
if [ -z "$qt" ]; then
  for candidate in "$repo/../shared/windows/qt6.4.2-mingw-w64-x86_64-posix.tar.xz" \
                   /work/shared/windows/qt6.4.2-mingw-w64-x86_64-posix.tar.xz; do
    if [ -f "$candidate" ]; then qt=$candidate; break; fi
  done
fi
if [ -z "$qt" ] || [ ! -e "$qt" ]; then
  die "no Qt for MinGW found${qt:+ at $qt}. Build one with build-qt-mingw.sh (it sits beside
the archive in the shared windows folder; about 45 min of CPU on 2 cores), then set
KORVEL_QT_MINGW to the archive it writes or to the unpacked folder."
fi
qt_cmake=
if [ -d "$qt" ]; then
  for c in "$qt/bin/qt-cmake" "$qt/qt6-mingw/bin/qt-cmake"; do
    [ -x "$c" ] && { qt_cmake=$c; break; }
  done
  [ -n "$qt_cmake" ] || die "$qt holds no bin/qt-cmake"
else
  cache=${KORVEL_QT_CACHE:-$repo/build-win-qt}
  stamp="$cache/.unpacked-$(basename "$qt")-$(stat -c %s-%Y "$qt")"
  if [ ! -f "$stamp" ]; then
    echo "build-windows: unpacking $qt into $cache"
    rm -rf "$cache"
    mkdir -p "$cache"
    tar -xJf "$qt" -C "$cache"
    touch "$stamp"
  fi
  qt_cmake=$(find "$cache" -maxdepth 3 -path '*/bin/qt-cmake' | head -n1)
  [ -n "$qt_cmake" ] || die "the archive $qt holds no bin/qt-cmake"
fi
qt_prefix=$(cd "$(dirname "$qt_cmake")/.." && pwd)

# Configured every time: quick once the cache is there, and a folder whose
# first configure failed is taken up again.
generator=()
[ -f "$build_dir/CMakeCache.txt" ] || generator=(-G Ninja)
ccache=()
command -v ccache >/dev/null && ccache=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
nice -n 19 "$qt_cmake" -S . -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVEL_WERROR=ON -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/wine "${ccache[@]}" --no-warn-unused-cli >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  # What the port builds so far (tests/CMakeLists.txt): every layer and the
  # tests that build for Windows; the agent joins once it links.
  targets=(windows_port)
fi
nice -n 19 cmake --build "$build_dir" -j"$jobs" --target "${targets[@]}"

# The DLLs a test or the agent needs at run time, for WINEPATH.
echo "build-windows: built ${targets[*]} in $build_dir; Qt and MinGW DLLs in $qt_prefix/bin"
echo "$qt_prefix" > "$build_dir/qt-prefix.txt"
