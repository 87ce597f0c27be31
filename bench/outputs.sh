#!/usr/bin/env bash
# Writes every output corvane-cli gives on the full-scale sample into OUT_DIR: the seven
# exports, the matched 300,000-row spreadsheet with its review, and the database after importing
# it with its change list, so that a performance change can be shown to leave every byte as it was:
#   bash bench/outputs.sh CLI DATA_DIR before && (change, rebuild) && bash bench/outputs.sh CLI DATA_DIR after
#   diff -r before after   (or cmp file by file)
# DATA_DIR holds db/ and transfers_300k.csv as bench/run.sh leaves them.
set -euo pipefail
cli=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
data=$(cd "$2" && pwd)
mkdir -p "$3"
out=$(cd "$3" && pwd)
for id in 0 1 2 3 4 5 6; do
    "$cli" --quiet export "$data/db" "$id" "$out/export-$id.csv"
done
# The matcher reads and creates its lookup files in the working directory: a fresh one each time.
for sheet in "$data/db/transfers.csv" "$data/transfers_300k.csv"; do
    [ -f "$sheet" ] || continue
    name=$(basename "$sheet" .csv)
    rm -rf "$out/run-$name" && mkdir -p "$out/run-$name"
    (cd "$out/run-$name" && "$cli" --quiet import "$data/db" "$sheet" --out "$out/imported-$name" \
        --changes "$out/changes-$name.csv" >"$out/counts-$name.txt")
    (cd "$out/run-$name" && "$cli" --quiet match "$data/db" "$sheet" --out "$out/matched-$name.csv" \
        --report "$out/review-$name.csv" >/dev/null)
done
