#!/usr/bin/env bash
# The Windows packages, tried under Wine as a user of Windows would use them.
#
#   packages_windows.sh <zip> <installer> <version> <window probe>
#
# The portable zip must hold kovix.exe, kovix-renumber.exe and the manual that
# kovix-renumber --help names, and the program taken out of it must start (show its first
# window) and end when its windows are closed. The installer, run silently, must put the
# program, its uninstaller, its Start menu entries and its entry of "Programs and Features" in
# place, and leave PATH alone; the system must tell the installed program's version and icon
# from its resources; the installed program must start; the uninstaller, run silently, must take
# all of it away again. Installed again with /PATH, kovix-renumber must run by its name alone,
# and the uninstaller must give PATH back as it was. Runs in the Wine prefix of the environment
# (WINEPREFIX), without a display.
#
# Every wait polls with a deadline; nothing waits for a fixed time.
set -euo pipefail

zip=$1
setup=$2
version=$3
probe=$4

for tool in wine unzip; do
    if ! command -v "$tool" >/dev/null; then
        echo "packages: $tool is missing; scripts/install-deps --windows installs it" >&2
        exit 1
    fi
done
: "${WINEPREFIX:?the Wine prefix of the Windows tests (scripts/test-windows sets it)}"

work=$(mktemp -d "${TMPDIR:-/tmp}/kovix-packages.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
    echo "packages: FAILED: $*" >&2
    exit 1
}

# A path of the host as Windows programs under Wine see it: on drive Z:, with backslashes.
windows_path() {
    printf 'Z:%s' "${1//\//\\}"
}

# start_program <windows path>: the program must show a window and end with status 0 once its
# windows are closed.
start_program() {
    local title status=0
    title=$(wine "$probe" run "$1" 2>"$work/probe.log") || status=$?
    if [ "$status" -ne 0 ]; then
        cat "$work/probe.log" >&2
        fail "$1 ended with status $status (2: it showed no window; 3: it did not end)"
    fi
    [ -n "$title" ] || fail "$1 showed a window without a caption"
    echo "packages: $1 started and showed its window \"$title\""
}

# shellcheck source=../support/wait_until.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/wait_until.sh"

# --- The portable zip. ---
listing=$(unzip -Z1 "$zip" | sort)
[ "$listing" = "$(printf 'kovix-renumber.exe\nkovix-renumber.txt\nkovix.exe')" ] ||
    fail "the zip holds
$listing
instead of kovix.exe, kovix-renumber.exe and kovix-renumber.txt"
mkdir "$work/portable"
unzip -q "$zip" -d "$work/portable"
start_program "$(windows_path "$work/portable/kovix.exe")"
# The packed programs are stripped: no symbol table is left in either.
for program in kovix.exe kovix-renumber.exe; do
    [ -z "$(x86_64-w64-mingw32-nm "$work/portable/$program" 2>/dev/null)" ] ||
        fail "$program in the zip still holds its symbols"
done
version_text=$(wine "$work/portable/kovix-renumber.exe" --version 2>/dev/null | tr -d '\r')
[ "$version_text" = "kovix-renumber $version" ] ||
    fail "kovix-renumber.exe from the zip says '$version_text'"
# Its help gives the statuses and the manual as they are on Windows, and the manual is there.
help_text=$(wine "$work/portable/kovix-renumber.exe" --help 2>/dev/null | tr -d '\r')
grep -qF '0xC000013A' <<<"$help_text" || fail "--help gives no status of a cancelled run"
! grep -qE '\b130\b|kovix-renumber\(1\)' <<<"$help_text" ||
    fail "--help on Windows names a status or a manual of POSIX"
manual=$(grep -oE 'kovix-renumber\.[a-z]+, beside' <<<"$help_text" | cut -d, -f1)
[ -n "$manual" ] && [ -f "$work/portable/$manual" ] || fail "--help names no manual of the zip"
grep -qF 'EXIT STATUS' "$work/portable/$manual" || fail "$manual is not the manual"

# --- The installer. ---
program_files="$WINEPREFIX/drive_c/Program Files/kovix"
start_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/kovix"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\kovix'

