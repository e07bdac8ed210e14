#!/usr/bin/env bash
# kovix-renumber on a real terminal: a shell in tmux, typed into as a person types, the screen
# read back as a person reads it.
#
#   renumber_tmux.sh <kovix-renumber> <move hooks library>
#
# Run 0: a usage error in the GNU form. Run 1: the question is answered with n; nothing moves,
# the status is 1, and a name holding an escape sequence shows as text, quoted for a shell,
# instead of commanding the terminal. Run 2: a file is added
# while the question waits, the answer is y; the report says that the folder changed, and the
# status is 0. Run 3: a large folder, held at a move of the first step (by the move hooks) until
# the progress bar is on the screen; Ctrl+C then stops the renaming, the folder is as it was,
# and the status is 130. Run 4: the same, held in the second step; Ctrl+C makes the program say
# that it is finishing, and it finishes, and the program ends as interrupted. Runs 5 and 6: in a
# terminal of 60 columns the progress line fits and shows a percentage; SIGTERM in each step
# does what Ctrl+C does and the status is 143. Run 7: Ctrl+C with the messages piped into cat,
# which the same Ctrl+C ends: every file goes back all the same. Run 8: the pane is killed (the
# terminal's hang-up) while the first step runs: every file goes back.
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

# Run 0: an option that does not exist.
fresh_screen
type_line '$K -x shots/img007.jpg'
wait_for_text "kovix-renumber: unrecognized option '-x'"
on_screen "Try 'kovix-renumber --help' for more information." || fail "no pointer to --help"
expect_status run0 2

# Run 1: answered with n.
fresh_screen
before=$(listing "$work/shots")
type_line '$K shots/img007.jpg'
wait_for_text "kovix-renumber: Rename 4 files in shots/? [y/N]"
on_screen "'img?[31m004.jpg' -> img001.jpg" ||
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

# The large folder of the runs from 3 on: f2.dat, f4.dat, ... f40000.dat, every one to be
# renamed.
make_big() {
    rm -rf "$work/big"
    mkdir "$work/big"
    (cd "$work/big" && seq 2 2 40000 | sed 's/^/f/; s/$/.dat/' | xargs touch)
}
make_big
count=20000
shown_count=20,000
mkfifo "$work/hold" "$work/hold.held"
# Opened for reading and writing, so that the open itself does not wait for the program.
exec 3<>"$work/hold.held"

# start_held <run> <move> [<after the command>]: starts the renaming held just before the given
# move and waits until it is held there.
start_held() {
    fresh_screen
    type_line "LD_PRELOAD='$hooks' KOVIX_TEST_HOLD_AT_MOVE=$2 KOVIX_TEST_HOLD_FIFO='$work/hold' \$K -y big/f2.dat${3:-}"
    local line
    read -r -t 60 -u 3 line || fail "$1 never reached move $2"
}

# hold_run <run> <move> <text of the step>: starts the renaming held just before the given
# move, waits until the progress line of that step is on the screen, and presses Ctrl+C.
hold_run() {
    start_held "$1" "$2"
    wait_for_text "$3"
    screen | grep -qE "^kovix-renumber: \[#*\.*\] +[0-9]+%  +[0-9,]+/$shown_count  $3" ||
        fail "$1 shows no progress line"
    tmux_ send-keys -t renumber C-c
}

# The renaming the shell of the pane runs now.
program_pid() {
    pgrep -P "$(tmux_ list-panes -t renumber -F '#{pane_pid}' | head -n 1)"
}

release() {
    : >"$work/hold"
}

# Run 3: Ctrl+C in the first step.
before=$(listing "$work/big")
hold_run run3 100 "step 1 of 2: moving into rename.tmp"
on_screen "... 19,990 more lines; --list shows them all ..." || fail "the long plan is not cut"
wait_for_text "kovix-renumber: stopping: every file goes back under its old name"
release
wait_for_text "cancelled"
expect_status run3 130
[ "$(listing "$work/big")" = "$before" ] || fail "run 3 did not leave the folder as it was"

# Run 4: Ctrl+C in the second step.
hold_run run4 $((count + 100)) "step 2 of 2: giving the new names"
wait_for_text "kovix-renumber: finishing: the files are taking their new names and cannot be stopped now"
release
wait_for_text "kovix-renumber: renamed $shown_count files in big/."
expect_status run4 130
[ -e "$work/big/f1.dat" ] && [ -e "$work/big/f$count.dat" ] && [ ! -e "$work/big/f$((count + 2)).dat" ] ||
    fail "run 4 did not renumber the folder"
[ ! -e "$work/big/rename.tmp" ] || fail "run 4 left the work folder"

# Runs 5 and 6: 60 columns, SIGTERM in each step.
tmux_ resize-window -t renumber -x 60 -y 40
make_big
before=$(listing "$work/big")
start_held run5 100
wait_for_text "%"
line=$(screen | grep -E '^kovix-renumber: \[#*\.*\] +[0-9]+%' | tail -n 1)
[ -n "$line" ] || fail "run 5 shows no progress line with a percentage"
[ "${#line}" -le 57 ] || fail "run 5's progress line is ${#line} columns wide: '$line'"
kill -TERM "$(program_pid)"
wait_for_text "kovix-renumber: stopping: every file goes back under its old name"
release
expect_status run5 143
[ "$(listing "$work/big")" = "$before" ] || fail "run 5 did not leave the folder as it was"

start_held run6 $((count + 100))
kill -TERM "$(program_pid)"
wait_for_text "kovix-renumber: finishing"
release
expect_status run6 143
[ -e "$work/big/f1.dat" ] && [ -e "$work/big/f$count.dat" ] && [ ! -e "$work/big/rename.tmp" ] ||
    fail "run 6 did not renumber the folder"
tmux_ resize-window -t renumber -x 100 -y 40

# Run 7: Ctrl+C with the messages in a pipe, in the first step.
make_big
before=$(listing "$work/big")
start_held run7 100 " 2>&1 | cat"
tmux_ send-keys -t renumber C-c
release
type_line "echo run7 done"
wait_until "the end of run 7" 60 on_screen "run7 done"
wait_until "the end of run 7's renaming" 60 test ! -e "$work/big/rename.tmp"
[ "$(listing "$work/big")" = "$before" ] || fail "run 7 did not leave the folder as it was"

# Run 8: the pane is killed in the first step; its terminal hangs up.
tmux_ new-window -d -t renumber -n hangup \
    "env -i PATH=/usr/bin:/bin LC_ALL=C LD_PRELOAD='$hooks' KOVIX_TEST_HOLD_AT_MOVE=100 KOVIX_TEST_HOLD_FIFO='$work/hold'$sanitizer_options '$program' -y '$work/big/f2.dat'"
read -r -t 60 -u 3 line || fail "run 8 never reached its move"
pid=$(tmux_ list-panes -t renumber:hangup -F '#{pane_pid}')
tmux_ kill-pane -t renumber:hangup
release
gone() {
    ! kill -0 "$pid" 2>/dev/null
}
wait_until "the end of run 8" 60 gone
[ "$(listing "$work/big")" = "$before" ] || fail "run 8 did not leave the folder as it was"

echo "terminal: question, progress line, Ctrl+C, SIGTERM and a hang-up in both steps behave"
