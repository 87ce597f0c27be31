#!/bin/sh
# Reading+matching and importing a 300,000-row transfer spreadsheet on the full-scale sample,
# beside the pandas peer, and the peak memory of corvane-cli import.
# usage: bench/import/run_import_bench.sh BUILD_DIR WORK_DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
mkdir -p "$2"
work=$(cd "$2" && pwd)
[ -f "$work/db/index.dat" ] || "$build/bin/corvane-cli" --quiet sample "$work/db"
[ -f "$work/transfers_300k.csv" ] || "$build/bench/bench_import" prepare "$work/db" "$work"
# The lookup files are created in, and read from, the working directory.
mkdir -p "$work/run" && cd "$work/run"
cp "$work/protected_players_300k.csv" vlookup_protected_players.csv
echo "== corvane (reading + matching, import)"
"$build/bench/bench_import" measure "$work/db" "$work/transfers_300k.csv"
echo "== pandas peer (reading + matching)"
/usr/bin/python3 "$here/peer_match.py" "$work/transfers_300k.csv" "$work/staff.csv" "$work/clubs.csv" "$work/nations.csv"
echo "== corvane-cli import, peak memory"
/usr/bin/time -v "$build/bin/corvane-cli" --quiet import "$work/db" "$work/transfers_300k.csv" --out "$work/out" 2>&1 \
  | grep -E 'Players|Rows with|Elapsed|Maximum resident'
