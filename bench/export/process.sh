#!/usr/bin/env bash
# Whole-process time of each staff list export beside loading the same database, side by side
# in one run: `corvane-cli export DB N` against `corvane-cli info DB` (the load, which every
# export pays first, is the floor). Each figure is the median of REPETITIONS runs, the commands
# taking turns so that a busy machine weighs on both alike.
#
# usage: bash bench/export/process.sh CLI DB_FOLDER [REPETITIONS] [EXPORT_IDS]
#   (default 7 repetitions, exports "3 4 5 6": the four staff lists)
set -euo pipefail
cli=$1
db=$2
repetitions=${3:-7}
ids=${4:-3 4 5 6}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Milliseconds of one run of the given command, its output dropped.
elapsed() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
}

median() { tr ' ' '\n' | grep -v '^$' | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

declare -A times
for ((i = 0; i < repetitions; ++i)); do
    times[info]+="$(elapsed "$cli" --quiet info "$db") "
    for id in $ids; do
        times[$id]+="$(elapsed "$cli" --quiet export "$db" "$id" "$out/export-$id.csv") "
    done
done

info=$(echo "${times[info]}" | median)
printf '%-10s %8s %8s\n' "command" "ms" "x info"
printf '%-10s %8d %8.2f\n' "info" "$info" 1
for id in $ids; do
    t=$(echo "${times[$id]}" | median)
    printf '%-10s %8d %8.2f\n' "export $id" "$t" "$(awk -v a="$t" -v b="$info" 'BEGIN {print a / b}')"
done
echo "median of $repetitions runs each; target: every staff list (3 to 6) at most 1.50 x info"
