#!/usr/bin/env bash
# Installs the Debian 12 packages that building, playing and testing need, if any is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  # scripts/format.sh calls it by name: another version formats some lines differently.
  clang-format-14
  liballegro4-dev libloadpng4-dev libpng-dev zlib1g-dev
  googletest libgtest-dev libbenchmark-dev
  qt6-base-dev
  # The list server's HTTP and a host's router over UPnP; the router of the UPnP test.
  libmicrohttpd-dev libminiupnpc-dev miniupnpd-nftables nftables iproute2
  xvfb xdotool x11-apps x11-xkb-utils desktop-file-utils
  # Internet play's tests: network namespaces joined by delayed links (tests/support/netlab.h).
  iproute2 vde2
  # The Debian package and its test: dpkg-shlibdeps, lintian, appstreamcli, man, systemd-analyze.
  dpkg-dev lintian appstream man-db systemd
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

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
