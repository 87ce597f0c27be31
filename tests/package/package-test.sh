#!/usr/bin/env bash
# package-test.sh BUILD_DIR: makes the Debian package of the build with cpack, unpacks it into a
# scratch root with dpkg-deb -x, checks what it installs, runs the unpacked corvane-cli on the
# sample database and the menu entry's starter with a stand-in for the window.
set -euo pipefail
build=$1

if ! command -v dpkg-deb >/dev/null; then
    echo "package-test: dpkg-deb is missing, skipped"
    exit 77
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "package-test: $*" >&2
    exit 1
}

(cd "$build" && cpack -G DEB -B "$scratch/package" >"$scratch/cpack.log" 2>&1) || {
    cat "$scratch/cpack.log" >&2
    fail "cpack failed"
}
debs=("$scratch"/package/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "cpack made no single .deb"
deb=${debs[0]}
[[ $(dpkg-deb -f "$deb" Package) == corvane ]] || fail "package name"
dpkg-deb -f "$deb" Depends | grep -q 'libqt[56]widgets' || fail "Depends does not name the Qt widgets library"

root=$scratch/root
dpkg-deb -x "$deb" "$root"
for file in usr/bin/corvane usr/bin/corvane-cli usr/libexec/corvane/corvane-start; do
    [[ -x $root/$file ]] || fail "$file is not an installed program"
done
for file in usr/share/applications/corvane.desktop usr/share/icons/hicolor/scalable/apps/corvane.svg \
            usr/share/corvane/readme.html usr/share/man/man1/corvane.1.gz usr/share/man/man1/corvane-cli.1.gz \
            usr/share/doc/corvane/copyright usr/share/doc/corvane/changelog.gz; do
    [[ -s $root/$file ]] || fail "$file is missing"
done
# The changelog's latest entry is the packaged version.
version=$(dpkg-deb -f "$deb" Version)
[[ $(gzip -dc "$root/usr/share/doc/corvane/changelog.gz" | head -n 1) == "corvane ($version) "* ]] ||
    fail "the changelog has no entry for $version"

# The menu entry starts the starter and shows the installed icon.
desktop=$root/usr/share/applications/corvane.desktop
grep -qx 'Exec=/usr/libexec/corvane/corvane-start' "$desktop" || fail "the menu entry does not run the starter"
grep -qx 'Icon=corvane' "$desktop" || fail "the menu entry names no icon"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "the menu entry is not a valid desktop entry"
fi

# The manual pages: corvane-cli's names every command and explains every option --help shows;
# both name the working-folder files they read and write.
cli=$root/usr/bin/corvane-cli
manpage=$(gzip -dc "$root/usr/share/man/man1/corvane-cli.1.gz")
grep -q '^\.TH CORVANE\\-CLI 1' <<<"$manpage" || fail "the manual page has no title line"
for command in $("$cli" --help | sed -n 's/^  \([a-z]\+\) .*/\1/p'); do
    grep -q "^\.B $command\b" <<<"$manpage" || fail "the manual page misses the command $command"
done
for option in $("$cli" --help | grep -o -- '--[a-z-]\+' | sort -u); do
    grep -q "^\.B[IR]\? ${option//-/\\\\-}\b" <<<"$manpage" || fail "the manual page does not explain $option"
done
windowpage=$(gzip -dc "$root/usr/share/man/man1/corvane.1.gz")
grep -q '^\.TH CORVANE 1' <<<"$windowpage" || fail "corvane's manual page has no title line"
grep -q '^\.BR corvane\\-cli (1)' <<<"$windowpage" || fail "corvane's manual page does not point to corvane-cli(1)"
for file in vlookup_clubs.csv vlookup_nations.csv vlookup_clubs_prefix_suffix.csv vlookup_protected_players.csv \
            delimiter_repair.txt; do
    sed -n '/^\.SH FILES/,/^\.SH/p' <<<"$manpage" | grep -q "$file" || fail "corvane-cli's FILES misses $file"
done
for file in settings.dat stylesheet.css readme.html qvrt.ico vlookup_clubs.csv vlookup_nations.csv \
            vlookup_clubs_prefix_suffix.csv vlookup_protected_players.csv delimiter_repair.txt; do
    sed -n '/^\.SH FILES/,/^\.SH/p' <<<"$windowpage" | grep -q "$file" || fail "corvane's FILES misses $file"
done

# Debian's own check of the package, where lintian is installed: no error and no warning.
if command -v lintian >/dev/null; then
    findings=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -E '^[EW]: ' || true)
    [[ -z $findings ]] || fail "lintian: $findings"
fi

# The unpacked corvane-cli on the sample: made, listed, matched and imported.
"$cli" --version | grep -qx 'corvane-cli [0-9.]\+' || fail "--version"
"$cli" --quiet sample "$scratch/sample" --small >/dev/null || fail "sample"
[[ $("$cli" --quiet info "$scratch/sample" | head -n 1) == $'#\tFilename\tID\tRecords\tOffest\tVersion' ]] || fail "info"
mkdir "$scratch/work"
cp "$scratch/sample/vlookup_protected_players.csv" "$scratch/work/"
counts=$(cd "$scratch/work" && "$cli" --quiet import "$scratch/sample" "$scratch/sample/transfers.csv" --out "$scratch/imported")
grep -qx 'Players matched: [1-9][0-9]*' <<<"$counts" || fail "import printed: $counts"
[[ $(ls "$scratch/imported"/*.dat | wc -l) -eq 20 ]] || fail "the imported database is not complete"

# The starter: the window, replaced by a stand-in that prints where it was started, runs in
# $XDG_DATA_HOME/corvane (or ~/.local/share/corvane), created with the user guide in it.
cat >"$root/usr/bin/corvane" <<'STANDIN'
#!/bin/sh
echo "$PWD $*"
STANDIN
started=$(XDG_DATA_HOME="$scratch/data" "$root/usr/libexec/corvane/corvane-start" --one)
[[ $started == "$scratch/data/corvane --one" ]] || fail "the starter ran the window as: $started"
cmp -s "$root/usr/share/corvane/readme.html" "$scratch/data/corvane/readme.html" || fail "no user guide in the user's folder"
echo "kept" >"$scratch/data/corvane/settings.dat"
XDG_DATA_HOME="$scratch/data" "$root/usr/libexec/corvane/corvane-start" >/dev/null
[[ $(cat "$scratch/data/corvane/settings.dat") == kept ]] || fail "a second start touched the user's files"
started=$(env -u XDG_DATA_HOME HOME="$scratch/home" "$root/usr/libexec/corvane/corvane-start")
[[ $started == "$scratch/home/.local/share/corvane " ]] || fail "without XDG_DATA_HOME the starter ran in: $started"
echo "package-test: $(basename "$deb") installs and runs"
