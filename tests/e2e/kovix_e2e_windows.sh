#!/usr/bin/env bash
# End-to-end test of kovix.exe under Wine on a virtual X display (Xvfb), driven with xdotool as
# a user would, with the Japanese code page of the environment (932).
#
#   kovix_e2e_windows.sh <kovix.exe> <window probe> <screenshot folder>
#
# Run 1: a Japanese path is typed into the system's Open dialog (a folder named 表の写真, whose
# first character ends in the byte 0x5C in code page 932, and files 写真3.jpg and so on); the
# main dialog's File, Base and Digit boxes must show the path, 写真 and the digit count (read from
# outside by the window probe); OK must leave the folder re-sequenced,
# and a box with OK and Undo must say so. Run 2: the Open dialog is
# cancelled, the About box is opened through the window's real system menu, opened with a click
# on the caption's icon, checked and closed, and the main dialog is cancelled. Run 3: a pass that
# has to leave an entry behind shows one message box, captioned kovix, before the program ends.
# Run 4: café\img5.jpg is chosen beside a folder cafe, which the system's best fit would make of
# it: a message must name the path and say that the code page cannot hold it, the Open dialog
# must come back, and neither folder may change. Screenshots: kovix-windows-open-dialog.png,
# kovix-windows-main-dialog.png, kovix-windows-system-menu.png, kovix-windows-about-box.png,
# kovix-windows-pass-report.png and kovix-windows-name-not-in-code-page.png in the screenshot
# folder.
#
# Runs in the Wine prefix of the environment (WINEPREFIX), alone (RUN_SERIAL): the processes of
# a prefix share one desktop, whose graphics driver the first of them chooses, and the other
# tests run without a display (Wine's null driver). So the prefix's Wine server is waited for
# until it has ended, the run starts a new one on the virtual display, and that one is ended
# again before the display goes. Every wait polls with a deadline; nothing waits for a fixed
# time.
set -euo pipefail

kovix=$1
probe=$2
shot_dir=$3

for tool in Xvfb xdotool import wine; do
    if ! command -v "$tool" >/dev/null; then
        echo "e2e: $tool is missing; scripts/install-deps --windows installs it" >&2
        exit 1
    fi
done
: "${WINEPREFIX:?the Wine prefix of the Windows tests (scripts/test-windows sets it)}"

rm -f "$shot_dir/kovix-windows-e2e-failure.png"

work=$(mktemp -d "${TMPDIR:-/tmp}/kovix-e2e-windows.XXXXXX")
xvfb_pid=
kovix_pid=

cleanup() {
    if [ -n "$kovix_pid" ] && kill -0 "$kovix_pid" 2>/dev/null; then
        kill "$kovix_pid" 2>/dev/null || true
    fi
    # The desktop of this run must not outlive its display.
    wineserver -k 2>/dev/null || true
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
        import -display "$DISPLAY" -window root "$shot_dir/kovix-windows-e2e-failure.png" \
            2>/dev/null || true
        echo "e2e: the screen at the failure: $shot_dir/kovix-windows-e2e-failure.png" >&2
    fi
    if [ -s "$work/kovix.log" ]; then
        echo "e2e: the program's output:" >&2
        cat "$work/kovix.log" >&2
    fi
    exit 1
}

# shellcheck source=../support/wait_until.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/wait_until.sh"

# The visible X windows whose name matches the pattern (Wine gives each top-level window one,
# named by its caption, and each open menu one without a name).
visible_windows() {
    xdotool search --all --onlyvisible --name "$1" 2>/dev/null || true
}

window_named() {
    local id
    id=$(visible_windows "$1" | head -n 1)
    [ -n "$id" ] && echo "$id"
}

wait_for_window() {
    wait_until "$2" 60 window_named "$1" >/dev/null
    window_named "$1"
}

window_gone() {
    [ -z "$(visible_windows "$1")" ]
}

kovix_ended() {
    ! kill -0 "$kovix_pid" 2>/dev/null
}

# A path of the host as the program sees it: on Wine's drive Z:, with backslashes.
windows_path() {
    printf 'Z:%s' "${1//\//\\}"
}

# holds_text <caption> <text>: succeeds when a control of the window so captioned shows the text.
holds_text() {
    # The text through the environment: awk would read the backslashes of -v as escapes.
    wine "$probe" texts "$1" 2>/dev/null | tr -d '\r' |
        text="$2" awk -F '\t' '$3 == ENVIRON["text"] { found = 1 } END { exit !found }'
}

# box_text <caption> <control id>: the text of a control of the window so captioned.
box_text() {
    wine "$probe" texts "$1" 2>/dev/null | tr -d '\r' | awk -F '\t' -v id="$2" '$1 == id { print $3 }'
}

