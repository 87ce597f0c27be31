#!/usr/bin/env bash
# What the review and the change list cost, whole processes side by side in one run on the
# 300,000-row sheet: match beside match --report (the review of every row) and import beside
# import --changes (one line per field changed). Each should add at most a quarter to the time
# and the peak memory of the command without it. Medians of REPETITIONS runs taken in turns:
# wall clock, processor time, peak memory.
#
# usage: bash bench/import/review_process.sh CLI WORK_DIR [REPETITIONS]   (default 5)
#   WORK_DIR holds db/, transfers_300k.csv and protected_players_300k.csv (bench_import prepare)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/process_timing.sh"
transfer_run "$@"

declare -A wall cpu peak
for ((i = 0; i < repetitions; ++i)); do
    run match "$cli" --quiet match "$work/db" "$sheet"
    rm -f review.csv && run report "$cli" --quiet match "$work/db" "$sheet" --report review.csv
    rm -rf imported && run import "$cli" --quiet import "$work/db" "$sheet" --out imported
    rm -rf imported changes.csv && run changes "$cli" --quiet import "$work/db" "$sheet" --out imported --changes changes.csv
done
printf '%-22s %8s %8s %8s\n' "command" "wall ms" "cpu ms" "peak MB"
label() {
    case $1 in
    match) echo "match" ;;
    report) echo "match --report" ;;
    import) echo "import" ;;
    changes) echo "import --changes" ;;
    esac
}
for key in match report import changes; do
    printf '%-22s %8.0f %8.0f %8d\n' "$(label $key)" "$(echo "${wall[$key]}" | median)" "$(echo "${cpu[$key]}" | median)" \
        "$(($(echo "${peak[$key]}" | median) / 1024))"
done
ratio() { # with over without, for one kind of figure
    local -n f=$1
    awk -v w="$(echo "${f[$2]}" | median)" -v o="$(echo "${f[$3]}" | median)" 'BEGIN {printf "%.2f", w / o}'
}
echo "match --report / match: $(ratio wall report match) x wall, $(ratio cpu report match) x cpu, $(ratio peak report match) x peak (target <= 1.25)"
echo "import --changes / import: $(ratio wall changes import) x wall, $(ratio cpu changes import) x cpu, $(ratio peak changes import) x peak (target <= 1.25)"
echo "review $(wc -c <review.csv) bytes, change list $(wc -c <changes.csv) bytes; median of $repetitions runs each"
