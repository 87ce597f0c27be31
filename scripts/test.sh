#!/usr/bin/env bash
# Sets up (when needed), builds and runs the whole test suite on the offscreen platform (no
# display is needed) against Qt 5 (build/) and Qt 6 (build-qt6/), then the same suite built
# against Qt 5 with AddressSanitizer and UndefinedBehaviorSanitizer. CORVANE_QT_MAJOR=5 or 6 in
# the environment limits the run to that Qt version (its sanitizer build included).
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -n ${CORVANE_QT_MAJOR:-} ]]; then majors=("$CORVANE_QT_MAJOR"); else majors=(5 6); fi
for qt in "${majors[@]}"; do
    dir=build
    [[ $qt == 5 ]] || dir=build-qt$qt
    echo "test: Qt $qt in $dir"
    CORVANE_QT_MAJOR=$qt bash scripts/build.sh
    (cd "$dir" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"${JOBS:-$(nproc)}")
done
echo "test: Qt ${majors[0]} with the sanitizers"
CORVANE_QT_MAJOR=${majors[0]} CORVANE_JOBS="${JOBS:-$(nproc)}" sh scripts/sanitize-test.sh