expect_box_text() {
    local actual
    actual=$(box_text kovix "$1")
    [ "$actual" = "$2" ] || fail "$3 shows '$actual', expected '$2'"
}

start_kovix() {
    wine "$kovix" >"$work/kovix.log" 2>&1 &
    kovix_pid=$!
}

end_of_kovix() {
    local status=0
    wait "$kovix_pid" || status=$?
    [ "$status" -eq 0 ] || fail "the program ended with status $status $1"
}

# The Open dialog: the program's first visible window, while the main dialog is still hidden.
wait_for_open_dialog() {
    wait_until "Open dialog" 60 eval '[ -n "$(visible_windows ".+")" ]'
    if window_named '^kovix$' >/dev/null; then
        fail "the main dialog shows while the first Open dialog is open"
    fi
    visible_windows ".+" | head -n 1
}

# type_path <Open dialog> <its caption> <first character> <path>: types the path into the file
# name box, where the focus starts. xdotool types a character that the keyboard lacks through a
# key it maps to it for the moment, and Wine takes a new mapping only from the key after it: the
# path's first such character, typed and wiped out again, makes the mapping known.
type_path() {
    xdotool windowfocus --sync "$1"
    xdotool type --delay 100 "$3"
    xdotool key End shift+Home BackSpace
    xdotool type --delay 150 "$4"
    wait_until "typed path in the Open dialog" 30 holds_text "$2" "$4"
}

# The Wine server of the tests before this one, with its desktop without a display, ends first.
wineserver -w

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" \
    2>"$work/xvfb.log" &
xvfb_pid=$!
wait_until "virtual display" 30 test -s "$work/display"
export DISPLAY=":$(head -n 1 "$work/display")"

# --- Run 1: type a Japanese path into the Open dialog, check the boxes, OK, check the folder. ---
# The names are UTF-8 on the host; Wine gives them to the program in code page 932.
folder="$work/表の写真"
mkdir "$folder"
for name in 写真3.jpg 写真10.jpg 写真7.jpg 写真2.png メモ.txt; do
    printf '%s' "$name" >"$folder/$name"
done
chosen=$(windows_path "$folder/写真10.jpg")

start_kovix
open_id=$(wait_for_open_dialog)
open_caption=$(xdotool getwindowname "$open_id")
type_path "$open_id" "$open_caption" "表" "$chosen"
import -window root "$shot_dir/kovix-windows-open-dialog.png"
xdotool key Return

main_id=$(wait_for_window '^kovix$' "main dialog")
expect_box_text 1006 "$chosen" "the File box"
expect_box_text 1011 "写真" "the Base box"
expect_box_text 1008 "2" "the Digit box"
import -window "$main_id" "$shot_dir/kovix-windows-main-dialog.png"

# Enter presses OK, the default button. A box says what was renamed and offers Undo; Enter
# presses its OK.
xdotool windowfocus --sync "$main_id"
xdotool key Return
wait_until "box after the renaming" 60 holds_text kovix "&Undo"
holds_text kovix "OK" || fail "the box after the renaming has no OK button"
result_id=$(window_named '^kovix$')
import -window "$result_id" "$shot_dir/kovix-windows-result.png"
xdotool windowfocus --sync "$result_id"
xdotool key Return
wait_until "end of the program after OK" 60 kovix_ended
end_of_kovix "after OK"

actual=$(cd "$folder" && for f in *; do printf '%s=%s\n' "$f" "$(cat "$f")"; done | LC_ALL=C sort)
expected=$(printf '%s\n' 写真01.jpg=写真3.jpg 写真02.jpg=写真7.jpg 写真03.jpg=写真10.jpg \
    写真2.png=写真2.png メモ.txt=メモ.txt | LC_ALL=C sort)
if [ "$actual" != "$expected" ]; then
    fail "the folder holds
$actual
instead of
$expected"
fi
echo "e2e: run 1 re-sequenced $folder"

# --- Run 2: cancel the Open dialog; the About box through the real system menu. ---
start_kovix
open_id=$(wait_for_open_dialog)
xdotool windowfocus --sync "$open_id"
xdotool key Escape

main_id=$(wait_for_window '^kovix$' "main dialog after the cancelled Open dialog")
expect_box_text 1006 "" "the File box"
expect_box_text 1008 "1" "the Digit box"

