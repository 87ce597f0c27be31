#!/usr/bin/env bash
# Sets up (when needed), configures and builds: against Qt 5 into build/, or, with
# CORVANE_QT_MAJOR=6 in the environment, against Qt 6 into build-qt6/.
#   build.sh              everything building and testing need, and every target (tests, benchmarks, …)
#   build.sh --programs   only what running needs, and only the two programs, corvane and corvane-cli
# Both share the build folder, so a later full build compiles only what the programs did not need.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=()
case ${1:-} in
    "") bash scripts/setup.sh ;;
    --programs)
        bash scripts/setup.sh run
        targets=(--target corvane corvane-cli)
        ;;
    *)
        echo "build: unknown argument '$1'; give none (everything) or --programs" >&2
        exit 2
        ;;
esac
qt=${CORVANE_QT_MAJOR:-5}
dir=build
[[ $qt == 5 ]] || dir=build-qt$qt
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" -DCORVANE_QT_MAJOR="$qt" >/dev/null
cmake --build "$dir" -j"${JOBS:-$(nproc)}" "${targets[@]}"
