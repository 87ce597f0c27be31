#!/usr/bin/env bash
# Runs the real corvane program on its own virtual X display and clicks through a working day:
# open the small sample database, match and import its transfers.csv, save the matched
# spreadsheet and the review, undo the import and make it again, save the change list, try to
# close with the changes unsaved and cancel, Save As into a new folder, run two exports, quit. Then checks every file the
# run wrote against what corvane-cli makes of the same inputs and against the sample's own
# numbers.
#
#   run-e2e.sh CORVANE CORVANE_CLI [--screenshots DIR] [--keep]
#
# --screenshots DIR runs on the full sample and copies the screenshots of the four tabs and the
# Edit menu into DIR; --keep leaves the
# temporary folder in place and prints its path.
set -euo pipefail

usage() { echo "usage: run-e2e.sh CORVANE CORVANE_CLI [--screenshots DIR] [--keep]" >&2; exit 2; }
[[ $# -ge 2 ]] || usage
corvane=$(realpath "$1")
cli_program=$(realpath "$2")
cli() { "$cli_program" --quiet "$@"; }
shift 2
screenshots=""
keep=false
while [[ $# -gt 0 ]]; do
    case $1 in
        --screenshots) [[ $# -ge 2 ]] || usage; mkdir -p "$2"; screenshots=$(realpath "$2"); shift 2 ;;
        --keep) keep=true; shift ;;
        *) usage ;;
    esac
done

failures=0
fail() { echo "e2e: FAILED: $*" >&2; failures=$((failures + 1)); }
check_equal() { # what, actual, expected
    if [[ $2 == "$3" ]]; then echo "e2e: ok: $1 ($2)"; else fail "$1: got '$2', expected '$3'"; fi
}
check_same_file() { # what, file, reference
    if cmp -s "$2" "$3"; then echo "e2e: ok: $1"; else fail "$1: $2 differs from $3"; fi
}

if ! command -v Xvfb >/dev/null; then
    echo "e2e: Xvfb is not installed; scripts/setup.sh installs it (package xvfb)" >&2
    exit 1
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/corvane-e2e.XXXXXX")
xvfb_pid=""
cleanup() {
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    if $keep; then echo "e2e: kept $tmp"; else rm -rf "$tmp"; fi
}
trap cleanup EXIT

# Xvfb picks a free display number itself and writes it to descriptor 3 once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x800x24 -dpi 96 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s $tmp/display ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$tmp/xvfb.log" >&2; echo "e2e: Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
[[ -s $tmp/display ]] || { echo "e2e: Xvfb gave no display number within 10 s" >&2; exit 1; }
export DISPLAY=":$(tr -d '[:space:]' <"$tmp/display")"
export QT_QPA_PLATFORM=xcb
# The per-user settings store and the locale (which picks the spreadsheet delimiter) of the test.
export XDG_CONFIG_HOME="$tmp/config" XDG_RUNTIME_DIR="$tmp/runtime" LC_ALL=C.UTF-8
mkdir -m 700 "$tmp/runtime"

sample="$tmp/sample"
# The small sample keeps the test quick; screenshots show the full one, which a newcomer opens.
if [[ -n $screenshots ]]; then
    cli sample "$sample" >/dev/null
else
    cli sample "$sample" --small >/dev/null
fi

# The reference: corvane-cli in a folder of its own, with the sample's protected-players list.
ref="$tmp/reference"
mkdir "$ref"
cp "$sample/vlookup_protected_players.csv" "$ref/"
(cd "$ref" && cli match "$sample" "$sample/transfers.csv" --out matched.csv --report review.csv >counts.txt)
count() { sed -n "s/^$1: //p" "$2"; }
matched=$(count "Players matched" "$ref/counts.txt")
created=$(count "Players to be created" "$ref/counts.txt")
protected=$(count "Protected players" "$ref/counts.txt")
errored=$(count "Rows with errors" "$ref/counts.txt")
# The sample exercises every kind of row; a count of 0 would make the checks below hollow.
for n in "$matched" "$created" "$protected" "$errored"; do
    [[ $n =~ ^[1-9][0-9]*$ ]] || { echo "e2e: unexpected sample counts: $(tr '\n' ' ' <"$ref/counts.txt")" >&2; exit 1; }
done

# The boxes group thousands ("4,004").
grouped() { sed ':a;s/\B[0-9]\{3\}\>/,&/;ta' <<<"$1"; }

# A fresh working directory, as after installing: the user guide beside the program and the
# protected-players list the user keeps; everything else the program creates itself.
work="$tmp/work"
mkdir "$work" "$tmp/saved" "$tmp/exports" "$tmp/shots"
guide="$(dirname "$corvane")/readme.html"
[[ -f $guide ]] || { echo "e2e: no readme.html beside $corvane" >&2; exit 1; }
cp "$guide" "$work/"
cp "$sample/vlookup_protected_players.csv" "$work/"

cat >"$tmp/script.txt" <<EOF
expect-tabs User Guide
expect-guide Opening a database
expect-guide The spreadsheet layout
expect-guide What Corvane guarantees
answer $sample/index.dat
click Open
expect-tabs User Guide|Transfer Import|Index|Data Export
expect-current-tab Transfer Import
expect-enabled Open File
expect-disabled Import Data
answer $sample/transfers.csv
click Open File
expect-box Players matched|$(grouped "$matched")
expect-box Players to be created|$(grouped "$created")
expect-box Protected players|$(grouped "$protected")
expect-box Rows with errors|$(grouped "$errored")
expect-box-like Loading (Total)|\d\d:\d\d\.\d\d\d
expect-box Import (Total)|--:--.---
expect-disabled Open File
answer $tmp/matched.csv
click Save File
answer $tmp/review.csv
click Save Review…
click Import Data
expect-box-like Import (Total)|\d\d:\d\d\.\d\d\d
expect-disabled Import Data
expect-enabled Close File
expect-status Modified
# Undo Import puts the tab back to matched; the import is then made again.
key Ctrl+Z
expect-enabled Import Data
expect-box Import (Total)|--:--.---
expect-no-status Modified
click Import Data
expect-disabled Import Data
expect-status Modified
answer $tmp/changes.csv
click Save Changes…
open-menu Edit
grab-screen $tmp/shots/edit-menu.png
close-menu
# Closing with unsaved changes asks; Cancel keeps the window and the changes.
quit
press Unsaved Changes|Cancel
expect-current-tab Transfer Import
expect-status Modified
grab $tmp/shots/transfer-import.png
answer $tmp/saved/index.dat
click Save As
message Database Saved|The database was successfully saved to $tmp/saved/index.dat
expect-no-status Modified
tab Index
grab $tmp/shots/index.png
tab Data Export
select Clubs
expect-text List of clubs.
answer $tmp/exports/Clubs.csv
click Export Data
select Staff List (Transfer Importer Format)
expect-text Staff list formatted as a Transfer Importer spreadsheet.
answer $tmp/exports/Staff.csv
click Export Data
grab $tmp/shots/data-export.png
tab User Guide
grab $tmp/shots/user-guide.png
quit
EOF

status=0
(cd "$work" && CORVANE_E2E_SCRIPT="$tmp/script.txt" timeout 80 "$corvane") >"$tmp/run.log" 2>&1 || status=$?
cat "$tmp/run.log"
if [[ $status -ne 0 ]]; then
    [[ -f $work/e2e-failure.png ]] && cp "$work/e2e-failure.png" "$tmp/" && keep=true
    echo "e2e: FAILED: corvane ended with status $status" >&2
    exit 1
fi

# The saved database loads and holds the created players.
cli info "$tmp/saved" >"$tmp/saved-info.txt" || fail "corvane-cli info cannot load the saved database"
cli info "$sample" >"$tmp/sample-info.txt"
staff() { awk -F'\t' '$2 == "staff.dat" && $3 == 8 { print $4 }' "$1"; }
clubs() { awk -F'\t' '$3 == 1 || $3 == 2 { n += $4 } END { print n }' "$1"; }
# A row without a name counts as to be created, and creates nobody.
unnamed=$(awk -F, 'NR > 1 && $1 == "" && $2 == "" && $3 == ""' "$sample/transfers.csv" | wc -l)
check_equal "staff in the saved database" "$(staff "$tmp/saved-info.txt")" "$(($(staff "$tmp/sample-info.txt") + created - unnamed))"
(cd "$ref" && cli match "$tmp/saved" "$sample/transfers.csv" >recount.txt)
check_equal "players the saved database still lacks" "$(count "Players to be created" "$ref/recount.txt")" "$unnamed"
check_equal "players the saved database matches" "$(count "Players matched" "$ref/recount.txt")" "$((matched + created - unnamed))"

# The saved spreadsheet and the exports: headers, row counts, and the same bytes as corvane-cli.
check_same_file "matched spreadsheet as corvane-cli match --out writes it" "$tmp/matched.csv" "$ref/matched.csv"
check_same_file "review as corvane-cli match --report writes it" "$tmp/review.csv" "$ref/review.csv"
(cd "$ref" && cli import "$sample" "$sample/transfers.csv" --out "$tmp/cli-imported" --changes changes.csv >/dev/null)
check_same_file "change list as corvane-cli import --changes writes it" "$tmp/changes.csv" "$ref/changes.csv"
check_equal "result columns of the matched spreadsheet" "$(head -1 "$tmp/matched.csv" | tr -d '\r' | cut -d, -f33-)" \
    "Staff ID,Nation1 ID,Nation2 ID,Club ID,Loan Club ID,Protected?,Errored,New Player"
cli export "$tmp/saved" Clubs "$ref/Clubs.csv"
cli export "$tmp/saved" "Staff List (Transfer Importer Format)" "$ref/Staff.csv"
check_same_file "Clubs export as corvane-cli exports it from the saved database" "$tmp/exports/Clubs.csv" "$ref/Clubs.csv"
check_same_file "staff export as corvane-cli exports it from the saved database" "$tmp/exports/Staff.csv" "$ref/Staff.csv"
# An export holding letters beyond Latin-1 is UTF-8 and starts with a byte-order mark.
check_equal "Clubs export header" "$(head -1 "$tmp/exports/Clubs.csv" | sed '1s/^\xef\xbb\xbf//' | tr -d '\r')" \
    "Type,Long Name,Short Name,Nation,Division,Reserve Division,CSV Long Name,CSV Short Name"
check_equal "Clubs export rows" "$(($(wc -l <"$tmp/exports/Clubs.csv") - 1))" "$(clubs "$tmp/saved-info.txt")"
check_equal "staff export header" "$(head -1 "$tmp/exports/Staff.csv" | sed '1s/^\xef\xbb\xbf//' | cut -d, -f1-11)" \
    "First name,Second name,Common name,DOB,Nation1,Nation2,Contract start,Contract end,Value,Club,On loan from"
check_equal "staff export rows" "$(($(wc -l <"$tmp/exports/Staff.csv") - 1))" "$(staff "$tmp/saved-info.txt")"

# settings.dat: 1002, then the fifteen values of a first run that opened a database and a spreadsheet.
python3 - "$work/settings.dat" "$tmp/saved/index.dat" "$sample/" <<'EOF' || fail "settings.dat"
import struct, sys
data = open(sys.argv[1], "rb").read()
magic, count = struct.unpack(">iI", data[:8])
pos, values = 8, []
for _ in range(count):
    kind, null = struct.unpack(">IB", data[pos:pos + 5]); pos += 5
    if kind == 0:                                    # invalid
        values.append(None)
    elif kind == 1:                                  # bool
        values.append(bool(data[pos])); pos += 1
    elif kind == 2:                                  # int
        values.append(struct.unpack(">i", data[pos:pos + 4])[0]); pos += 4
    elif kind == 6:                                  # double
        values.append(struct.unpack(">d", data[pos:pos + 8])[0]); pos += 8
    elif kind == 10:                                 # string: byte length, UTF-16BE
        n = struct.unpack(">I", data[pos:pos + 4])[0]; pos += 4
        values.append(data[pos:pos + n].decode("utf-16-be")); pos += n
    else:
        sys.exit(f"settings.dat: unexpected value type {kind}")
expected = [sys.argv[2], None, sys.argv[3],
            True, False, False, True, False, True, False, True, False, True, 1.0, 0]
if magic != 1002 or values != expected or pos != len(data):
    sys.exit(f"settings.dat holds {magic} {values} ({len(data) - pos} bytes left), expected 1002 {expected}")
print("e2e: ok: settings.dat holds 1002 and", count, "values")
EOF

# The files the run created in the working directory: the lookup files as corvane-cli writes
# them, the protected players found, and the default style sheet.
for f in vlookup_clubs.csv vlookup_nations.csv vlookup_clubs_prefix_suffix.csv vlookup_protected_players.csv; do
    [[ -f $work/$f ]] || { fail "$f was not created"; continue; }
    check_same_file "$f as corvane-cli writes it" "$work/$f" "$ref/$f"
done
check_equal "vlookup_nations.csv rows" "$(($(wc -l <"$work/vlookup_nations.csv") - 1))" 52
check_equal "protected players found" "$(tail -n +2 "$work/vlookup_protected_players.csv" | tr -d '\r' | awk -F, '$4 >= 0' | wc -l)" "$protected"
[[ -s $work/stylesheet.css ]] && echo "e2e: ok: stylesheet.css" || fail "stylesheet.css was not created"

# Screenshots of the window at its opening size.
for shot in "$tmp"/shots/*.png; do
    size=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' "$shot")
    check_equal "$(basename "$shot")" "$size" 1152x648
done
if [[ -n $screenshots ]]; then
    cp "$tmp"/shots/*.png "$screenshots/"
    echo "e2e: screenshots copied to $screenshots"
fi

if [[ $failures -gt 0 ]]; then
    keep=true
    echo "e2e: $failures check(s) failed" >&2
    exit 1
fi
echo "e2e: all checks passed"