environment_key='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
system_path() {
    wine reg query "$environment_key" /v Path 2>/dev/null | tr -d '\r' |
        awk '$1 == "Path" { sub(/^[^R]*REG_[A-Z_]*SZ[ \t]*/, ""); print }'
}
path_before=$(system_path)
[ -n "$path_before" ] || fail "the Wine prefix has no PATH"

status=0
wine "$setup" /S || status=$?
[ "$status" -eq 0 ] || fail "the installer ended with status $status"
for file in "$program_files/kovix.exe" "$program_files/kovix-renumber.exe" \
    "$program_files/kovix-renumber.txt" "$program_files/uninstall.exe" \
    "$start_menu/kovix.lnk" "$start_menu/Uninstall kovix.lnk"; do
    [ -f "$file" ] || fail "the installer left no ${file#"$WINEPREFIX/"}"
done
# "Send to" in the installing user's own folder hands kovix the chosen file.
send_to=$(find "$WINEPREFIX/drive_c/users" -ipath '*/SendTo/kovix.lnk' 2>/dev/null | head -n 1)
[ -n "$send_to" ] || fail "the installer put no kovix.lnk in the user's SendTo folder"
# The installed program answers its command line as on Linux, before any window opens.
version_text=$(wine "$program_files/kovix.exe" --version 2>/dev/null | tr -d '\r')
[ "$version_text" = "kovix $version" ] || fail "the installed kovix.exe --version says '$version_text'"
cmp -s "$program_files/kovix.exe" "$work/portable/kovix.exe" ||
    fail "the installed kovix.exe is not the one of the zip"
# What the shell shows of the program: the version and the icon of its own resource section.
about=$(wine "$probe" about 'C:\Program Files\kovix\kovix.exe' 2>/dev/null | tr -d '\r')
expected_about=$(printf 'FileVersion\t%s\nProductName\tkovix ｱﾌﾟﾘｹｰｼｮﾝ\nIcons\t1' "$version")
[ "$about" = "$expected_about" ] || fail "the system tells of kovix.exe
$about
instead of
$expected_about"
wine reg query "$uninstall_key" /v DisplayVersion 2>/dev/null | grep -qF "$version" ||
    fail "Programs and Features has no entry of kovix $version"
size=$(wine reg query "$uninstall_key" /v EstimatedSize 2>/dev/null | tr -d '\r' |
    awk '$1 == "EstimatedSize" { print $3 }')
[ -n "$size" ] && [ "$((size))" -gt 100 ] ||
    fail "Programs and Features gives kovix the size '$size' KiB"
[ "$(system_path)" = "$path_before" ] || fail "the installer changed PATH without /PATH"
echo "packages: the installer put kovix.exe, its uninstaller, its Start menu and Send to entries in place"
start_program 'C:\Program Files\kovix\kovix.exe'

# The uninstaller runs from a copy of itself, so that it can remove its own file, and ends
# before that copy does.
installed() {
    [ -e "$program_files" ] || [ -e "$start_menu" ] || [ -e "$send_to" ] ||
        wine reg query "$uninstall_key" >/dev/null 2>&1
}
status=0
wine "$program_files/uninstall.exe" /S || status=$?
[ "$status" -eq 0 ] || fail "the uninstaller ended with status $status"
wait_until "removal of the program, its Start menu and Send to entries and its registry entry" 60 \
    eval '! installed'
echo "packages: the uninstaller took everything away again"

# --- The PATH option. ---
status=0
wine "$setup" /S /PATH || status=$?
[ "$status" -eq 0 ] || fail "the installer with /PATH ended with status $status"
[ "$(system_path)" = "$path_before;C:\Program Files\kovix" ] ||
    fail "with /PATH the system's PATH is '$(system_path)'"
by_name=$(wine cmd /c kovix-renumber --version 2>/dev/null | tr -d '\r')
[ "$by_name" = "kovix-renumber $version" ] ||
    fail "kovix-renumber by its name alone says '$by_name'"
status=0
wine "$program_files/uninstall.exe" /S || status=$?
[ "$status" -eq 0 ] || fail "the uninstaller ended with status $status"
wait_until "removal of the program installed with /PATH" 60 eval '! installed'
[ "$(system_path)" = "$path_before" ] ||
    fail "after the uninstaller PATH is '$(system_path)', not '$path_before'"
echo "packages: /PATH put the folder on PATH, and the uninstaller took it off again"
