#!/usr/bin/env bash
# Installs only what running needs (when missing), builds only the two programs (in build/,
# which scripts/test.sh then builds on), writes a sample game database and starts Corvane in
# run/ with it ready to open. Without a display it says so and runs the same workflow headless
# with corvane-cli: show the directory, match and import the sample transfer spreadsheet
# (saving the result), and export from it. CORVANE_QT_MAJOR=6 runs the Qt 6 build (build-qt6/).
set -euo pipefail
cd "$(dirname "$0")/.."
echo "run: installing what is missing, building corvane and corvane-cli and writing a sample database" \
     "(a few minutes on a fresh machine, seconds afterwards)"
bash scripts/build.sh --programs

root=$(pwd)
bin="$root/build/bin"
[[ ${CORVANE_QT_MAJOR:-5} == 5 ]] || bin="$root/build-qt$CORVANE_QT_MAJOR/bin"
cli="$bin/corvane-cli"
window="$bin/corvane"
work="$root/run"
sample="$work/sample-db"
mkdir -p "$work"
cd "$work"

# True when this build of corvane-cli has the command (they arrive one by one).
has_command() {
    "$cli" --help | grep -q "^  $1\b"
}

step() {
    local command=$1
    if ! has_command "$command"; then
        echo "run: corvane-cli has no '$command' command in this build yet; skipped"
        return 0
    fi
    echo "run: corvane-cli $*"
    "$cli" "$@"
}

if [[ ! -f $sample/index.dat ]]; then
    step sample "$sample"
fi
# The user guide beside the program, refreshed on every run, and the sample's example list of
# protected players for a first run (kept once it exists: it is the user's to edit).
cp "$bin/readme.html" "$work/readme.html"
if [[ -f $sample/vlookup_protected_players.csv && ! -f $work/vlookup_protected_players.csv ]]; then
    cp "$sample/vlookup_protected_players.csv" "$work/"
fi
if [[ -f $sample/index.dat ]]; then
    echo "run: sample database: $sample/index.dat"
    echo "run: sample transfer spreadsheet: $sample/transfers.csv"
else
    echo "run: no sample database could be written; open your own game folder's index.dat"
fi

if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
    echo "run: starting Corvane in $work (its settings.dat and stylesheet.css are kept there)."
    echo "run: click Open and choose $sample/index.dat; then, on Transfer Import, Open File and choose $sample/transfers.csv"
    exec "$window"
fi

echo "run: no display (neither DISPLAY nor WAYLAND_DISPLAY is set): running the same workflow headless with corvane-cli in $work"
[[ -f $sample/index.dat ]] || exit 0
step info "$sample"
if [[ -f $sample/transfers.csv ]]; then
    step match "$sample" "$sample/transfers.csv" --out "$work/matched-transfers.csv"
    step import "$sample" "$sample/transfers.csv" --out "$work/imported-db"
    result=$work/imported-db
else
    echo "run: the sample has no transfers.csv; matching and importing skipped"
    step save "$sample" "$work/saved-db"
    result=$work/saved-db
fi
[[ -f $result/index.dat ]] || result=$sample
step export "$result" Clubs "$work/clubs.csv"
echo "run: done; the results are in $work"
