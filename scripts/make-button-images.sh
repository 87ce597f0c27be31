#!/usr/bin/env bash
# Repaints the four toolbar images and the window icon into src/gui/resources/buttons/ (commit the result).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target button-images -j"${JOBS:-2}" >/dev/null
QT_QPA_PLATFORM=offscreen build/src/gui/button-images src/gui/resources/buttons
echo "Wrote src/gui/resources/buttons/*.png"
