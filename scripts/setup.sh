#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the programs need.
# Installs only what is missing; runs apt-get update first when it must install.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libgl-dev
  libzip-dev zipcmp zipmerge ziptool
  zlib1g-dev libjpeg62-turbo-dev libpugixml-dev libqpdf-dev
  fonts-liberation2 ccache
  zip unzip poppler-utils libxml2-utils
  cups-daemon cups-client cups-filters xvfb xdotool x11-apps
  shared-mime-info desktop-file-utils libglib2.0-bin xdg-utils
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
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
