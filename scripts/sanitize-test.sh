#!/bin/sh
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer in its own
# build folder (build-sanitize, build-sanitize-qt6 with CORVANE_QT_MAJOR=6, or $1) and runs it.
# Any report of either fails the run.
set -eu
cd "$(dirname "$0")/.."
qt=${CORVANE_QT_MAJOR:-5}
dir=build-sanitize
[ "$qt" = 5 ] || dir=build-sanitize-qt$qt
dir=${1:-$dir}
jobs=${CORVANE_JOBS:-2}

cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON -DCORVANE_QT_MAJOR="$qt" >/dev/null
cmake --build "$dir" -j"$jobs"

# Leaks are checked too; Qt's own one-off allocations at exit are not ours to report.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$(pwd)/scripts/lsan-suppressions.txt:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen
# The real window of the end-to-end test runs on Xvfb, where Qt would load Mesa's GLX driver, which
# keeps allocations of its own until exit from a module it unloads (so no suppression can name
# it). The window draws without OpenGL, so that integration is left out.
export QT_XCB_GL_INTEGRATION=none
cd "$dir"
ctest --output-on-failure -j"$jobs"
