#!/usr/bin/env bash
# Whole-process time of each staff list export beside loading the same database, side by side
# in one run: `corvane-cli export DB N` against `corvane-cli info DB` (the load, which every
# export pays first, is the floor). Each figure is the median of REPETITIONS runs, the commands
# taking turns so that a busy machine weighs on both alike: wall clock, and processor time
# (user + system), the steadier figure on a shared machine. The wall clock of an export also
# holds the wait for the disk when the finished file is synced before it replaces the target.
#
# usage: bash bench/export/process.sh CLI DB_FOLDER [REPETITIONS] [EXPORT_IDS]
#   (default 7 repetitions, exports "3 4 5 6": the four staff lists)
set -euo pipefail
source "$(cd "$(dirname "$0")/.." && pwd)/process_timing.sh"
cli=$1
db=$2
repetitions=${3:-7}
ids=${4:-3 4 5 6}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

declare -A wall cpu peak
for ((i = 0; i < repetitions; ++i)); do
    run info "$cli" --quiet info "$db"
    for id in $ids; do
        run "$id" "$cli" --quiet export "$db" "$id" "$out/export-$id.csv"
    done
done

info_wall=$(echo "${wall[info]}" | median)
info_cpu=$(echo "${cpu[info]}" | median)
printf '%-10s %8s %8s %8s %8s\n' "command" "wall ms" "x info" "cpu ms" "x info"
printf '%-10s %8.0f %8.2f %8.0f %8.2f\n' "info" "$info_wall" 1 "$info_cpu" 1
for id in $ids; do
    w=$(echo "${wall[$id]}" | median)
    c=$(echo "${cpu[$id]}" | median)
    printf '%-10s %8.0f %8.2f %8.0f %8.2f\n' "export $id" "$w" "$(awk -v a="$w" -v b="$info_wall" 'BEGIN {print a / b}')" \
        "$c" "$(awk -v a="$c" -v b="$info_cpu" 'BEGIN {print a / b}')"
done
echo "median of $repetitions runs each; target: every staff list (3 to 6) at most 1.50 x info"
