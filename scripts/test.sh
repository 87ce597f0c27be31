#!/usr/bin/env bash
# Sets up (when needed), builds and runs the whole test suite on the offscreen platform (no
# display is needed), then the same suite built with AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"${JOBS:-$(nproc)}")
CORVANE_JOBS="${JOBS:-$(nproc)}" sh scripts/sanitize-test.sh
