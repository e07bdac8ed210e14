#!/usr/bin/env bash
# kovix-renumber on every file system its users have: each one made and mounted here (loop
# images, FUSE drivers, an sshd and a Samba server of the test's own on 127.0.0.1), and on each
# the same rows:
#
#   small     img3.jpg, a folder img5.jpg/, img7.jpg, img12.jpg and notes.txt: the run becomes
#             img1.jpg .. img4.jpg in the order of the old numbers, notes.txt stays
#   large     5,000 entries with gaps, made in shuffled order, become img0001 .. img5000 (fewer
#             where the file system is too slow for that many; KOVIX_TEST_LARGE_RUN=N makes
#             it N entries everywhere, at most 9,999)
#   killed    the small run killed (SIGKILL) before each of its moves in turn, and before each
#             removal of a name (the second half of a move by link and unlink), then renamed
#             again: the folder ends as an uninterrupted renaming leaves it
#   japanese  写真3.jpg, 写真10.jpg, 写真7.jpg become 写真1 .. 写真3.jpg
#   case      where the file system ignores case: img3.jpg and img5.jpg beside IMG1.JPG, so that
#             the new name img1.jpg is taken; the renaming refuses and changes nothing
#   reports   files alone, renamed with --json: the report names the way the files were moved
#             (one rename that refuses to replace; a link and an unlink where the file system
#             refuses that; a look-up and a rename where it has no links either), and on a share
#             or a FUSE file system the plan says that other computers are not kept out
#   lower     on an overlay, a run whose folder entry is in the lower layer: either the overlay
#             moves it and the run is renamed, or nothing is renamed and the report says that
#             the file system cannot move that folder
#
#   pass_on_file_systems.sh <kovix-renumber> <move hooks library> [file system...]
#
# Each row prints PASS or FAIL and its time (for a person; nothing depends on it), and the
# program's output when it fails. A file system that cannot be had here is skipped with its
# reason; when none could, the status is 77 (skipped). Everything a file system's rows mounted
# and started is taken away before the next one is set up, whatever its rows did.
set -uo pipefail

# Absolute, since the rows run them in other folders' terms and as another user.
program=$(realpath "$1")
hooks=$(realpath "$2")
shift 2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

all_file_systems=(ext4 xfs btrfs overlay exfat exfat_owned fat32 ntfs sshfs smb)
if [ "$#" -gt 0 ]; then
    file_systems=("$@")
else
    file_systems=("${all_file_systems[@]}")
fi

if [ "$(id -u)" -ne 0 ]; then
    echo "file systems: skipped: making and mounting file systems needs root"
    exit 77
fi

# shellcheck source=mounts.sh
source "$here/mounts.sh"
fs_init

# Every row runs under a UTF-8 locale, which the Japanese names need.
export LC_ALL=C.UTF-8

# What a row says about itself beside PASS or FAIL (a pass's time, the kill points it tried).
notes="$FS_ROOT/notes"

note() {
    echo "$*" >>"$notes"
}

seconds_since() {
    local now=$EPOCHREALTIME
    local start_us=$((${1/./} + 0)) now_us=$((${now/./} + 0))
    local us=$((now_us - start_us))
    printf '%d.%02d' $((us / 1000000)) $((us % 1000000 / 10000))
}

# kovix [NAME=VALUE...] -- ARGUMENTS...: runs the program as the user who owns the files of the
# file system, with the environment given; its output goes to the row's log, its status into
# status.
kovix() {
    local environment=()
    while [ "$1" != "--" ]; do
        environment+=("$1")
        shift
    done
    shift
    echo "\$ kovix-renumber $*"
    "${FS_RUN_AS[@]}" env "${environment[@]}" "$program" "$@"
    status=$?
    echo "(status $status)"
}

# describe DIR: every entry of DIR, sorted, one a line: name=content for a file, name/ for a
# folder followed by name/inner=content for each file in it.
describe() {
    local dir=$1 entry inner content
    (
        shopt -s nullglob dotglob
        export LC_COLLATE=C
        for entry in "$dir"/*; do
            if [ -d "$entry" ]; then
                echo "${entry##*/}/"
                for inner in "$entry"/*; do
                    content=""
                    read -r content <"$inner"
                    echo "${entry##*/}/${inner##*/}=$content"
                done
            else
                content=""
                read -r content <"$entry"
                echo "${entry##*/}=$content"
            fi
        done
    )
}

