#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Veloran need (Debian 12, as root).
# Packages already installed are skipped, so a second run is quick and needs no network.
#
#   bash scripts/install-deps.sh [--packaging]
#
# --packaging adds the tools that build and check the Debian package and the desktop files.
set -euo pipefail

packages=(
    # toolchain
    cmake ninja-build g++ ccache clang libclang-rt-14-dev clang-format
    # libraries
    qt6-base-dev qt6-serialport-dev qt6-svg-dev qt6-qpa-plugins nlohmann-json3-dev libcli11-dev
    # Qt's own texts (file and print dialogs) in Chinese
    qt6-translations-l10n
    libgtest-dev libgmock-dev libbenchmark-dev
    # the widget tests switch accessibility on (Qt's platform accessibility) to record its events
    qt6-base-private-dev
    # running the window without a display, Chinese glyphs, a locale with a decimal comma for tests
    xvfb xauth fonts-noto-cjk locales
    # driving the window under a real window manager in tests/desktop
    openbox xdotool
    # walking the window's accessibility tree as a screen reader does, in tests/desktop
    at-spi2-core dbus-x11 python3-pyatspi
    # turning the printed document (PDF) into pictures in scripts/render-windows.sh
    poppler-utils
)
if [[ "${1:-}" == --packaging ]]; then
    packages+=(
        # building the package and finding its dependencies
        dpkg-dev file
        # checking it, its desktop entry, metadata, data file type and udev rule
        lintian desktop-file-utils appstream shared-mime-info libglib2.0-bin libxml2-utils udev
        bash-completion
    )
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q "${missing[@]}"
fi

# The number tests switch to a locale whose decimal separator is a comma.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen
    locale-gen >/dev/null
fi
