#!/usr/bin/env bash
# Installs the build into throwaway folders and checks the result.
#   check_install.sh layout     the files and where they land, the libraries,
#                               the browser module as the installed agent finds it
#   check_install.sh validate   desktop-file-validate and appstreamcli on the
#                               installed entries (exit 77, skipped, when missing)
#   check_install.sh package    builds the Debian packages with CPack, checks their
#                               computed dependencies, unpacks them into a throwaway
#                               root and checks the same layout there (exit 77,
#                               skipped, without dpkg-shlibdeps)
# Environment (set by the test): KORVEL_BUILD_DIR, KORVEL_APP_ID,
# KORVEL_ICON_SIZES, KORVEL_BROWSER_PROBE (empty when built without the browser).
set -euo pipefail

mode=${1:?usage: check_install.sh layout|validate|package}
build=${KORVEL_BUILD_DIR:?}
id=${KORVEL_APP_ID:?}
work=$(mktemp -d "${TMPDIR:-/tmp}/korvel-install.XXXXXX")
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

root=$work/root
if [ "$mode" = package ]; then
  command -v dpkg-shlibdeps >/dev/null || {
    echo "SKIP: dpkg-shlibdeps not installed (dpkg-dev)"
    exit 77
  }
  (cd "$build" && cpack -G DEB -B "$work/cpack") >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log" >&2
    exit 1
  }
  agent=$(echo "$work"/cpack/korvelpop_*.deb)
  [ -f "$agent" ] || { echo "FAIL: no korvelpop package" >&2; exit 1; }
  depends=$(dpkg-deb -f "$agent" Depends)
  echo "korvelpop Depends: $depends"
  # Computed from the binaries, not written by hand: the libraries it links.
  for lib in libqt6widgets6 libqt6svg6 libqt6network6 libqt6multimedia6 libnettle8 libical3 libxcb-screensaver0 qt6-qpa-plugins fonts-ipafont-gothic; do
    grep -q "\b$lib\b" <<<"$depends" || fail "korvelpop does not depend on $lib"
  done
  if grep -q webengine <<<"$depends"; then fail "korvelpop depends on the web engine"; fi
  if grep -q libcurl <<<"$depends"; then fail "korvelpop depends on a second network stack (libcurl)"; fi
  dpkg-deb -I "$agent" conffiles | grep -qx "/etc/xdg/autostart/$id.desktop" ||
    fail "the autostart entry is not a conffile"
  dpkg-deb -x "$agent" "$root"
  if [ -n "${KORVEL_BROWSER_PROBE:-}" ]; then
    browser=$(echo "$work"/cpack/korvelpop-browser_*.deb)
    [ -f "$browser" ] || { echo "FAIL: no korvelpop-browser package" >&2; exit 1; }
    [ "$(dpkg-deb -f "$agent" Recommends)" = "korvelpop-browser, libwayland-client0" ] || fail "korvelpop does not recommend korvelpop-browser and the Wayland client library"
    bdepends=$(dpkg-deb -f "$browser" Depends)
    echo "korvelpop-browser Depends: $bdepends"
    grep -q "libqt6webenginewidgets6" <<<"$bdepends" || fail "korvelpop-browser does not depend on the web engine"
    grep -q "korvelpop (= $(dpkg-deb -f "$agent" Version))" <<<"$bdepends" ||
      fail "korvelpop-browser does not depend on the agent of its own version"
    dpkg-deb -x "$browser" "$root"
  fi
else
  # As a distribution package does: prefix /usr into a staging root.
  DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log" || {
    cat "$work/install.log" >&2
    exit 1
  }
fi

