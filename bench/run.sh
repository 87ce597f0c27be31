#!/usr/bin/env bash
# The whole benchmark in one command: a Release build in build-bench/, the full-scale sample
# database (the game's table sizes) and its 300,000-row transfer spreadsheet (100,000 new players), then every figure
# beside its baseline from the same run, the pandas peer, the peak memory of corvane-cli import
# and the longest event-processing gap of the window during a full-scale open and import.
#
# usage: bash bench/run.sh [REPETITIONS]
#   (default 5; environment: BUILD_DIR, WORK_DIR, JOBS, CORVANE_QT_MAJOR: 5 or 6, the Qt to build
#   against; the Qt 6 build goes to build-bench-qt6/)
# The sample and the spreadsheet are made once and kept in WORK_DIR (default build-bench/data).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
qt=${CORVANE_QT_MAJOR:-5}
if [[ $qt == 5 ]]; then build=${BUILD_DIR:-$root/build-bench}; else build=${BUILD_DIR:-$root/build-bench-qt$qt}; fi
work=${WORK_DIR:-$build/data}
repetitions=${1:-5}
jobs=${JOBS:-2}

section() { printf '\n== %s\n' "$*"; }

section "Release build against Qt $qt in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -g -DNDEBUG" \
    -DCORVANE_QT_MAJOR="$qt" >/dev/null
cmake --build "$build" -j"$jobs" --target corvane-cli bench_import bench_database bench_spreadsheet \
    bench_export bench_window >/dev/null
cli=$build/bin/corvane-cli

section "Machine"
echo "$(nproc) cores, $(awk '/MemTotal/ {printf "%.1f GB", $2 / 1048576}' /proc/meminfo), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) (other work on the machine makes wall-clock times noisy)"

mkdir -p "$work"
work=$(cd "$work" && pwd)
# A sample of an older shape (before it had the game's 229 nations) is made again, with its sheet.
if [ -f "$work/db/nation.dat" ] && [ "$(stat -c %s "$work/db/nation.dat")" != $((229 * 290)) ]; then
    rm -rf "$work/db" "$work/transfers_300k.csv"
fi
if [ ! -f "$work/db/index.dat" ]; then
    section "Full-scale sample database"
    "$cli" --quiet sample "$work/db"
fi
if [ ! -f "$work/transfers_300k.csv" ]; then
    section "Transfer spreadsheet: 300,000 rows, 100,000 new players"
    "$build/bench/bench_import" prepare "$work/db" "$work"
fi

section "Database: load, save, validation, findOrAddName"
"$build/bench/bench_database" "$work/db" --repetitions "$repetitions"

section "corvane-cli info beside cat of the folder's files, whole processes"
bash "$root/bench/database/process.sh" "$cli" "$work/db" "$repetitions"

section "Spreadsheet: reading and writing 300,000 rows"
"$build/bench/bench_spreadsheet" --rows 300000 --repetitions "$repetitions"

section "Reading the 300,000-row transfer sheet in process (MB/s)"
size=$(stat -c %s "$work/transfers_300k.csv")
for _ in $(seq "$repetitions"); do "$build/bench/bench_spreadsheet" --read-peak "$work/transfers_300k.csv"; done \
    | sort -k4 -n | awk -v b="$size" '{t[NR] = $4; p[NR] = $2} END {m = int((NR + 1) / 2);
        printf "median %.0f ms, %.0f MB/s (target >= 500), peak resident %.0f MB\n", t[m], b / 1e6 / (t[m] / 1000), p[m] / 1024}'

section "Exports"
"$build/bench/bench_export" --sample "$work/db" --repetitions "$repetitions"
echo "Whole processes: each staff list export beside corvane-cli info"
bash "$root/bench/export/process.sh" "$cli" "$work/db" "$repetitions"

# The matcher reads and creates its lookup files in the working directory. One run each: a
# run takes seconds, and the import changes the tables, so each run is a fresh process.
section "Reading + matching and importing 300,000 rows, beside the pandas peer"
rm -rf "$work/run" && mkdir -p "$work/run"
[ -f "$work/protected_players_300k.csv" ] && cp "$work/protected_players_300k.csv" "$work/run/vlookup_protected_players.csv"
ours=$(cd "$work/run" && "$build/bench/bench_import" measure "$work/db" "$work/transfers_300k.csv")
echo "corvane:"; echo "$ours" | sed 's/^/  /'
peer=$(/usr/bin/python3 "$root/bench/import/peer_match.py" "$work/transfers_300k.csv" "$work/staff.csv" \
    "$work/clubs.csv" "$work/nations.csv")
echo "pandas peer:"; echo "$peer" | sed 's/^/  /'
# "read+match ms WALL (cpu CPU)": field 3 is the wall clock, the last the processor time.
wall() { echo "$1" | awk -v k="$2" '$1 == k && $2 == "ms" {print $3}'; }
cpu() { echo "$1" | awk -v k="$2" '$1 == k && $2 == "ms" {gsub(/\)/, "", $NF); print $NF}'; }
awk -v a="$(wall "$ours" read+match)" -v p="$(wall "$peer" read+match)" -v i="$(wall "$ours" import)" \
    -v ac="$(cpu "$ours" read+match)" -v pc="$(cpu "$peer" read+match)" -v ic="$(cpu "$ours" import)" 'BEGIN {
    printf "reading + matching: %d ms vs pandas %d ms wall clock, ratio %.2f; %d ms vs %d ms processor time, ratio %.2f (target < 1)\n", a, p, a / p, ac, pc, ac / pc
    printf "importing: %d ms wall clock, %.2f of reading + matching; %d ms processor time, %.2f (target <= 0.33)\n", i, i / a, ic, ic / ac
}'

section "corvane-cli match beside the pandas peer, whole processes"
bash "$root/bench/import/match_process.sh" "$cli" "$work" "$repetitions"

section "corvane-cli import beside match + save - info, whole processes"
bash "$root/bench/import/import_process.sh" "$cli" "$work" "$repetitions"

section "The review and the change list: match --report beside match, import --changes beside import, whole processes"
bash "$root/bench/import/review_process.sh" "$cli" "$work" "$repetitions"

section "Peak memory of corvane-cli import"
if [ ! -x /usr/bin/time ]; then
    echo "/usr/bin/time is missing: apt-get install time"
else
    rm -rf "$work/out" "$work/cli-run" && mkdir -p "$work/cli-run"
    (cd "$work/cli-run" && /usr/bin/time -v "$cli" --quiet import "$work/db" "$work/transfers_300k.csv" \
        --out "$work/out" 2>&1) | grep -E 'Players|Rows with|Elapsed|Maximum resident' \
        | awk '/Maximum resident/ {printf "  %s (%.0f MB; target <= 1536 MB)\n", $0, $NF / 1024; next} {print "  " $0}'
fi

section "Window: longest stretch without event processing (target < 100 ms)"
rm -rf "$work/window-run" && mkdir -p "$work/window-run"
(cd "$work/window-run" && "$build/bench/bench_window" "$work/db" "$work/transfers_300k.csv")
