#!/bin/sh
# Renders every view and state of the window in German and English into
# build/screenshots/*.png. An optional argument renders only the scenes whose file
# name contains it (for example "window-loaded").
set -e
cd "$(dirname "$0")/.."
[ -f build/build.ninja ] || cmake --preset default
cmake --build --preset default --target collatix-screenshots
rm -rf build/screenshots
mkdir -p build/screenshots
# A screen larger than every scene, so no window is cut to the screen.
cat > build/screenshots-screen.json <<'JSON'
{ "screens": [ { "name": "shots", "x": 0, "y": 0, "width": 1920, "height": 1200,
                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] }
JSON
QT_QPA_PLATFORM="offscreen:configfile=build/screenshots-screen.json" \
    build/tests/collatix-screenshots build/screenshots "$@"
echo "screenshots in build/screenshots"