if [ "$mode" = validate ]; then
  missing=()
  command -v desktop-file-validate >/dev/null || missing+=("desktop-file-validate (desktop-file-utils)")
  command -v appstreamcli >/dev/null || missing+=("appstreamcli (appstream)")
  if [ ${#missing[@]} -ne 0 ]; then
    echo "SKIP: not installed: ${missing[*]}"
    exit 77
  fi
  # desktop-file-validate exits 0 on hints; print everything, fail on errors and warnings.
  for entry in "$root/usr/share/applications/$id.desktop" "$root/etc/xdg/autostart/$id.desktop"; do
    out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate $entry"
    [ -z "$out" ] || echo "$out"
    if grep -qE ": (error|warning):" <<<"$out"; then fail "$entry: $out"; fi
  done
  appstreamcli validate --no-net --explain "$root/usr/share/metainfo/$id.metainfo.xml" ||
    fail "appstreamcli validate $id.metainfo.xml"
  [ "$failures" -eq 0 ] || exit 1
  echo "validators passed"
  exit 0
fi

# --- layout: exactly these files, nothing else ------------------------------
expected=(
  "usr/bin/KorvelPop"
  "usr/lib/korvelpop/korvelsound.so"
  "usr/share/applications/$id.desktop"
  "usr/share/metainfo/$id.metainfo.xml"
  "usr/share/icons/hicolor/scalable/apps/$id.svg"
  "etc/xdg/autostart/$id.desktop"
)
for size in $KORVEL_ICON_SIZES; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
if [ -n "${KORVEL_BROWSER_PROBE:-}" ]; then
  expected+=("usr/lib/korvelpop/korvelbrowser.so")
fi
diff -u <(printf '%s\n' "${expected[@]}" | sort) <(cd "$root" && find . -type f -printf '%P\n' | sort) ||
  fail "installed files differ from the expected layout (- expected, + installed)"

[ -x "$root/usr/bin/KorvelPop" ] || fail "usr/bin/KorvelPop is not executable"

# Each PNG is the size its folder says (width and height from the IHDR chunk).
for size in $KORVEL_ICON_SIZES; do
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -f "$png" ] || continue
  dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{ printf "%d %d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }')
  [ "$dims" = "$size $size" ] || fail "$png is $dims, not $size x $size"
done

# The entries name what is installed: the executable and the icon.
for entry in "$root/usr/share/applications/$id.desktop" "$root/etc/xdg/autostart/$id.desktop"; do
  [ -f "$entry" ] || continue
  grep -qx "Exec=KorvelPop" "$entry" || fail "$entry does not start KorvelPop"
  grep -qx "Icon=$id" "$entry" || fail "$entry does not use the installed icon $id"
done
metainfo=$root/usr/share/metainfo/$id.metainfo.xml
if [ -f "$metainfo" ]; then
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $id.desktop"
  grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
fi

# Every library the binaries need is found on this system.
binaries=("$root/usr/bin/KorvelPop" "$root/usr/lib/korvelpop/korvelsound.so")
[ -z "${KORVEL_BROWSER_PROBE:-}" ] || binaries+=("$root/usr/lib/korvelpop/korvelbrowser.so")
for binary in "${binaries[@]}"; do
  [ -f "$binary" ] || continue
  if ldd "$binary" | grep "not found"; then fail "$binary: libraries not found"; fi
done

# The module is found from bin/ the way the installed agent looks for it: a
# probe linked with the agent's loader runs from the installed bin/ folder.
if [ -n "${KORVEL_BROWSER_PROBE:-}" ]; then
  cp "$KORVEL_BROWSER_PROBE" "$root/usr/bin/probe_browser_module"
  "$root/usr/bin/probe_browser_module" || fail "the installed agent's folders do not hold a loadable browser module"
fi

if [ "$mode" = package ]; then
  [ "$failures" -eq 0 ] || exit 1
  echo "packages as expected"
  exit 0
fi

# Any prefix other than /usr keeps the autostart entry under the prefix.
other=$work/opt
cmake --install "$build" --prefix "$other" >"$work/install-other.log" || {
  cat "$work/install-other.log" >&2
  exit 1
}
[ -f "$other/etc/xdg/autostart/$id.desktop" ] || fail "prefix $other: no etc/xdg/autostart/$id.desktop"
[ -x "$other/bin/KorvelPop" ] || fail "prefix $other: no bin/KorvelPop"

[ "$failures" -eq 0 ] || exit 1
echo "install layout as expected"
