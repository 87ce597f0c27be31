#!/usr/bin/env bash
# Installs what building, testing and running Corvane needs on Debian (bookworm), and only
# what is missing: says nothing when everything is already there. Safe to run again.
set -euo pipefail

packages=(
    qtbase5-dev qtbase5-dev-tools # Qt 5: Core, Gui, Widgets, Test, moc and rcc
    qt6-base-dev qt6-base-dev-tools libgl-dev # Qt 6 (CORVANE_QT_MAJOR=6): the same; its CMake files ask for the GL headers
    cmake g++ make                # the build
    libicu-dev                    # ICU: the transliterators that write names of other scripts in Latin letters
    dpkg-dev file                 # dpkg-shlibdeps and file: cpack works out the package's library dependencies
    xvfb xauth                    # a virtual display for running the window without one
    fonts-noto-core               # Noto Sans: the sans-serif the style sheet's fonts fall back to, close to their metrics
    libbenchmark-dev              # bench/
    python3-pandas                # the reference reader the spreadsheet benchmark compares with
    clang libclang-rt-14-dev      # fuzzing builds
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ $status == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -eq 0 ]]; then
    as_root=()
elif command -v sudo >/dev/null; then
    as_root=(sudo)
else
    echo "setup: missing packages (${missing[*]}); run this script as root or install sudo" >&2
    exit 1
fi

echo "setup: installing ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "setup: done"
