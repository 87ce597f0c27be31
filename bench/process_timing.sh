# Sourced by the whole-process benchmarks: one run of a command measured, and the median of a
# list of figures. The commands being compared take turns, so that a busy machine weighs on all
# of them alike; processor time (user + system) is the steadier figure on a shared machine.

# "wall_ms cpu_ms peak_kb" of one run of the given command, its output dropped.
measure() { /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/measure.py" "$@"; }

# The median of the numbers on standard input (blank- or line-separated).
median() { tr ' ' '\n' | grep -v '^$' | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

# run KEY COMMAND...: measures one run and adds its figures to wall[KEY], cpu[KEY], peak[KEY]
# (associative arrays the caller declares).
run() {
    local key=$1 result
    shift
    result=$(measure "$@")
    read -r w c p <<<"$result"
    wall[$key]+="$w "
    cpu[$key]+="$c "
    peak[$key]+="$p "
}

# transfer_run CLI WORK_DIR [REPETITIONS]: sets cli, work, repetitions (default 5) and sheet (the
# 300,000-row transfer spreadsheet) for the transfer benchmarks, and moves into a scratch working
# directory removed at exit, holding the protected-players list, since the matcher reads and
# creates its lookup files in the working directory.
transfer_run() {
    cli=$(readlink -f "$1")
    work=$(cd "$2" && pwd)
    repetitions=${3:-5}
    sheet=$work/transfers_300k.csv
    run_dir=$(mktemp -d)
    trap 'rm -rf "$run_dir"' EXIT
    [ -f "$work/protected_players_300k.csv" ] && cp "$work/protected_players_300k.csv" "$run_dir/vlookup_protected_players.csv"
    cd "$run_dir"
}
