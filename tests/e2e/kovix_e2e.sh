#!/usr/bin/env bash
# End-to-end test of kovix on a virtual X display (Xvfb), driven with xdotool as a user would.
#
#   kovix_e2e.sh <kovix> <read_clipboard> <screenshot folder>
#
# Run 1: the Open dialog is answered by typing a file's path; the main dialog must show the
# chosen path, the base and the digit count (read back through the clipboard); OK must leave the
# folder re-sequenced. Run 2, started with arguments that the program must ignore: the Open
# dialog is cancelled, the About box is opened through the system menu with the keyboard
# (Alt+Space, then A) and closed, and the main dialog is cancelled. Run 3: a pass that has to
# leave an entry behind shows one message box, captioned kovix, before the program ends; its
# file is chosen by typing the name of one that does not exist.
# Screenshots: kovix-main-dialog.png, kovix-about-box.png and kovix-pass-report.png in the
# screenshot folder.
#
# Every wait polls with a deadline; nothing waits for a fixed time.
set -euo pipefail

kovix=$1
read_clipboard=$2
shot_dir=$3

for tool in Xvfb xdotool import; do
    if ! command -v "$tool" >/dev/null; then
        echo "e2e: $tool is missing; scripts/install-deps installs it" >&2
        exit 1
    fi
done

# A failure screenshot from an earlier run would mislead.
rm -f "$shot_dir/kovix-e2e-failure.png"

work=$(mktemp -d "${TMPDIR:-/tmp}/kovix-e2e.XXXXXX")
xvfb_pid=
kovix_pid=

cleanup() {
    if [ -n "$kovix_pid" ] && kill -0 "$kovix_pid" 2>/dev/null; then
        kill "$kovix_pid" 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "e2e: FAILED: $*" >&2
    if [ -n "${DISPLAY:-}" ]; then
        import -display "$DISPLAY" -window root "$shot_dir/kovix-e2e-failure.png" 2>/dev/null || true
        echo "e2e: the screen at the failure: $shot_dir/kovix-e2e-failure.png" >&2
    fi
    if [ -s "$work/xvfb.log" ]; then
        echo "e2e: the virtual display's output:" >&2
        cat "$work/xvfb.log" >&2
    fi
    if [ -f "$work/kovix.log" ]; then
        echo "e2e: the program's output:" >&2
        cat "$work/kovix.log" >&2
    fi
    exit 1
}

# wait_until <what> <seconds> <command...>: polls the command every tenth of a second until it
# succeeds, and fails the test when the deadline passes first.
wait_until() {
    local what=$1 seconds=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            fail "no $what within $seconds seconds"
        fi
        sleep 0.1
    done
}

# The first visible window of the program under test whose name matches the pattern; prints its
# id and succeeds, or fails when there is none yet.
window_of_kovix() {
    local id
    id=$(xdotool search --all --onlyvisible --pid "$kovix_pid" --name "$1" 2>/dev/null | head -n 1)
    [ -n "$id" ] && echo "$id"
}

wait_for_window() {
    local pattern=$1 what=$2
    wait_until "$what" 30 window_of_kovix "$pattern" >/dev/null
    window_of_kovix "$pattern"
}

# Succeeds when the program shows a window other than the given one.
other_window_than() {
    xdotool search --all --onlyvisible --pid "$kovix_pid" --name '' 2>/dev/null | grep -qvx "$1"
}

# Prints the first visible window captioned kovix other than the given one; fails when there
# is none.
kovix_window_other_than() {
    local id
    id=$(xdotool search --all --onlyvisible --pid "$kovix_pid" --name '^kovix$' 2>/dev/null |
        grep -vx "$1" | head -n 1)
    [ -n "$id" ] && echo "$id"
}

window_gone() {
    ! window_of_kovix "$1" >/dev/null
}

kovix_ended() {
    ! kill -0 "$kovix_pid" 2>/dev/null
}

clipboard_is() {
    [ "$("$read_clipboard" 2>/dev/null)" = "$1" ]
}

# expect_box_text <x> <y> <cx> <cy> <text> <what>: clicks into the main dialog's box at the
# given dialog-unit rectangle, selects its whole text, copies it and expects the clipboard to
# hold the text. Without a window manager the window has no frame, so its size is the
# template's 246 x 79 dialog units.
expect_box_text() {
    local x=$1 y=$2 cx=$3 cy=$4 expected=$5 what=$6
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$main_id")"
    xdotool mousemove "$((X + (2 * x + cx) * WIDTH / 492))" "$((Y + (2 * y + cy) * HEIGHT / 158))" \
        click 1
    xdotool key --clearmodifiers ctrl+a ctrl+c
    local deadline=$((SECONDS + 10))
    until clipboard_is "$expected"; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            fail "$what shows '$("$read_clipboard" 2>/dev/null)', expected '$expected'"
        fi
        sleep 0.1
    done
}

start_kovix() {
    # A UTF-8 locale, so the Japanese texts of the resources keep their characters.
    env -u QT_QPA_PLATFORM LANG=C.UTF-8 LC_ALL=C.UTF-8 XDG_RUNTIME_DIR="$work/runtime" \
        "$kovix" "$@" >"$work/kovix.log" 2>&1 &
    kovix_pid=$!
}

# end_of_kovix <what>: reaps the program, which has ended, and fails the test unless it ended
# with status 0. A sanitizer that finds a fault in an instrumented build (the asan preset) ends
# the program with its own status and its report in the program's output.
end_of_kovix() {
    local status=0
    wait "$kovix_pid" || status=$?
    [ "$status" -eq 0 ] || fail "the program ended with status $status $1"
}

