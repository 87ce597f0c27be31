#!/usr/bin/env bash
# corvane-cli match beside the pandas peer as whole processes, side by side in one run: the
# 300,000-row sheet against the full-scale sample (Corvane loads the database too; the peer
# reads its key tables). Medians of REPETITIONS runs taking turns: wall clock, processor time
# (user + system) and peak resident memory.
#
# usage: bash bench/import/match_process.sh CLI WORK_DIR [REPETITIONS]
#   WORK_DIR holds db/, transfers_300k.csv, staff.csv, clubs.csv, nations.csv and
#   protected_players_300k.csv (bench_import prepare writes them)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cli=$(readlink -f "$1")
work=$(cd "$2" && pwd)
repetitions=${3:-5}
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
# The matcher reads and creates its lookup files in the working directory.
[ -f "$work/protected_players_300k.csv" ] && cp "$work/protected_players_300k.csv" "$run/vlookup_protected_players.csv"
cd "$run"

# "wall_s cpu_s peak_kb" of one run.
measure() { /usr/bin/time -f "%e %U %S %M" "$@" 2>&1 >/dev/null | tail -1 | awk '{print $1, $2 + $3, $4}'; }
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

ours=() peer=()
for _ in $(seq "$repetitions"); do
    ours+=("$(measure "$cli" --quiet match "$work/db" "$work/transfers_300k.csv")")
    peer+=("$(measure /usr/bin/python3 "$here/peer_match.py" "$work/transfers_300k.csv" "$work/staff.csv" \
        "$work/clubs.csv" "$work/nations.csv")")
done
column() { local i=$1; shift; printf '%s\n' "$@" | awk -v i="$i" '{print $i}' | median; }
ow=$(column 1 "${ours[@]}") oc=$(column 2 "${ours[@]}") om=$(column 3 "${ours[@]}")
pw=$(column 1 "${peer[@]}") pc=$(column 2 "${peer[@]}") pm=$(column 3 "${peer[@]}")
awk -v ow="$ow" -v oc="$oc" -v om="$om" -v pw="$pw" -v pc="$pc" -v pm="$pm" -v n="$repetitions" 'BEGIN {
    printf "%-16s %9s %9s %9s\n", "", "wall s", "cpu s", "peak MB"
    printf "%-16s %9.2f %9.2f %9.0f\n", "corvane-cli match", ow, oc, om / 1024
    printf "%-16s %9.2f %9.2f %9.0f\n", "pandas peer", pw, pc, pm / 1024
    printf "peer / corvane: %.2f x wall, %.2f x cpu (target >= 3); corvane memory %.2f of the peer'"'"'s (target <= 0.5); median of %d runs each\n",
        pw / ow, pc / oc, om / pm, n
}'
