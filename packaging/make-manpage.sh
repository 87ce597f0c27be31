#!/bin/sh
# make-manpage.sh CLI TEMPLATE OUT: writes the manual page of corvane-cli to OUT from TEMPLATE,
# the page's hand-written text, filling in the version, the synopsis and the command list from
# what `CLI --version` and `CLI --help` print, so the page lists exactly the commands the program has.
set -eu
cli=$1
template=$2
out=$3

# roff: a backslash and a minus sign are escaped, a line may not start with a dot or a quote.
escape() {
    sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"
}

version=$("$cli" --version | sed 's/^corvane-cli //')
help=$("$cli" --help)

synopsis() {
    # The usage lines before the command list.
    printf '%s\n' "$help" | sed -n '1,/^$/p' | sed -e '/^$/d' -e 's/^Usage: *//' -e 's/^ *//' | escape |
        sed -e 's/^corvane\\-cli /.B corvane\\-cli\n/' -e '$!s/$/\n.br/'
}

commands() {
    # After "Commands:": a usage line (two spaces in) and its summary (six spaces in).
    printf '%s\n' "$help" | sed -n '/^Commands:/,$p' | sed '1d' | escape | while IFS= read -r line; do
        case $line in
            "      "*) printf '%s\n' "${line#      }" ;;
            "  "*) printf '.TP\n.B %s\n' "${line#  }" ;;
        esac
    done
}

while IFS= read -r line; do
    case $line in
        @SYNOPSIS@) synopsis ;;
        @COMMANDS@) commands ;;
        *) printf '%s\n' "$line" | sed "s/@VERSION@/$version/g" ;;
    esac
done <"$template" >"$out"
