#!/usr/bin/env bash
# End-to-end test of kovix on a virtual X display (Xvfb), driven with xdotool as a user would,
# either with no window manager or under openbox.
#
#   kovix_e2e.sh <kovix> <read_clipboard> <screenshot folder> [plain|openbox]
#
# Run 1, by keyboard alone: the Open dialog is answered by typing a file's path; the main dialog
# must show the chosen path and the digit count (copied from the focused box to the clipboard),
# and the File box must refuse what is typed into it; Tab must move the focus visibly onto
# "...", which then looks like the default button; Tab on to OK and Enter must leave the folder
# re-sequenced, and a box must say what was renamed. Run 2: the Open dialog is cancelled, the
# About box is opened through the program's system menu with the keyboard and closed, the
# system menu's Move moves the dialog with the arrows (Enter ends it, Esc puts it back), and the
# main dialog is cancelled. Shift+F10 in the Digit box opens that box's own menu, whose Select
# All and Copy copy its text. Without a window manager the system menu opens with Alt+Space;
# openbox keeps Alt+Space for its own menu, so there it opens with Shift+F10 from a radio
# button. Run 3: a pass that cannot start shows one
# message box, captioned kovix, before the program ends; its file is chosen by typing the name of
# one that does not exist, and the Base box shows its base. Run 4: a folder of 150,000 files (on
# tmpfs when /dev/shm is there, so that the run stays short) takes long enough for the progress
# window to show, and every file is renamed. Run 5: the Undo button of the box after a renaming
# gives the files their old names back, and the undo's report says so. Run 6: SIGTERM while the
# files move into rename.tmp puts every one back, and while they take their new names lets the
# renaming finish; either way the program then ends by the signal.
#
# Screenshots in the screenshot folder, named kovix-<what>.png without a window manager and
# kovix-openbox-<what>.png under openbox: main-dialog (the focus in the File box), focus-moved
# (the focus on "..."), result (the box after a renaming), edit-menu (the Digit box's own menu),
# system-menu, about-box, after-move (the dialog after a keyboard move), pass-report, progress and
# undo-report.
#
# Every wait polls with a deadline; nothing waits for a fixed time.
set -euo pipefail

kovix=$1
read_clipboard=$2
shot_dir=$3
mode=${4:-plain}

case "$mode" in
    plain) shot_prefix=kovix- ;;
    openbox) shot_prefix=kovix-openbox- ;;
    *)
        echo "e2e: the mode is plain or openbox, not $mode" >&2
        exit 2
        ;;
esac

tools=(Xvfb xdotool xwininfo xprop import compare)
if [ "$mode" = openbox ]; then
    tools+=(openbox)
fi
for tool in "${tools[@]}"; do
    if ! command -v "$tool" >/dev/null; then
        echo "e2e: $tool is missing; scripts/install-deps installs it" >&2
        exit 1
    fi
done

# A failure screenshot from an earlier run would mislead.
rm -f "$shot_dir/${shot_prefix}e2e-failure.png"

work=$(mktemp -d "${TMPDIR:-/tmp}/kovix-e2e.XXXXXX")
big=
xvfb_pid=
wm_pid=
kovix_pid=

cleanup() {
    if [ -n "$kovix_pid" ] && kill -0 "$kovix_pid" 2>/dev/null; then
        kill "$kovix_pid" 2>/dev/null || true
    fi
    if [ -n "$wm_pid" ]; then
        kill "$wm_pid" 2>/dev/null || true
        wait "$wm_pid" 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
    if [ -n "$big" ]; then
        rm -rf "$big"
    fi
}
trap cleanup EXIT

