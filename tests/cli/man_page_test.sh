#!/usr/bin/env bash
# The man page formats without a warning, and documents every option that --help lists.
#
#   man_page_test.sh <kovix-renumber> <kovix-renumber.1>
set -euo pipefail

program=$1
page=$2

fail() {
    echo "man page: FAILED: $*" >&2
    exit 1
}

warnings=$(LC_ALL=C groff -man -Tutf8 -ww -z "$page" 2>&1) || fail "groff failed: $warnings"
[ -z "$warnings" ] || fail "groff warns:
$warnings"

text=$(LC_ALL=C MANWIDTH=80 groff -man -Tascii -P-cbou "$page" 2>/dev/null)
options=$("$program" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)
[ -n "$options" ] || fail "--help lists no option"
for option in $options; do
    grep -qF -- "$option" <<<"$text" || fail "$option is in --help but not in the man page"
done

echo "man page: formats cleanly and documents $(wc -w <<<"$options") options"
