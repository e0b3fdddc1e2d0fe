#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running FCP Collatix need,
# and only those that are missing. Safe to run any number of times. Each is used by
# the build (compiler, CMake, Ninja, Qt, pugixml, QCoro, Google Benchmark, zip for the
# resource archives), by the window at run time (the QML modules, the platform
# plugins, SVG, the icons, the fonts, Qt's translations for the choosers, ffmpeg,
# unzip for the installers) or by the tests (Qt Quick Test, dbus-daemon for the
# notification tests).
set -euo pipefail

packages=(
    g++
    cmake
    ninja-build
    make
    qt6-base-dev
    qt6-base-dev-tools
    qt6-declarative-dev
    qt6-qpa-plugins
    qml6-module-qtquick
    qml6-module-qtquick-controls
    qml6-module-qtquick-layouts
    qml6-module-qtquick-templates
    qml6-module-qtquick-window
    qml6-module-qtqml-workerscript
    qml6-module-qttest
    qml6-module-qtquick-shapes
    qml6-module-qtqml
    qt6-svg-dev
    libqt6svg6
    bootstrap-icons
    fonts-inter
    fonts-noto-color-emoji
    libpugixml-dev
    qcoro-qt6-dev
    libbenchmark-dev
    ffmpeg
    dbus-daemon
    unzip
    zip
    fonts-dejavu-core
    qt6-translations-l10n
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
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