# expect_state DIR EXPECTED: fails the row when DIR is not as EXPECTED (describe's lines).
expect_state() {
    local actual
    actual=$(describe "$1")
    if [ "$actual" != "$2" ]; then
        echo "$1 holds:"
        echo "    ${actual//$'\n'/$'\n'    }"
        echo "instead of:"
        echo "    ${2//$'\n'/$'\n'    }"
        return 1
    fi
}

expect_status() {
    local wanted
    for wanted in "$@"; do
        [ "$status" = "$wanted" ] && return 0
    done
    echo "the status is $status instead of $*"
    return 1
}

# new_folder NAME: an empty folder for a row on the file system, in folder.
new_folder() {
    folder="$FS_DIR/$1"
    rm -rf "$folder" && mkdir "$folder"
}

# The small run of files and, where the file system keeps folders that are renamed, a folder.
make_small_run() {
    echo three >"$folder/img3.jpg"
    echo seven >"$folder/img7.jpg"
    echo twelve >"$folder/img12.jpg"
    echo notes >"$folder/notes.txt"
    if [ "$FS_FOLDERS" = yes ]; then
        mkdir "$folder/img5.jpg"
        echo five >"$folder/img5.jpg/inner.txt"
    fi
}

small_run_renamed() {
    if [ "$FS_FOLDERS" = yes ]; then
        printf '%s\n' img1.jpg=three img2.jpg/ img2.jpg/inner.txt=five img3.jpg=seven \
            img4.jpg=twelve notes.txt=notes
    else
        printf '%s\n' img1.jpg=three img2.jpg=seven img3.jpg=twelve notes.txt=notes
    fi
}

row_small() {
    new_folder small && make_small_run || return
    kovix -- -y -w 1 "$folder/img7.jpg"
    expect_status 0
    local bad=$?
    expect_state "$folder" "$(small_run_renamed)" || bad=1
    return $bad
}

row_large() {
    local count=${KOVIX_TEST_LARGE_RUN:-$FS_LARGE_RUN} number
    if [ "$count" -ne 5000 ]; then
        note "$count entries"
    fi
    # On a share the files are made and read on the server's side, through the mount they take
    # longer than the pass itself; the mount has not seen the folder before the pass lists it.
    local made=$FS_DIR/large
    if [ -n "$FS_BACKING" ]; then
        made=$FS_BACKING/large
        rm -rf "$made" && mkdir "$made" || return
    else
        new_folder large || return
    fi
    # The odd numbers 1 .. 9999, each file holding its own number, made in shuffled order so
    # that the folder's order is not the numbers' order.
    for number in $(seq 1 2 $((2 * count - 1)) | shuf); do
        echo "$number" >"$made/img$number.jpg" || return
    done
    # The plan alone has 5,000 lines: the row's log keeps the end of the program's output.
    local start=$EPOCHREALTIME output="$FS_ROOT/large-output.log"
    kovix -- -y -w 4 "$FS_DIR/large/img1.jpg" >"$output" 2>&1
    note "the pass took $(seconds_since "$start") s"
    tail -n 8 "$output"
    expect_status 0 || return

    local names expected
    names=$(cd "$FS_DIR/large" && LC_COLLATE=C ls -A)
    expected=$(seq -f 'img%04g.jpg' 1 "$count")
    if [ "$names" != "$expected" ]; then
        echo "the folder does not hold exactly img0001.jpg .. img$count.jpg:"
        diff <(echo "$expected") <(echo "$names") | head -n 20
        return 1
    fi
    local i name content
    for ((i = 1; i <= count; i++)); do
        printf -v name 'img%04d.jpg' "$i"
        read -r content <"$made/$name"
        if [ "$content" != $((2 * i - 1)) ]; then
            echo "$name holds $content instead of $((2 * i - 1))"
            return 1
        fi
    done
}

