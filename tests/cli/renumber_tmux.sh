#!/usr/bin/env bash
# kovix-renumber on a real terminal: a shell in tmux, typed into as a person types, the screen
# read back as a person reads it.
#
#   renumber_tmux.sh <kovix-renumber> <move hooks library>
#
# Run 1: the question is answered with n; nothing moves, the status is 1, and a name holding
# an escape sequence shows as text instead of commanding the terminal. Run 2: a file is added
# while the question waits, the answer is y; the report says that the folder changed, and the
# status is 0. Run 3: a large folder, held at a move of the first step (by the move hooks) until
# the progress bar is on the screen; Ctrl+C then stops the renaming, the folder is as it was,
# and the status is 130. Run 4: the same, held in the second step; Ctrl+C makes the program say
# that it is finishing, and it finishes.
#
# Every wait polls the screen with a deadline; nothing waits for a fixed time.
set -euo pipefail

program=$1
hooks=$2

if ! command -v tmux >/dev/null; then
    echo "terminal: tmux is missing; scripts/install-deps installs it" >&2
    exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/kovix-tmux.XXXXXX")
socket="$work/tmux.socket"
tmux_() {
    tmux -S "$socket" -f /dev/null "$@"
}

cleanup() {
    tmux_ kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

screen() {
    tmux_ capture-pane -p -J -t renumber -S -200
}

fail() {
    echo "terminal: FAILED: $*" >&2
    echo "terminal: the screen:" >&2
    screen >&2 || true
    exit 1
}

# shellcheck source=../support/wait_until.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/wait_until.sh"

on_screen() {
    screen | grep -qF -- "$1"
}

wait_for_text() {
    wait_until "\"$1\" on the screen" 60 on_screen "$1"
}

# type_line <text>: types the text and Enter.
type_line() {
    tmux_ send-keys -t renumber -l -- "$1"
    tmux_ send-keys -t renumber Enter
}

screen_is_clear() {
    [ "$(tmux_ capture-pane -p -t renumber | grep -c .)" -le 1 ]
}

# A fresh screen: clears it and its history, so that the next waits see only what follows.
fresh_screen() {
    type_line "clear"
    wait_until "a cleared screen" 30 screen_is_clear
    tmux_ clear-history -t renumber
}

status_shown() {
    screen | grep -qE "^$1 status=[0-9]+\$"
}

# expect_status <run> <status>: asks the shell for the last command's status.
expect_status() {
    type_line "echo \"$1 status=\$?\""
    wait_until "the status of $1" 30 status_shown "$1"
    local status
    status=$(screen | sed -n "s/^$1 status=\([0-9]*\)$/\1/p" | tail -n 1)
    [ "$status" = "$2" ] || fail "$1 ended with status $status instead of $2"
}

listing() {
    (cd "$1" && find . | LC_ALL=C sort)
}

# The folder of runs 1 and 2; each file holds its own name.
mkdir "$work/shots"
for name in img003.jpg img007.jpg img010.jpg img001.jpg notes.txt; do
    printf '%s' "$name" >"$work/shots/$name"
done
escape_name=$'img\e[31m004.jpg'
printf '%s' x >"$work/shots/$escape_name"

# A sanitizer build's options go along into the clean environment of the shell.
sanitizer_options=""
for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
    if [ -n "${!name:-}" ]; then
        sanitizer_options+=" $name='${!name}'"
    fi
done
tmux_ new-session -d -s renumber -x 100 -y 40 \
    "env -i HOME='$work' HISTFILE=/dev/null PATH=/usr/bin:/bin LC_ALL=C TERM=screen PS1='$ '$sanitizer_options bash --norc --noprofile -i"
wait_for_text '$'
type_line "cd '$work' && K='$program'"

# Run 1: answered with n.
fresh_screen
before=$(listing "$work/shots")
type_line '$K shots/img007.jpg'
wait_for_text "kovix-renumber: Rename 4 files in shots/? [y/N]"
on_screen "img?[31m004.jpg -> img001.jpg" ||
    fail "the name with an escape sequence is not shown as text"
on_screen "img001.jpg -> img002.jpg" || fail "the plan is not on the screen"
on_screen "kovix-renumber: 4 of 5 files in shots/ take a new name; 1 already has its new name." ||
    fail "the plan's summary is not on the screen"
type_line "n"
wait_for_text "kovix-renumber: nothing was renamed."
expect_status run1 1
[ "$(listing "$work/shots")" = "$before" ] || fail "run 1 changed the folder"
rm "$work/shots/$escape_name"

# Run 2: a file comes while the question waits; answered with y.
fresh_screen
type_line '$K shots/img007.jpg'
wait_for_text "kovix-renumber: Rename 3 files in shots/? [y/N]"
printf '%s' img005.jpg >"$work/shots/img005.jpg"
type_line "y"
expect_status run2 0
on_screen "changed" || fail "the report does not say that the folder changed"
for pair in img001.jpg:img001.jpg img003.jpg:img002.jpg img005.jpg:img003.jpg \
    img007.jpg:img004.jpg img010.jpg:img005.jpg; do
    old=${pair%%:*}
    new=${pair##*:}
    [ "$(cat "$work/shots/$new")" = "$old" ] || fail "run 2: $new does not hold $old"
done
[ ! -e "$work/shots/rename.tmp" ] || fail "run 2 left the work folder"

# The large folder of runs 3 and 4: f2.dat, f4.dat, ... f40000.dat, every one to be renamed.
mkdir "$work/big"
(cd "$work/big" && seq 2 2 40000 | sed 's/^/f/; s/$/.dat/' | xargs touch)
count=20000
mkfifo "$work/hold" "$work/hold.held"
# Opened for reading and writing, so that the open itself does not wait for the program.
exec 3<>"$work/hold.held"

# hold_run <run> <move> <text of the step>: starts the renaming held just before the given
# move, waits until the progress bar of that step is on the screen, and presses Ctrl+C.
hold_run() {
    fresh_screen
    type_line "LD_PRELOAD='$hooks' KOVIX_TEST_HOLD_AT_MOVE=$2 KOVIX_TEST_HOLD_FIFO='$work/hold' \$K -y big/f2.dat"
    local line
    read -r -t 60 -u 3 line || fail "$1 never reached move $2"
    wait_for_text "$3"
    screen | grep -qE "^kovix-renumber: \[#*\.*\] +[0-9]+/$count  $3" ||
        fail "$1 shows no progress bar"
    tmux_ send-keys -t renumber C-c
}

release() {
    : >"$work/hold"
}

# Run 3: Ctrl+C in the first step.
before=$(listing "$work/big")
hold_run run3 100 "step 1 of 2: moving the files into rename.tmp"
on_screen "... 19990 more lines; --list shows them all ..." || fail "the long plan is not cut"
wait_for_text "kovix-renumber: stopping: every file goes back under its old name"
release
wait_for_text "cancelled"
expect_status run3 130
[ "$(listing "$work/big")" = "$before" ] || fail "run 3 did not leave the folder as it was"

# Run 4: Ctrl+C in the second step.
hold_run run4 $((count + 100)) "step 2 of 2: giving the files their new names"
wait_for_text "kovix-renumber: finishing: the files are taking their new names and cannot be stopped now"
release
wait_for_text "kovix-renumber: renamed $count files in big/."
expect_status run4 0
[ -e "$work/big/f1.dat" ] && [ -e "$work/big/f$count.dat" ] && [ ! -e "$work/big/f$((count + 2)).dat" ] ||
    fail "run 4 did not renumber the folder"
[ ! -e "$work/big/rename.tmp" ] || fail "run 4 left the work folder"

echo "terminal: question, progress bar and Ctrl+C in both steps behave"
