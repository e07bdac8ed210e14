#!/usr/bin/env bash
# End-to-end test of a file handed to kovix, on a virtual X display (Xvfb), without a window
# manager or under openbox: once on the command line ("kovix FILE", as a terminal user starts
# it) and once through the installed desktop entry, started as a file manager's "Open With"
# starts it (gio launch with the file). Each time the main dialog must show at once, without an
# Open dialog, with the file chosen, so that Enter (OK) re-sequences its folder.
#
#   handed_file_e2e.sh <cmake> <build folder> <screenshot folder> [plain|openbox]
#
# Screenshots: kovix-handed-file.png and kovix-desktop-entry.png in the screenshot folder
# (kovix-openbox-... under openbox).
set -euo pipefail

cmake=$1
build=$2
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
for tool in Xvfb xdotool import gio $([ "$mode" = openbox ] && echo openbox); do
    if ! command -v "$tool" >/dev/null; then
        echo "e2e: $tool is missing; scripts/install-deps installs it" >&2
        exit 1
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/kovix-handed.XXXXXX")
xvfb_pid=
wm_pid=
cleanup() {
    # The program under test ends by itself; one left over from a failure goes with the display.
    for pid in $wm_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "e2e handed file ($mode): FAILED: $*" >&2
    if [ -n "${DISPLAY:-}" ]; then
        import -display "$DISPLAY" -window root "$shot_dir/${shot_prefix}handed-failure.png" \
            2>/dev/null || true
    fi
    [ -f "$work/kovix.log" ] && cat "$work/kovix.log" >&2
    exit 1
}

# shellcheck source=../support/wait_until.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/wait_until.sh"

"$cmake" --install "$build" --prefix "$work/prefix" >/dev/null
export PATH="$work/prefix/bin:$PATH"
export XDG_DATA_DIRS="$work/prefix/share:${XDG_DATA_DIRS:-/usr/share}"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR" "$work/state"
unset QT_QPA_PLATFORM

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_until "virtual display" 30 test -s "$work/display"
export DISPLAY=":$(head -n 1 "$work/display")"
if [ "$mode" = openbox ]; then
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    wait_until "window manager" 30 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"'
fi

visible_windows() {
    xdotool search --all --onlyvisible --name "$1" 2>/dev/null
}
shows() {
    [ -n "$(visible_windows "$1")" ]
}

# run <how> <screenshot> <start command...>: starts kovix, waits for the main dialog, checks that
# no Open dialog came first, photographs it, presses Enter, and checks the folder.
run() {
    local how=$1 shot=$2
    shift 2
    local folder="$work/$shot"
    mkdir "$folder"
    for name in img003.jpg img010.jpg img007.jpg; do
        printf '%s' "$name" >"$folder/$name"
    done
    (cd "$folder" && LANG=C.UTF-8 LC_ALL=C.UTF-8 XDG_STATE_HOME="$work/state" "$@" \
        >"$work/kovix.log" 2>&1) &
    local pid=$!
    wait_until "main dialog ($how)" 30 shows '^kovix$'
    ! shows '^Open$' || fail "an Open dialog showed ($how)"
    local id
    id=$(visible_windows '^kovix$' | head -n 1)
    xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowactivate --sync "$id"
    # gio ends once it has started the program, so the program is known by its window.
    local kovix_pid
    kovix_pid=$(xdotool getwindowpid "$id")
    import -window root "$shot_dir/${shot_prefix}${shot}.png"
    xdotool key --clearmodifiers Return
    # The box that says what was renamed; its OK (the default button) ends the program.
    wait_until "the box after the renaming ($how)" 60 sh -c \
        "xdotool search --onlyvisible --name '^kovix\$' 2>/dev/null | grep -qvx '$id'"
    local box_id
    box_id=$(visible_windows '^kovix$' | grep -vx "$id" | head -n 1)
    xdotool windowfocus --sync "$box_id" 2>/dev/null || xdotool windowactivate --sync "$box_id"
    import -window root "$shot_dir/${shot_prefix}${shot}-result.png"
    xdotool key --clearmodifiers Return
    wait_until "end of kovix ($how)" 60 sh -c "! kill -0 $kovix_pid 2>/dev/null"
    wait "$pid" || fail "the start command ended with status $? ($how)"
    local actual
    actual=$(cd "$folder" && ls | tr '\n' ' ')
    [ "$actual" = "img001.jpg img002.jpg img003.jpg " ] ||
        fail "the folder holds $actual after OK ($how)"
    [ "$(cat "$folder/img002.jpg")" = "img007.jpg" ] || fail "img007.jpg did not become img002.jpg ($how)"
    echo "e2e handed file ($mode): $how: the main dialog showed with the file chosen, and OK renamed"
}

run "on the command line" handed-file kovix img007.jpg
run "through the desktop entry" desktop-entry \
    gio launch "$work/prefix/share/applications/kovix.desktop" "$work/desktop-entry/img007.jpg"