# killed_at KIND: the small run killed before its N-th move (KIND move) or removal (KIND unlink)
# for N = 1, 2, ... until a pass with the hook runs to its end, each followed by the same
# renaming without the hook, which must leave the folder as an uninterrupted one does.
killed_at() {
    local kind=$1 variable
    variable=KOVIX_TEST_KILL_AT_${kind^^}
    local n kills=0
    for ((n = 1; n <= 60; n++)); do
        new_folder "killed-$kind" && make_small_run || return
        kovix "LD_PRELOAD=$hooks" "$variable=$n" -- -y -w 1 "$folder/img7.jpg"
        if [ "$status" != 137 ]; then
            # Fewer than n calls: this pass ran to its end.
            expect_status 0 || return
            expect_state "$folder" "$(small_run_renamed)" || return
            break
        fi
        kills=$((kills + 1))
        kovix -- -y -w 1 "$folder/img7.jpg"
        if ! expect_status 0 || ! expect_state "$folder" "$(small_run_renamed)"; then
            echo "after the kill before $kind $n"
            return 1
        fi
    done
    note "killed before $kind 1..$kills"
    if [ "$n" -gt 60 ]; then
        echo "the pass was still killed before $kind 60"
        return 1
    fi
    if [ "$kills" -eq 0 ]; then
        echo "no pass was killed: the hooks did not see a single $kind"
        return 1
    fi
}

row_killed() {
    killed_at move && killed_at unlink
}

row_japanese() {
    new_folder japanese || return
    if ! echo three 2>/dev/null >"$folder/写真3.jpg"; then
        echo "the file system takes no name 写真3.jpg"
        return 77
    fi
    echo ten >"$folder/写真10.jpg" && echo seven >"$folder/写真7.jpg" || return
    kovix -- -y -w 1 "$folder/写真7.jpg"
    expect_status 0
    local bad=$?
    expect_state "$folder" "$(printf '%s\n' 写真1.jpg=three 写真2.jpg=seven 写真3.jpg=ten)" || bad=1
    return $bad
}

ignores_case() {
    new_folder case-probe && : >"$folder/A" || return 2
    local ignores=1
    [ -e "$folder/a" ] && ignores=0
    rm -rf "$folder"
    return $ignores
}

row_case() {
    if ! ignores_case; then
        echo "the file system tells IMG1.JPG from img1.jpg"
        return 77
    fi
    new_folder case || return
    echo upper >"$folder/IMG1.JPG"
    echo three >"$folder/img3.jpg"
    echo five >"$folder/img5.jpg"
    local before
    before=$(describe "$folder")
    kovix -- -y -w 1 "$folder/img3.jpg"
    expect_status 1 2
    local bad=$?
    expect_state "$folder" "$before" || bad=1
    return $bad
}

# json_field FILE PATH: the member at PATH (keys separated by dots) of the JSON document in
# FILE, printed as it is for a string.
json_field() {
    python3 -c 'import json, sys
value = json.load(open(sys.argv[1]))
for key in sys.argv[2].split("."):
    value = value[key]
print(value)' "$1" "$2"
}

row_reports() {
    new_folder reports || return
    echo three >"$folder/img3.jpg" && echo seven >"$folder/img7.jpg" || return
    local document="$FS_ROOT/reports.json" method reach
    "${FS_RUN_AS[@]}" "$program" --json -y -w 1 "$folder/img7.jpg" >"$document" 2>/dev/null
    status=$?
    cat "$document"
    expect_status 0 || return
    method=$(json_field "$document" report.move_method) || return
    reach=$(json_field "$document" plan.lock_reach) || return
    note "moved by $method, the lock reaches $reach"
    local wanted_method wanted_reach=this-computer
    case $FS_KIND in
        ext4 | xfs | btrfs | overlay) wanted_method=rename-noreplace wanted_reach=everywhere ;;
        # FUSE drivers on a block device of this computer.
        ntfs) wanted_method=link-unlink wanted_reach=everywhere ;;
        exfat | exfat_owned) wanted_method=check-then-rename wanted_reach=everywhere ;;
        sshfs) wanted_method=link-unlink ;;
        *) wanted_method=check-then-rename ;;
    esac
    local bad=0
    [ "$method" = "$wanted_method" ] || {
        echo "moved by $method instead of $wanted_method"
        bad=1
    }
    [ "$reach" = "$wanted_reach" ] || {
        echo "the lock reaches $reach instead of $wanted_reach"
        bad=1
    }
    expect_state "$folder" "$(printf '%s\n' img1.jpg=three img2.jpg=seven)" || bad=1
    # The plan on a terminal-less run says it in words too.
    new_folder reports-words || return
    echo three >"$folder/img3.jpg" && echo seven >"$folder/img7.jpg" || return
    local words
    words=$("${FS_RUN_AS[@]}" "$program" -n "$folder/img7.jpg" 2>&1)
    if [ "$wanted_reach" = this-computer ] &&
        [[ $words != *"other computers are not kept out of this folder"* ]]; then
        echo "the plan does not say that other computers are not kept out:"
        echo "$words"
        bad=1
    fi
    return $bad
}

