#!/usr/bin/env bash
# Installs on Debian (bookworm) what Corvane needs, and only what is missing: says nothing when
# everything is already there. Safe to run again.
#   setup.sh       everything building and testing everything needs: both Qt versions, the
#                  virtual display, the benchmarks, the fuzzing builds, packaging (build.sh, test.sh)
#   setup.sh run   only what building and running the two programs needs, against the Qt of
#                  CORVANE_QT_MAJOR (5 by default), with the window's font when there is a display
#                  to show it on (run.sh)
set -euo pipefail

qt5=(qtbase5-dev qtbase5-dev-tools)                   # Qt 5: Core, Gui, Widgets, Test, moc and rcc
qt6=(qt6-base-dev qt6-base-dev-tools libgl-dev)       # Qt 6 (CORVANE_QT_MAJOR=6): the same; its CMake files ask for the GL headers
compiler=(cmake g++ make libicu-dev)                  # the build; ICU: the transliterators that write names of other scripts in Latin letters
font=(fonts-noto-core)                                # Noto Sans: the sans-serif the style sheet's fonts fall back to, close to their metrics
testing=(
    dpkg-dev file                 # dpkg-shlibdeps and file: cpack works out the package's library dependencies
    lintian                       # the package test checks the package with Debian's own checker
    xvfb xauth                    # a virtual display for running the window without one
    libbenchmark-dev              # bench/
    python3-pandas                # the reference reader the spreadsheet benchmark compares with
    clang libclang-rt-14-dev      # fuzzing builds
)

case ${1:-} in
    "") packages=("${qt5[@]}" "${qt6[@]}" "${compiler[@]}" "${font[@]}" "${testing[@]}") ;;
    run)
        if [[ ${CORVANE_QT_MAJOR:-5} == 6 ]]; then packages=("${qt6[@]}"); else packages=("${qt5[@]}"); fi
        packages+=("${compiler[@]}")
        if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then packages+=("${font[@]}"); fi
        ;;
    *)
        echo "setup: unknown argument '$1'; give none (everything) or 'run' (what running needs)" >&2
        exit 2
        ;;
esac

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ $status == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if ! command -v apt-get >/dev/null; then
    echo "setup: apt-get is missing (this is not Debian): install ${missing[*]} or their equivalents yourself," \
         "or build by hand as the README's \"Building by hand\" says" >&2
    exit 1
fi
if [[ $(id -u) -eq 0 ]]; then
    as_root=()
elif command -v sudo >/dev/null; then
    as_root=(sudo)
else
    echo "setup: missing packages (${missing[*]}); run this script as root or install sudo" >&2
    exit 1
fi

# apt-get's own output (hundreds of lines) goes to a log that is shown only when it fails.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
apt_get() {
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "$@" >>"$log" 2>&1 || {
        echo "setup: apt-get $1 failed; its last lines:" >&2
        tail -n 20 "$log" >&2
        exit 1
    }
}
started=$SECONDS
apt_get update -qq
install=(install -y -qq --no-install-recommends "${missing[@]}")
# The estimate is only told: where apt-get cannot work it out, the install below says why.
count=$("${as_root[@]}" apt-get -s "${install[@]}" 2>/dev/null | grep -c '^Inst ' || true)
bytes=$("${as_root[@]}" apt-get --print-uris "${install[@]}" 2>/dev/null | awk '/^\x27/ { sum += $3 } END { print sum + 0 }' || true)
bytes=${bytes:-0}
echo "setup: installing ${missing[*]} with apt-get: $count packages with what they need, $((bytes / 1000000)) MB to download"
apt_get "${install[@]}"
elapsed=$((SECONDS - started))
echo "setup: installed in $((elapsed / 60)) min $((elapsed % 60)) s"