# The caption's icon opens the window's system menu (Wine draws the frame itself: its icon
# sits at the caption's left end).
eval "$(xdotool getwindowgeometry --shell "$main_id")"
xdotool mousemove "$((X + 12))" "$((Y + 12))" click 1
wait_until "system menu" 30 eval '[ -n "$(visible_windows "^$" | grep -vx "$main_id")" ]'
import -window root "$shot_dir/kovix-windows-system-menu.png"
# The About entry is the menu's last item (under Wine after Wine's own About item, which has
# the same mnemonic): Up from no item selects it, Enter chooses it.
xdotool key Up Return
about_id=$(wait_for_window '^About$' "About box")
about_texts=$(wine "$probe" texts About 2>/dev/null | tr -d '\r')
grep -q 'kovix Version' <<<"$about_texts" || fail "the About box shows
$about_texts"
import -window "$about_id" "$shot_dir/kovix-windows-about-box.png"
xdotool windowfocus --sync "$about_id"
xdotool key Return
wait_until "About box to close" 30 window_gone '^About$'

xdotool windowfocus --sync "$main_id"
xdotool key Escape
wait_until "end of the program after Cancel" 60 kovix_ended
end_of_kovix "after Cancel"

echo "e2e: run 2 showed the About box through the system menu"

# --- Run 3: a pass that cannot do everything says so in one message box, shown after the main
# dialog has gone (a loop that ended with the main window must not end it). ---
report="$work/報告"
mkdir "$report" "$report/rename.tmp"
printf '%s' img1.jpg >"$report/img1.jpg"
printf '%s' img2.jpg >"$report/img2.jpg"
# An entry that an earlier pass left in the work folder keeps img2.jpg from being parked.
printf '%s' earlier >"$report/rename.tmp/img2.jpg"

start_kovix
open_id=$(wait_for_open_dialog)
xdotool windowfocus --sync "$open_id"
xdotool type --delay 150 "$(windows_path "$report/img1.jpg")"
xdotool key Return
main_id=$(wait_for_window '^kovix$' "main dialog")
xdotool windowfocus --sync "$main_id"
xdotool key Return
wait_until "message box captioned kovix after the pass" 60 \
    eval '[ -n "$(visible_windows "^kovix$" | grep -vx "$main_id")" ]'
box_id=$(visible_windows '^kovix$' | grep -vx "$main_id" | head -n 1)
holds_text kovix "OK" || fail "the message box has no OK button"
import -window "$box_id" "$shot_dir/kovix-windows-pass-report.png"
xdotool windowfocus --sync "$box_id"
xdotool key Return
wait_until "end of the program after the message" 60 kovix_ended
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

# --- Run 4: a name that code page 932 cannot hold. The system's best fit would turn café into
# cafe, another folder beside it: the program must say so and rename nothing in either. ---
for name in café cafe; do
    mkdir "$work/$name"
    for n in 1 3 5; do printf '%s' "$name/img$n" >"$work/$name/img$n.jpg"; done
done
contents() {
    (cd "$work" && for f in café/* cafe/*; do printf '%s=%s\n' "$f" "$(cat "$f")"; done)
}
before=$(contents)

start_kovix
open_id=$(wait_for_open_dialog)
open_caption=$(xdotool getwindowname "$open_id")
chosen=$(windows_path "$work/café/img5.jpg")
type_path "$open_id" "$open_caption" "é" "$chosen"
xdotool key Return
other_window() {
    visible_windows ".+" | grep -vx "$open_id" | head -n 1
}
wait_until "message of a name the code page cannot hold" 60 eval '[ -n "$(other_window)" ]'
box_id=$(other_window)
box_caption=$(xdotool getwindowname "$box_id")
box_texts=$(wine "$probe" texts "$box_caption" 2>/dev/null | tr -d '\r')
grep -qF "$chosen" <<<"$box_texts" || fail "the message does not name $chosen:
$box_texts"
# The UI language is English, so the framework's text is its English block's.
grep -qF "this system's code page cannot write" <<<"$box_texts" ||
    fail "the message does not say that the code page cannot hold the name:
$box_texts"
import -window "$box_id" "$shot_dir/kovix-windows-name-not-in-code-page.png"
xdotool windowfocus --sync "$box_id"
xdotool key Return
# The Open dialog comes back; cancelled, it leaves the main dialog without a file.
open_id=$(wait_for_window "^$open_caption\$" "Open dialog after the message")
xdotool windowfocus --sync "$open_id"
xdotool key Escape
main_id=$(wait_for_window '^kovix$' "main dialog after the refused name")
expect_box_text 1006 "" "the File box after the refused name"
xdotool windowfocus --sync "$main_id"
xdotool key Escape
wait_until "end of the program after the refused name" 60 kovix_ended
end_of_kovix "after the refused name"
[ "$(contents)" = "$before" ] || fail "a folder changed after the refused name:
$(contents)"
echo "e2e: run 4 refused café and renamed nothing in café or cafe"

echo "e2e: screenshots in $shot_dir: kovix-windows-open-dialog.png," \
    "kovix-windows-main-dialog.png, kovix-windows-system-menu.png, kovix-windows-about-box.png," \
    "kovix-windows-pass-report.png, kovix-windows-name-not-in-code-page.png," \
    "kovix-windows-result.png"
