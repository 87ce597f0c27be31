#!/usr/bin/env bash
# Sets up (when needed), configures and builds everything: against Qt 5 into build/, or, with
# CORVANE_QT_MAJOR=6 in the environment, against Qt 6 into build-qt6/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
qt=${CORVANE_QT_MAJOR:-5}
dir=build
[[ $qt == 5 ]] || dir=build-qt$qt
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" -DCORVANE_QT_MAJOR="$qt" >/dev/null
cmake --build "$dir" -j"${JOBS:-$(nproc)}"
