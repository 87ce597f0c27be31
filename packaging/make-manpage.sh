#!/bin/sh
# make-manpage.sh CLI OUT: writes the manual page of corvane-cli to OUT, made from what
# `CLI --help` and `CLI --version` print, so the page lists exactly the commands the program has.
set -eu
cli=$1
out=$2

# roff: a backslash and a minus sign are escaped, a line may not start with a dot or a quote.
escape() {
    sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"
}

version=$("$cli" --version | sed 's/^corvane-cli //')
help=$("$cli" --help)

{
    echo ".TH CORVANE\\-CLI 1 \"\" \"corvane-cli $version\" \"User Commands\""
    echo ".SH NAME"
    echo "corvane\\-cli \\- the command\\-line companion of Corvane"
    echo ".SH SYNOPSIS"
    # The usage lines before the command list.
    printf '%s\n' "$help" | sed -n '1,/^$/p' | sed -e '/^$/d' -e 's/^Usage: *//' -e 's/^ *//' | escape |
        sed -e 's/^corvane\\-cli /.B corvane\\-cli\n/' -e '$!s/$/\n.br/'
    echo ".SH DESCRIPTION"
    echo "corvane\\-cli works on the same database folders, spreadsheets and lookup files as the"
    echo "Corvane window and writes the same bytes for the same inputs and settings."
    echo "DB is the path of an index.dat, or its folder."
    echo "Progress of long steps goes to standard error when it is a terminal; \\-\\-quiet suppresses it."
    echo ".SH COMMANDS"
    # After "Commands:": a usage line (two spaces in) and its summary (six spaces in).
    printf '%s\n' "$help" | sed -n '/^Commands:/,$p' | sed '1d' | escape | while IFS= read -r line; do
        case $line in
            "      "*) printf '%s\n' "${line#      }" ;;
            "  "*) printf '.TP\n.B %s\n' "${line#  }" ;;
        esac
    done
    echo ".SH EXIT STATUS"
    echo ".TP"
    echo ".B 0"
    echo "success"
    echo ".TP"
    echo ".B 1"
    echo "a file could not be read or written, or the database is unusable; standard error names"
    echo "each file and why, and nothing is half\\-written"
    echo ".TP"
    echo ".B 2"
    echo "a usage error; standard error says what is wrong and shows the usage"
    echo ".SH SEE ALSO"
    echo "The user guide, /usr/share/corvane/readme.html, and the Corvane window (corvane)."
} >"$out"
