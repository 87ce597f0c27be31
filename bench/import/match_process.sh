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
source "$here/../process_timing.sh"
transfer_run "$@"

declare -A wall cpu peak
for _ in $(seq "$repetitions"); do
    run ours "$cli" --quiet match "$work/db" "$work/transfers_300k.csv"
    run peer /usr/bin/python3 "$here/peer_match.py" "$work/transfers_300k.csv" "$work/staff.csv" \
        "$work/clubs.csv" "$work/nations.csv"
done
ow=$(echo "${wall[ours]}" | median) oc=$(echo "${cpu[ours]}" | median) om=$(echo "${peak[ours]}" | median)
pw=$(echo "${wall[peer]}" | median) pc=$(echo "${cpu[peer]}" | median) pm=$(echo "${peak[peer]}" | median)
awk -v ow="$ow" -v oc="$oc" -v om="$om" -v pw="$pw" -v pc="$pc" -v pm="$pm" -v n="$repetitions" 'BEGIN {
    printf "%-18s %9s %9s %9s\n", "", "wall s", "cpu s", "peak MB"
    printf "%-18s %9.2f %9.2f %9.0f\n", "corvane-cli match", ow / 1000, oc / 1000, om / 1024
    printf "%-18s %9.2f %9.2f %9.0f\n", "pandas peer", pw / 1000, pc / 1000, pm / 1024
    printf "peer / corvane: %.2f x wall, %.2f x cpu (target >= 5); corvane memory %.2f of the peer'"'"'s (target <= 0.5); median of %d runs each\n",
        pw / ow, pc / oc, om / pm, n
}'
