#!/usr/bin/env bash
# Two imports into one folder at the same moment, each saving over the folder it read: run
# RUNS times (default 20), then print how many runs lost one import's changes. Each import
# creates one player of its own; a run loses nothing when the folder afterwards holds both.
# Exits 1 when any run lost an update.
#
#   tests/cli/import-race.sh [CORVANE_CLI] [RUNS]
set -euo pipefail
cli=${1:-build/bin/corvane-cli}
runs=${2:-20}
cli=$(realpath "$cli")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

"$cli" --quiet sample sample --small
header=$(head -n 1 sample/transfers.csv | tr -d '\r')
# A new player's row (first name, second name, birth date, then empty cells) after the
# sample's own rows many times over, so that each import spends a while between its load
# and its save, as one of a full database does.
row() {
    printf '%s\r\n%s,%s,,%s%s\r\n' "$header" "$1" "$2" "$3" "$(printf ',%.0s' $(seq 28))"
    for ((copy = 0; copy < 400; ++copy)); do tail -n +2 sample/transfers.csv; done
}
row Racer Alpha 01.02.1990 > a.csv
row Racer Beta 02.03.1991 > b.csv
{ printf '%s\r\n' "$header"; sed -n 2p a.csv; sed -n 2p b.csv; } > both.csv

lost=0
failed=0
for ((run = 1; run <= runs; ++run)); do
    rm -rf target
    cp -r sample target
    status_a=0 status_b=0
    "$cli" --quiet import target a.csv --out target > a.out 2>&1 & pid_a=$!
    "$cli" --quiet import target b.csv --out target > b.out 2>&1 & pid_b=$!
    wait $pid_a || status_a=$?
    wait $pid_b || status_b=$?
    if [[ $status_a -ne 0 || $status_b -ne 0 ]]; then
        failed=$((failed + 1)) # refused and said so: nothing lost, nothing saved by that one
        cat a.out b.out >&2
    fi
    created=$("$cli" --quiet match target both.csv | sed -n 's/^Players to be created: //p')
    # Both players are there, or the ones whose import said it failed are the ones missing.
    expected=0
    [[ $status_a -ne 0 ]] && expected=$((expected + 1))
    [[ $status_b -ne 0 ]] && expected=$((expected + 1))
    if [[ $created -ne $expected ]]; then
        lost=$((lost + 1))
    fi
done
echo "runs: $runs, lost updates: $lost, imports that refused: $failed"
[[ $lost -eq 0 ]]