row_lower() {
    if [ -z "$FS_LOWER" ]; then
        echo "the file system has no lower layer"
        return 77
    fi
    folder=$FS_LOWER
    local before
    before=$(describe "$folder")
    kovix -- -y -w 1 "$folder/img3.jpg"
    if [ "$status" = 0 ]; then
        note "the overlay moved the folder of its lower layer"
        expect_state "$folder" "$(printf '%s\n' img1.jpg=three img2.jpg/ img2.jpg/inner.txt=five \
            img3.jpg=seven)"
        return
    fi
    note "the overlay refused to move the folder of its lower layer"
    local bad=0 words
    expect_status 1 || bad=1
    expect_state "$folder" "$before" || bad=1
    words=$("$program" -y -w 1 "$folder/img3.jpg" 2>&1)
    if [[ $words != *"the file system cannot move this folder"* ]] ||
        [[ $words != *"the file system itself refuses these moves"* ]]; then
        echo "the report does not say that the file system cannot move the folder:"
        echo "$words"
        bad=1
    fi
    return $bad
}

rows=(small large killed japanese case reports lower)
results=()
ran=0
failed=0

# run_row FS ROW: the row in a subshell of its own, so that whatever it does ends there; its
# output is shown when it fails.
run_row() {
    local fs=$1 row=$2 start result time line log="$FS_ROOT/$1-$2.log"
    : >"$notes"
    start=$EPOCHREALTIME
    ("row_$row") >"$log" 2>&1
    case $? in
        0) result=PASS ;;
        77)
            # A row that this file system cannot have says why on its last line.
            line=$(printf '%-12s %-9s skipped: %s' "$fs" "$row" "$(tail -n 1 "$log")")
            echo "$line"
            results+=("$line")
            return
            ;;
        *)
            result=FAIL
            failed=$((failed + 1))
            ;;
    esac
    time=$(seconds_since "$start")
    line=$(printf '%-12s %-9s %s %7s s' "$fs" "$row" "$result" "$time")
    if [ -s "$notes" ]; then
        line="$line  ($(paste -sd';' "$notes" | sed 's/;/; /g'))"
    fi
    echo "$line"
    results+=("$line")
    if [ "$result" = FAIL ]; then
        sed 's/^/    | /' "$log"
    fi
}

for fs in "${file_systems[@]}"; do
    echo "== $fs"
    start=$EPOCHREALTIME
    FS_KIND=$fs
    "fs_mount_$fs" "$fs"
    setup=$?
    if [ "$setup" -eq 77 ]; then
        line=$(printf '%-12s skipped: %s' "$fs" "$FS_REASON")
        echo "$line"
        results+=("$line")
        fs_release
        continue
    fi
    ran=$((ran + 1))
    if [ "$setup" -ne 0 ]; then
        line=$(printf '%-12s %-9s FAIL: %s' "$fs" setup "$FS_REASON")
        echo "$line"
        results+=("$line")
        failed=$((failed + 1))
        fs_release
        continue
    fi
    if [ "${#FS_RUN_AS[@]}" -gt 0 ] &&
        ! { "${FS_RUN_AS[@]}" test -x "$program" && "${FS_RUN_AS[@]}" test -r "$hooks"; }; then
        line=$(printf '%-12s skipped: %s cannot run %s' "$fs" "$FS_TEST_USER" "$program")
        echo "$line"
        results+=("$line")
        fs_release
        continue
    fi
    # The journal of renamings in a folder of the test's own, never in a home, owned by the
    # user the rows run as.
    export XDG_STATE_HOME="$FS_ROOT/state-$fs"
    mkdir -p "$XDG_STATE_HOME"
    if [ "${#FS_RUN_AS[@]}" -gt 0 ]; then
        chown "$FS_TEST_USER:" "$XDG_STATE_HOME"
    fi
    echo "mounted in $(seconds_since "$start") s: $FS_DIR${FS_RUN_AS[*]:+ (the rows run as $FS_TEST_USER)}"
    for row in "${rows[@]}"; do
        run_row "$fs" "$row"
    done
    fs_release
done

echo
echo "== summary"
printf '%s\n' "${results[@]}"
if [ "$ran" -eq 0 ]; then
    echo "file systems: skipped: none of them could be set up here"
    exit 77
fi
if [ "$failed" -ne 0 ]; then
    echo "file systems: $failed rows FAILED"
    exit 1
fi
echo "file systems: every row passed"
