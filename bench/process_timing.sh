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