fail() {
    echo "e2e ($mode): FAILED: $*" >&2
    if [ -n "${DISPLAY:-}" ]; then
        import -display "$DISPLAY" -window root "$shot_dir/${shot_prefix}e2e-failure.png" \
            2>/dev/null || true
        echo "e2e: the screen at the failure: $shot_dir/${shot_prefix}e2e-failure.png" >&2
    fi
    if [ -s "$work/openbox.log" ]; then
        echo "e2e: the window manager's output:" >&2
        cat "$work/openbox.log" >&2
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

# shellcheck source=../support/wait_until.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/wait_until.sh"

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

# Succeeds when the program shows no window but the given one.
only_window() {
    ! other_window_than "$1"
}

# dialog_at <x> <y>: succeeds when the main dialog's client area begins there.
dialog_at() {
    local X Y WIDTH HEIGHT
    client_geometry "$main_id"
    [ "$X" = "$1" ] && [ "$Y" = "$2" ]
}

# shoot_with_menu <what>: a screenshot of the main dialog and the menu it has open together.
shoot_with_menu() {
    local X Y WIDTH HEIGHT menu_id
    menu_id=$(xdotool search --all --onlyvisible --pid "$kovix_pid" --name '' 2>/dev/null |
        grep -vx "$main_id" | head -n 1)
    client_geometry "$menu_id"
    local menu_right=$((X + WIDTH)) menu_bottom=$((Y + HEIGHT))
    client_geometry "$main_id"
    # With room for the frame above the dialog.
    local left=$((X < 40 ? 0 : X - 40)) top=$((Y < 40 ? 0 : Y - 40))
    local right=$((X + WIDTH > menu_right ? X + WIDTH : menu_right))
    local bottom=$((Y + HEIGHT > menu_bottom ? Y + HEIGHT : menu_bottom))
    import -window root -crop "$((right - left + 10))x$((bottom - top + 10))+$left+$top" \
        "$shot_dir/$shot_prefix$1.png"
}

shows_kovix_window_other_than() {
    kovix_window_other_than "$1" >/dev/null
}

window_gone() {
    ! window_of_kovix "$1" >/dev/null
}

window_gone_by_id() {
    ! xdotool search --all --onlyvisible --pid "$kovix_pid" --name '' 2>/dev/null | grep -qx "$1"
}

kovix_ended() {
    ! kill -0 "$kovix_pid" 2>/dev/null
}

clipboard_is() {
    [ "$("$read_clipboard" 2>/dev/null)" = "$1" ]
}

# client_geometry <window>: sets X, Y, WIDTH and HEIGHT to the window's client area on the
# screen. (xdotool's own answer is off by the frame under a window manager that reparents.)
client_geometry() {
    local info
    info=$(xwininfo -id "$1")
    X=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    Y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    WIDTH=$(sed -n 's/^ *Width: *//p' <<<"$info")
    HEIGHT=$(sed -n 's/^ *Height: *//p' <<<"$info")
}

# expect_copied <text> <what>: copies the focused box's selected text and expects the clipboard
# to hold the text.
expect_copied() {
    local expected=$1 what=$2
    xdotool key --clearmodifiers ctrl+c
    local deadline=$((SECONDS + 10))
    until clipboard_is "$expected"; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            fail "$what shows '$("$read_clipboard" 2>/dev/null)', expected '$expected'"
        fi
        sleep 0.1
    done
}

# expect_box_text <x> <y> <cx> <cy> <text> <what>: clicks into the main dialog's box at the
# given dialog-unit rectangle, selects its whole text, copies it and expects the clipboard to
# hold the text. The geometry is the dialog's client area, the template's 246 x 79 dialog units.
expect_box_text() {
    local x=$1 y=$2 cx=$3 cy=$4 expected=$5 what=$6
    local X Y WIDTH HEIGHT
    client_geometry "$main_id"
    xdotool mousemove "$((X + (2 * x + cx) * WIDTH / 492))" "$((Y + (2 * y + cy) * HEIGHT / 158))" \
        click 1
    xdotool key --clearmodifiers ctrl+a
    expect_copied "$expected" "$what"
}

# shoot <window> <name>: a screenshot of the window, with its frame when it has one.
shoot() {
    import -frame -window "$1" "$shot_dir/$shot_prefix$2.png"
}

# shoot_control <file> <x> <y> <cx> <cy>: the main dialog's control at the given dialog-unit
# rectangle, as it looks now.
shoot_control() {
    local file=$1 x=$2 y=$3 cx=$4 cy=$5
    local X Y WIDTH HEIGHT
    client_geometry "$main_id"
    import -window root -crop "$((cx * WIDTH / 246))x$((cy * HEIGHT / 79))+$((X + x * WIDTH / 246))+$((Y + y * HEIGHT / 79))" "$file"
}

# Succeeds when the two images differ in any pixel.
images_differ() {
    local pixels
    pixels=$(compare -metric AE "$1" "$2" null: 2>&1 || true)
    [ "${pixels%% *}" != 0 ]
}

# Succeeds when the "..." button looks otherwise than in the given image.
browse_button_changed() {
    shoot_control "$work/browse-now.png" 227 8 14 12
    images_differ "$1" "$work/browse-now.png"
}

wm_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

start_kovix() {
    # A UTF-8 locale, so the Japanese texts of the resources keep their characters.
    env -u QT_QPA_PLATFORM LANG=C.UTF-8 LC_ALL=C.UTF-8 XDG_RUNTIME_DIR="$work/runtime" \
        XDG_STATE_HOME="$work/state" "$kovix" "$@" >"$work/kovix.log" 2>&1 &
    kovix_pid=$!
}

# end_of_kovix <what> [status]: reaps the program, which has ended, and fails the test unless it
# ended with the status (0 unless given). A sanitizer that finds a fault in an instrumented
# build (the asan preset) ends the program with its own status and its report in the program's
# output.
end_of_kovix() {
    local status=0 expected=${2:-0}
    wait "$kovix_pid" || status=$?
    [ "$status" -eq "$expected" ] || fail "the program ended with status $status $1"
}

# expect_result_box <main window> <text> <what>: waits for the message box that follows the
# pass, copies its text (Ctrl+C in a message box copies all of it) and expects the text among
# it; prints the box's window id.
expect_result_box() {
    local main=$1 expected=$2 what=$3
    wait_until "$what" 60 shows_kovix_window_other_than "$main"
    local box
    box=$(kovix_window_other_than "$main")
    xdotool windowfocus --sync "$box"
    xdotool key --clearmodifiers ctrl+c
    local deadline=$((SECONDS + 10))
    until "$read_clipboard" 2>/dev/null | grep -qF -- "$expected"; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            fail "$what says '$("$read_clipboard" 2>/dev/null)', not '$expected'"
        fi
        sleep 0.1
    done
    echo "$box"
}

# rename_by_keyboard <file>: starts the program, types the file's path into the Open dialog,
# and presses OK in the main dialog (whose id it leaves in main_id) without changing anything.
rename_by_keyboard() {
    start_kovix
    local open
    open=$(wait_for_window '.*' "Open dialog")
    xdotool windowfocus --sync "$open"
    xdotool type --delay 15 "$1"
    xdotool key Return
    main_id=$(wait_for_window '^kovix$' "main dialog")
    xdotool windowfocus --sync "$main_id"
    xdotool key Return
}

# make_big_folder: a folder of page2.tif ... page150001.tif in big (on tmpfs when /dev/shm is
# there, so that the runs stay short), every one of which moves down by one.
make_big_folder() {
    if [ -d /dev/shm ] && [ -w /dev/shm ]; then
        big=$(mktemp -d /dev/shm/kovix-e2e-big.XXXXXX)
    else
        big=$(mktemp -d "$work/big.XXXXXX")
    fi
    (cd "$big" && seq -f 'page%.0f.tif' 2 150001 | xargs touch)
}

mkdir -m 700 "$work/runtime" "$work/state"

# Xvfb chooses a free display number itself and writes it once it accepts clients. Without
# -noreset it would reset each time its last client goes (a tool of this script, say), and a
# program connecting during the reset would fail.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_until "virtual display" 30 test -s "$work/display"
export DISPLAY=":$(head -n 1 "$work/display")"

if [ "$mode" = openbox ]; then
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    wait_until "window manager" 30 wm_running
fi

# --- Run 1, by keyboard alone: choose a file by typing its path, look at the dialog, move the
# focus, OK, check the folder. ---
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
# The focus starts in the File box, its text selected.
expect_copied "$folder/img003.jpg" "the File box"
# The File box is read-only: what is typed or deleted there changes nothing.
xdotool type --delay 15 "$work/elsewhere.png"
xdotool key BackSpace ctrl+a
expect_copied "$folder/img003.jpg" "the File box after typing into it"
shoot "$main_id" main-dialog

# Tab moves the focus onto "...", which shows it, and which Enter would now press: it takes the
# default button's look from OK.
shoot_control "$work/browse-before.png" 227 8 14 12
shoot_control "$work/ok-before.png" 55 58 42 14
xdotool key Tab
wait_until "visible focus on \"...\"" 10 browse_button_changed "$work/browse-before.png"
shoot_control "$work/ok-after.png" 55 58 42 14
if ! images_differ "$work/ok-before.png" "$work/ok-after.png"; then
    fail "OK still looks like the default button while \"...\" has the focus"
fi
shoot "$main_id" focus-moved

xdotool key Tab
expect_copied "3" "the Digit box"
# On to OK (past the order group) and press it.
xdotool key Tab Tab Return
# The renaming says what it did; OK (the default button) ends the program.
box_id=$(expect_result_box "$main_id" "Renamed 3 files in $folder/: img001.jpg to img003.jpg." \
    "the box after the renaming")
shoot "$box_id" result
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
echo "e2e ($mode): run 1, by keyboard alone, showed the focus and re-sequenced the folder"

# --- Run 2: cancel the Open dialog; About box through the system menu. ---
start_kovix
open_id=$(wait_for_window '.*' "Open dialog")
xdotool windowfocus --sync "$open_id"
xdotool key Escape

main_id=$(wait_for_window '^kovix$' "main dialog after the cancelled Open dialog")
xdotool windowfocus --sync "$main_id"
# The presets show: the File box is empty and the width is 1.
expect_box_text 28 8 197 12 "" "the File box"
expect_box_text 120 30 23 12 "1" "the Digit box"

# In an edit box Shift+F10 opens the box's own menu: its Select All and Copy (mnemonics A and
# C) put the Digit box's whole text on the clipboard; the box's menu is shown with nothing
# selected, so that Paste, Select All and Undo are offered.
xdotool key End 2
xdotool key --clearmodifiers shift+F10
wait_until "edit box's menu" 30 other_window_than "$main_id"
shoot_with_menu edit-menu
xdotool key a
wait_until "edit box's menu to close" 30 only_window "$main_id"
xdotool key --clearmodifiers shift+F10
wait_until "edit box's menu" 30 other_window_than "$main_id"
xdotool key c
wait_until "edit box's menu to close" 30 only_window "$main_id"
wait_until "the edit box's Copy" 10 clipboard_is "12"

# From any other control (here the order's radio button) Shift+F10 opens the system menu.
xdotool key Tab
if [ "$mode" = openbox ]; then
    # openbox keeps Alt+Space for its own window menu, which has no About entry.
    open_system_menu() { xdotool key --clearmodifiers shift+F10; }
else
    open_system_menu() { xdotool key --clearmodifiers alt+space; }
fi
open_system_menu
# The system menu is a window of its own; A is the mnemonic of the About entry.
wait_until "system menu" 30 other_window_than "$main_id"
shoot_with_menu system-menu
xdotool key a
about_id=$(wait_for_window '^About$' "About box")
xdotool windowfocus --sync "$about_id"
shoot "$about_id" about-box
xdotool key Return
wait_until "About box to close" 30 window_gone '^About$'

xdotool windowfocus --sync "$main_id"
# Move on the system menu (mnemonic M) moves the dialog with the arrows, 8 pixels a press; Enter
# ends the move there, and Esc puts the dialog back where the move began.
client_geometry "$main_id"
x0=$X y0=$Y
open_system_menu
wait_until "system menu for Move" 30 other_window_than "$main_id"
xdotool key m
wait_until "system menu to close" 30 only_window "$main_id"
xdotool key Right Right Right Down Down
wait_until "the dialog moved by the arrows" 10 dialog_at "$((x0 + 24))" "$((y0 + 16))"
xdotool key Return
# Once the move has ended, an arrow is the dialog's again and moves nothing.
xdotool key Right
client_geometry "$main_id"
[ "$X $Y" = "$((x0 + 24)) $((y0 + 16))" ] || fail "the dialog is at $X,$Y after the move ended"
shoot "$main_id" after-move
open_system_menu
wait_until "system menu for Move" 30 other_window_than "$main_id"
xdotool key m
wait_until "system menu to close" 30 only_window "$main_id"
xdotool key Left Up Up
wait_until "the dialog moved again" 10 dialog_at "$((x0 + 16))" "$((y0))"
xdotool key Escape
wait_until "the dialog back after Esc" 10 dialog_at "$((x0 + 24))" "$((y0 + 16))"
# Esc ended the move and not the dialog: a second Esc cancels it.
window_of_kovix '^kovix$' >/dev/null || fail "Esc during the move closed the dialog"
xdotool key Escape
wait_until "end of the program after Cancel" 30 kovix_ended
end_of_kovix "after Cancel"

if [ "$(cd "$folder" && ls | LC_ALL=C sort | tr '\n' ' ')" != "img001.jpg img002.jpg img002.png img003.jpg notes.txt " ]; then
    fail "the cancelled run changed the folder"
fi

echo "e2e ($mode): run 2 showed the edit box's menu, the About box through the system menu and a keyboard move, and left the folder as it was"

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
expect_box_text 28 31 53 12 "img" "the Base box"
xdotool key Return
# The main dialog is gone before the pass runs; the message box has the same caption.
wait_until "message box captioned kovix after the pass" 30 shows_kovix_window_other_than "$main_id"
box_id=$(kovix_window_other_than "$main_id")
shoot "$box_id" pass-report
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

echo "e2e ($mode): run 3 said why the pass could not start"

# --- Run 4: a large folder shows the progress window while the pass runs. ---
make_big_folder
rename_by_keyboard "$big/page2.tif"
progress_id=$(wait_for_window '^kovix - renaming$' "progress window")
shoot "$progress_id" progress
box_id=$(expect_result_box "$main_id" \
    "Renamed 150,000 files in $big/: page1.tif to page150000.tif." \
    "the box after the large pass")
xdotool key Return
wait_until "end of the program after the large pass" 120 kovix_ended
end_of_kovix "after the large pass"

count=$(find "$big" -mindepth 1 | wc -l)
if [ "$count" -ne 150000 ] || [ ! -e "$big/page1.tif" ] || [ ! -e "$big/page150000.tif" ] ||
    [ -e "$big/page150001.tif" ]; then
    fail "the large folder holds $count entries, not page1.tif to page150000.tif"
fi
rm -rf "$big"
big=

echo "e2e ($mode): run 4 showed the progress window and renamed 150,000 files"

# --- Run 5: Undo in the box after a renaming gives every file its old name back. ---
undo="$work/undo"
mkdir "$undo"
for name in shot4.png shot9.png shot12.png; do
    printf '%s' "$name" >"$undo/$name"
done
rename_by_keyboard "$undo/shot4.png"
box_id=$(expect_result_box "$main_id" "Renamed 3 files in $undo/: shot1.png to shot3.png." \
    "the box after the renaming")
if [ ! -e "$undo/shot3.png" ]; then
    fail "the files have not their new names while the box shows"
fi
xdotool key --clearmodifiers alt+u
wait_until "the undo's report" 30 window_gone_by_id "$box_id"
undo_box=$(expect_result_box "$main_id" \
    "The undo in $undo/ is done: 3 files have their old names back." "the undo's report")
shoot "$undo_box" undo-report
xdotool key Return
wait_until "end of the program after the undo" 30 kovix_ended
end_of_kovix "after the undo"
actual=$(cd "$undo" && for f in *; do printf '%s=%s ' "$f" "$(cat "$f")"; done)
if [ "$actual" != "shot12.png=shot12.png shot4.png=shot4.png shot9.png=shot9.png " ]; then
    fail "after the undo the folder holds $actual"
fi
echo "e2e ($mode): run 5 said what the renaming did, and its Undo gave the old names back"

# --- Run 6: SIGTERM (a logout, kill) while the files move aside puts every file back; while
# they take their new names, the renaming finishes first. Then the program ends by the
# signal. ---
# in_phase <folder> <1|2>: the renaming of page2.tif ... is in that phase: files wait in
# rename.tmp, and none (1) or some (2) has its new name, of which only page1.tif is no old one.
in_phase() {
    if [ "$2" = 1 ]; then
        [ -n "$(ls -A "$1/rename.tmp" 2>/dev/null | head -n 1)" ] && [ ! -e "$1/page1.tif" ]
    else
        [ -e "$1/page1.tif" ]
    fi
}
for phase in 1 2; do
    make_big_folder
    rename_by_keyboard "$big/page2.tif"
    wait_until "phase $phase of the renaming" 60 in_phase "$big" "$phase"
    kill -TERM "$kovix_pid"
    wait_until "end of the program after SIGTERM in phase $phase" 120 kovix_ended
    end_of_kovix "after SIGTERM in phase $phase" 143
    first=1 last=150000
    if [ "$phase" = 1 ]; then
        first=2 last=150001
    fi
    count=$(find "$big" -mindepth 1 | wc -l)
    if [ "$count" -ne 150000 ] || [ ! -e "$big/page$first.tif" ] ||
        [ ! -e "$big/page$last.tif" ] || [ -e "$big/rename.tmp" ]; then
        fail "after SIGTERM in phase $phase the folder holds $count entries, not page$first.tif to page$last.tif alone"
    fi
    rm -rf "$big"
    big=
done
echo "e2e ($mode): run 6: SIGTERM put every file back in the first phase and let the second finish"
echo "e2e ($mode): screenshots in $shot_dir:" \
    "${shot_prefix}{main-dialog,focus-moved,result,system-menu,about-box,pass-report,progress,undo-report}.png"
