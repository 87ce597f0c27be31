#!/usr/bin/env bash
# corvane-cli info beside cat of the same folder's files, whole processes side by side in one
# run: info loads every table, validates and prints the directory; cat only reads the bytes.
# Medians of REPETITIONS runs taken in turns: wall clock, processor time, peak memory.
#
# usage: bash bench/database/process.sh CLI DB_FOLDER [REPETITIONS]   (default 7)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/process_timing.sh"
cli=$1
db=$2
repetitions=${3:-7}
files=("$db"/*.dat)

declare -A wall cpu peak
for ((i = 0; i < repetitions; ++i)); do
    run cat cat "${files[@]}"
    run info "$cli" --quiet info "$db"
done
cat_wall=$(echo "${wall[cat]}" | median) cat_cpu=$(echo "${cpu[cat]}" | median)
info_wall=$(echo "${wall[info]}" | median) info_cpu=$(echo "${cpu[info]}" | median)
printf '%-10s %8s %8s %8s\n' "command" "wall ms" "cpu ms" "peak MB"
printf '%-10s %8.1f %8.1f %8d\n' "cat" "$cat_wall" "$cat_cpu" "$(($(echo "${peak[cat]}" | median) / 1024))"
printf '%-10s %8.1f %8.1f %8d\n' "info" "$info_wall" "$info_cpu" "$(($(echo "${peak[info]}" | median) / 1024))"
awk -v iw="$info_wall" -v cw="$cat_wall" -v ic="$info_cpu" -v cc="$cat_cpu" -v n="$repetitions" 'BEGIN {
    printf "info / cat: %.2f x wall, %.2f x cpu (target <= 5); median of %d runs each\n", iw / cw, ic / (cc > 0 ? cc : 1), n
}'
