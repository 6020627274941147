#!/usr/bin/env bash
# The manual pages and the programs' --help agree: each page renders with
# man -l without a warning; its OPTIONS list exactly the options --help
# lists (for fonted-font: of the tool and of each command, under the
# commands that take them); fonted-font's COMMANDS are its commands;
# fonted-replay's KEY TOKENS name every key its --help names; the EXIT STATUS
# entries are the statuses --help gives; the footer names the version
# --version prints.
#
# Usage: manual_test.sh MAN_DIR FONTED FONTED_REPLAY FONTED_FONT
# MAN_DIR holds fonted.1, fonted-replay.1 and fonted-font.1.
# Exit status 77 (skipped) when man is missing.
set -u

readonly SKIP=77
if ! command -v man >/dev/null 2>&1; then
    echo "manual page test skipped: man (man-db) is not installed"
    exit $SKIP
fi
man_dir=$1
declare -A binary=([fonted]=$2 [fonted-replay]=$3 [fonted-font]=$4)

work=$(mktemp -d "${TMPDIR:-/tmp}/fonted-manual-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The page as plain text, 80 columns, ASCII.
render() { LC_ALL=C MANWIDTH=80 man -l "$man_dir/$1.1" 2>/dev/null; }

# The lines of one section of a rendered page (headings start in column 1).
section() { awk -v name="$2" '$0 == name { on = 1; next } /^[^ ]/ { on = 0 } on' "$1"; }

# The options a section's entries name: the leading words of each entry's tag
# (indented 7 columns) that start with "-". "--", which ends the options, is
# no option of --help's.
page_options() {
    awk '/^       [^ ]/ {
             for (i = 1; i <= NF; ++i) {
                 word = $i; sub(/,$/, "", word)
                 if (word !~ /^-/) break
                 if (word != "--") print word
             }
         }' | sort -u
}

# The first words of a section's lines indented 7 columns that match the
# pattern: the tags of its entries.
page_tags() { awk -v pattern="$1" '/^       [^ ]/ && $1 ~ pattern { print $1 }' | sort -u; }

# The options of a CLI11 help text: the first column of its Options block.
help_options() {
    awk '/^Options:/ { on = 1; next } /^[^ ]/ { on = 0 }
         on && /^  -/ { n = split($1, names, ","); for (i = 1; i <= n; ++i) print names[i] }' |
        sort -u
}

# The statuses of a help text's "Exit status: 0 ..., 1 ..." sentence.
help_statuses() {
    sed -n 's/.*Exit status: //p' | grep -oE '(^|, )[0-9]+ ' | grep -oE '[0-9]+' | sort -u
}

same_lists() { # WHAT EXPECTED ACTUAL
    if ! diff -u "$2" "$3" >"$work/diff"; then
        fail "$1 differ (- --help, + page):"
        sed -n '3,$p' "$work/diff" >&2
    fi
}

for program in fonted fonted-replay fonted-font; do
    page=$man_dir/$program.1
    [ -f "$page" ] || { fail "$page is missing"; continue; }
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$program.1 renders with warnings: $warnings"
    render "$program" >"$work/$program.txt"
    grep -q "^NAME" "$work/$program.txt" || fail "$program.1 does not render"
    section "$work/$program.txt" OPTIONS | page_options >"$work/$program.page-options"

    version=$("${binary[$program]}" --version </dev/null) || fail "$program --version failed"
    tail -n 1 "$work/$program.txt" | grep -qF "fonted ${version##* }" ||
        fail "$program.1's footer does not name version ${version##* }"
done

# fonted: the one-line usage names its options.
"${binary[fonted]}" --help </dev/null | grep -oE -- '--[a-z-]+' | sort -u >"$work/fonted.help-options"
same_lists "fonted's options" "$work/fonted.help-options" "$work/fonted.page-options"
grep -q Alt+Enter "$work/fonted.txt" || fail "fonted.1 does not name Alt+Enter"

# fonted-replay: options, key tokens and exit statuses.
replay=${binary[fonted-replay]}
"$replay" --help </dev/null >"$work/replay.help" || fail "fonted-replay --help failed"
help_options <"$work/replay.help" >"$work/replay.help-options"
same_lists "fonted-replay's options" "$work/replay.help-options" "$work/fonted-replay.page-options"
section "$work/fonted-replay.txt" "KEY TOKENS" >"$work/replay.tokens"
keys=$(sed -n 's/.*Keys: //p' "$work/replay.help" | tr ' ,' '\n\n' | sed 's/\.\./\n/' |
    grep -E '^[A-Z][A-Za-z0-9+]*(:N)?$')
[ "$(echo "$keys" | wc -w)" -ge 20 ] || fail "too few key names read from fonted-replay --help: $keys"
for key in $keys; do
    grep -qFw -- "$key" "$work/replay.tokens" || fail "fonted-replay.1's KEY TOKENS lack $key"
done
help_statuses <"$work/replay.help" >"$work/replay.help-statuses"
section "$work/fonted-replay.txt" "EXIT STATUS" | page_tags '^[0-9]+$' >"$work/replay.page-statuses"
same_lists "fonted-replay's exit statuses" "$work/replay.help-statuses" "$work/replay.page-statuses"

# fonted-font: commands, each command's options and exit statuses.
font=${binary[fonted-font]}
"$font" --help </dev/null >"$work/font.help" || fail "fonted-font --help failed"
awk '/^Subcommands:/ { on = 1; next } /^[^ ]/ { on = 0 } on && /^  [a-z]/ { print $1 }' \
    "$work/font.help" | sort -u >"$work/font.help-commands"
[ "$(wc -l <"$work/font.help-commands")" -ge 6 ] || fail "too few commands in fonted-font --help"
section "$work/fonted-font.txt" COMMANDS | page_tags '^[a-z][a-z-]*$' >"$work/font.page-commands"
same_lists "fonted-font's commands" "$work/font.help-commands" "$work/font.page-commands"

section "$work/fonted-font.txt" OPTIONS >"$work/font.options"
# The entry of one option in the OPTIONS section: its tag line and body.
option_entry() {
    awk -v option="$1" '/^       [^ ]/ { on = ($1 == option || $1 == option ",") } on' \
        "$work/font.options"
}
help_options <"$work/font.help" >"$work/font.help-options"
while read -r command; do
    "$font" "$command" --help </dev/null >"$work/font.$command.help" ||
        fail "fonted-font $command --help failed"
    help_options <"$work/font.$command.help" | tee -a "$work/font.help-options" |
        while read -r option; do
            case $option in -h | --help) continue ;; esac
            option_entry "$option" | grep -qFw -- "$command" ||
                fail "fonted-font.1 does not give $option under $command"
        done
done <"$work/font.help-commands"
sort -u -o "$work/font.help-options" "$work/font.help-options"
same_lists "fonted-font's options" "$work/font.help-options" "$work/fonted-font.page-options"
help_statuses <"$work/font.help" >"$work/font.help-statuses"
section "$work/fonted-font.txt" "EXIT STATUS" | page_tags '^[0-9]+$' >"$work/font.page-statuses"
same_lists "fonted-font's exit statuses" "$work/font.help-statuses" "$work/font.page-statuses"

[ "$failures" -eq 0 ] || exit 1
echo "ok: the manual pages render without warnings and agree with --help"
