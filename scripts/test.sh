#!/usr/bin/env bash
# Sets up (when needed), builds and runs the whole test suite on the offscreen platform:
# no display is needed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"${JOBS:-$(nproc)}"