mkdir -m 700 "$work/runtime"

# Xvfb chooses a free display number itself and writes it once it accepts clients. Without
# -noreset it would reset each time its last client goes (a tool of this script, say), and a
# program connecting during the reset would fail.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_until "virtual display" 30 test -s "$work/display"
export DISPLAY=":$(head -n 1 "$work/display")"

# --- Run 1: choose a file by typing its path, check the dialog, OK, check the folder. ---
folder="$work/photos"
mkdir "$folder"
for name in img003.jpg img010.jpg img007.jpg img002.png notes.txt; do
    printf '%s' "$name" >"$folder/$name"
done

start_kovix
# The main dialog stays hidden until the Open dialog closes, so the program's one visible
# window is the Open dialog.
open_id=$(wait_for_window '.*' "Open dialog")
if window_of_kovix '^kovix$' >/dev/null; then
    fail "the main dialog shows while the first Open dialog is open"
fi
xdotool windowfocus --sync "$open_id"
xdotool type --delay 15 "$folder/img003.jpg"
xdotool key Return

main_id=$(wait_for_window '^kovix$' "main dialog")
xdotool windowfocus --sync "$main_id"
expect_box_text 28 8 197 12 "$folder/img003.jpg" "the File box"
expect_box_text 28 31 53 12 "img" "the Base box"
expect_box_text 120 30 23 12 "3" "the Digit box"

import -window "$main_id" "$shot_dir/kovix-main-dialog.png"

# Enter presses OK, the default button.
xdotool key Return
wait_until "end of the program after OK" 30 kovix_ended
end_of_kovix "after OK"

actual=$(cd "$folder" && for f in *; do printf '%s=%s\n' "$f" "$(cat "$f")"; done)
expected=$(printf '%s\n' img001.jpg=img003.jpg img002.jpg=img007.jpg img003.jpg=img010.jpg \
    img002.png=img002.png notes.txt=notes.txt | LC_ALL=C sort)
actual=$(printf '%s\n' "$actual" | LC_ALL=C sort)
if [ "$actual" != "$expected" ]; then
    fail "the folder holds
$actual
instead of
$expected"
fi
echo "e2e: run 1 re-sequenced the folder"

# --- Run 2: arguments are ignored; cancel the Open dialog; About box through the system menu. ---
start_kovix "$folder/img001.jpg" --help
open_id=$(wait_for_window '.*' "Open dialog")
xdotool windowfocus --sync "$open_id"
xdotool key Escape

main_id=$(wait_for_window '^kovix$' "main dialog after the cancelled Open dialog")
xdotool windowfocus --sync "$main_id"
# The presets show: the File box is empty and the width is 1.
expect_box_text 28 8 197 12 "" "the File box"
expect_box_text 120 30 23 12 "1" "the Digit box"

xdotool key --clearmodifiers alt+space
# The system menu is a window of its own; A is the mnemonic of the About entry.
wait_until "system menu" 30 other_window_than "$main_id"
xdotool key a
about_id=$(wait_for_window '^About$' "About box")
xdotool windowfocus --sync "$about_id"
import -window "$about_id" "$shot_dir/kovix-about-box.png"
xdotool key Return
wait_until "About box to close" 30 window_gone '^About$'

xdotool windowfocus --sync "$main_id"
xdotool key Escape
wait_until "end of the program after Cancel" 30 kovix_ended
end_of_kovix "after Cancel"

if [ "$(cd "$folder" && ls | LC_ALL=C sort | tr '\n' ' ')" != "img001.jpg img002.jpg img002.png img003.jpg notes.txt " ]; then
    fail "the cancelled run changed the folder"
fi

echo "e2e: run 2 showed the About box and left the folder as it was"

# --- Run 3: a pass that cannot do everything says so in one message box. ---
report="$work/report"
mkdir "$report" "$report/rename.tmp"
printf '%s' img1.jpg >"$report/img1.jpg"
printf '%s' img2.jpg >"$report/img2.jpg"
# An entry that an earlier pass left in the work folder keeps img2.jpg from being parked.
printf '%s' earlier >"$report/rename.tmp/img2.jpg"

start_kovix
open_id=$(wait_for_window '.*' "Open dialog")
xdotool windowfocus --sync "$open_id"
# The typed name need not exist: it comes back like a picked one and names the run all the same.
xdotool type --delay 15 "$report/img5.jpg"
xdotool key Return
main_id=$(wait_for_window '^kovix$' "main dialog")
xdotool windowfocus --sync "$main_id"
xdotool key Return
# The main dialog is gone before the pass runs; the message box has the same caption.
wait_until "message box captioned kovix after the pass" 30 kovix_window_other_than "$main_id"
box_id=$(kovix_window_other_than "$main_id")
import -window "$box_id" "$shot_dir/kovix-pass-report.png"
xdotool windowfocus --sync "$box_id"
xdotool key Return
wait_until "end of the program after the message" 30 kovix_ended
end_of_kovix "after the message"

actual=$(cd "$report" && for f in * rename.tmp/*; do
    if [ -f "$f" ]; then printf '%s=%s\n' "$f" "$(cat "$f")"; fi
done)
expected=$(printf '%s\n' img1.jpg=img1.jpg img2.jpg=img2.jpg rename.tmp/img2.jpg=earlier)
if [ "$actual" != "$expected" ]; then
    fail "the folder holds
$actual
instead of
$expected"
fi

echo "e2e: run 3 reported the entry it left behind"
echo "e2e: screenshots in $shot_dir:" \
    "kovix-main-dialog.png, kovix-about-box.png, kovix-pass-report.png"
