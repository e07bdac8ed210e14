#!/usr/bin/env bash
# The shell completions of kovix-renumber: each shell offers the options, a shortened one
# completed, and files for FILE and folders for --recover and --undo.
#
#   completion_test.sh <folder of the completion files>
set -euo pipefail

folder=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/kovix-completion.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/shots"
touch "$work/shots/img007.jpg"
cd "$work"

fail() {
    echo "completion: FAILED: $*" >&2
    exit 1
}

# bash: the completion function, called as bash calls it.
bash_complete() {
    bash --norc --noprofile -c '
        source "$1"; shift
        COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
        _kovix_renumber
        printf "%s\n" "${COMPREPLY[@]}"' bash "$folder/kovix-renumber.bash" "$@"
}
[ "$(bash_complete kovix-renumber --dr)" = "--dry-run" ] || fail "bash does not complete --dr"
bash_complete kovix-renumber -y sh | grep -qx "shots" || fail "bash offers no file for FILE"
[ "$(bash_complete kovix-renumber --recover sh)" = "shots" ] || fail "bash offers no folder"
[ "$(bash_complete kovix-renumber --undo sh)" = "shots" ] || fail "bash offers no folder to undo"
[ "$(bash_complete kovix-renumber --hi)" = "--history=" ] || fail "bash does not complete --hi"
[ "$(bash_complete kovix-renumber -w "")" = "$(seq 1 9)" ] || fail "bash offers no widths"

# fish: what it would offer for a command line.
if ! command -v fish >/dev/null; then
    fail "fish is missing; scripts/install-deps installs it"
fi
fish_complete() {
    fish --no-config -c "source '$folder/kovix-renumber.fish'; complete -C '$1'" | cut -f1
}
[ "$(fish_complete 'kovix-renumber --dr')" = "--dry-run" ] || fail "fish does not complete --dr"
fish_complete 'kovix-renumber --recover ' | grep -qx "shots/" || fail "fish offers no folder"
fish_complete 'kovix-renumber --undo ' | grep -qx "shots/" || fail "fish offers no folder to undo"
fish_complete 'kovix-renumber shots/' | grep -qx "shots/img007.jpg" || fail "fish offers no file"

# zsh: the function parses, and compsys takes it as the completion of the command.
if ! command -v zsh >/dev/null; then
    fail "zsh is missing; scripts/install-deps installs it"
fi
zsh -n "$folder/_kovix-renumber" || fail "zsh cannot parse _kovix-renumber"
found=$(zsh -f -c "fpath=('$folder' \$fpath); autoload -Uz compinit; compinit -u -d '$work/zcompdump'; print -r -- \${_comps[kovix-renumber]}")
[ "$found" = "_kovix-renumber" ] || fail "zsh's compinit does not take _kovix-renumber ('$found')"

echo "completion: bash, fish and zsh complete kovix-renumber"
