#!/usr/bin/env bash
# Installs every build and test dependency on Debian 12. Idempotent: when all
# packages are already there it only checks and returns.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-svg-dev qt6-multimedia-dev libgl-dev
  nettle-dev libxcb-screensaver0-dev libx11-dev
  libwayland-dev wayland-protocols plasma-wayland-protocols sway wtype
  fonts-noto-cjk fonts-ipafont-gothic dbus python3
  libical-dev libglib2.0-dev libglib2.0-bin qt6-webengine-dev xvfb xauth
  pulseaudio pulseaudio-utils
  desktop-file-utils appstream librsvg2-bin dpkg-dev
  trayer dunst xdotool x11-apps x11-utils x11-xserver-utils
  kwin-x11 xfce4-panel xfconf xwayland grim
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
