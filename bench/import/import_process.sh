#!/usr/bin/env bash
# corvane-cli import of the 300,000-row sheet beside what it is made of, whole processes side by
# side in one run: match (load, read, match), save (load, validate, write) and info (load alone,
# which match and save both pay). The import should cost little beyond match + save - info.
# Medians of REPETITIONS runs taken in turns: wall clock, processor time, peak memory.
#
# usage: bash bench/import/import_process.sh CLI WORK_DIR [REPETITIONS]   (default 5)
#   WORK_DIR holds db/, transfers_300k.csv and protected_players_300k.csv (bench_import prepare)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/process_timing.sh"
transfer_run "$@"

declare -A wall cpu peak
for ((i = 0; i < repetitions; ++i)); do
    run info "$cli" --quiet info "$work/db"
    run match "$cli" --quiet match "$work/db" "$sheet"
    rm -rf saved && run save "$cli" --quiet save "$work/db" saved
    rm -rf imported && run import "$cli" --quiet import "$work/db" "$sheet" --out imported
done
printf '%-8s %8s %8s %8s\n' "command" "wall ms" "cpu ms" "peak MB"
for key in info match save import; do
    printf '%-8s %8.0f %8.0f %8d\n' "$key" "$(echo "${wall[$key]}" | median)" "$(echo "${cpu[$key]}" | median)" \
        "$(($(echo "${peak[$key]}" | median) / 1024))"
done
ratio() { # the import against match + save - info, for one kind of figure
    local -n f=$1
    awk -v i="$(echo "${f[import]}" | median)" -v m="$(echo "${f[match]}" | median)" \
        -v s="$(echo "${f[save]}" | median)" -v n="$(echo "${f[info]}" | median)" 'BEGIN {printf "%.2f", i / (m + s - n)}'
}
echo "import / (match + save - info): $(ratio wall) x wall, $(ratio cpu) x cpu (target <= 1.1); median of $repetitions runs each"
