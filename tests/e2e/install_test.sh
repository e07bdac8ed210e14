#!/usr/bin/env bash
# cmake --install puts the program, its man page, its desktop entry and its icon where desktops
# and man look for them, kovix-renumber, its man page and its shell completions beside the
# program when they are built, and nothing else.
#
#   install_test.sh <cmake> <build folder> [with-cli]
set -euo pipefail

cmake=$1
build=$2
with_cli=${3:-}

prefix=$(mktemp -d "${TMPDIR:-/tmp}/kovix-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT

fail() {
    echo "install: FAILED: $*" >&2
    exit 1
}

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

sizes="16 32 48 64 128 256"
expected="bin/kovix
share/applications/kovix.desktop
share/man/man1/kovix.1"
for size in $sizes; do
    expected+=$'\n'"share/icons/hicolor/${size}x${size}/apps/kovix.png"
done
if [ "$with_cli" = "with-cli" ]; then
    expected+=$'\n'"bin/kovix-renumber"$'\n'"share/man/man1/kovix-renumber.1"
    expected+=$'\n'"share/bash-completion/completions/kovix-renumber"
    expected+=$'\n'"share/zsh/site-functions/_kovix-renumber"
    expected+=$'\n'"share/fish/vendor_completions.d/kovix-renumber.fish"
fi
actual=$(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
expected=$(printf '%s\n' "$expected" | LC_ALL=C sort)
[ "$actual" = "$expected" ] || fail "installed
$actual
instead of
$expected"

[ -x "$prefix/bin/kovix" ] || fail "bin/kovix is not executable"

if [ "$with_cli" = "with-cli" ]; then
    # The installed command runs from where it was put, and man finds its page there.
    version=$("$prefix/bin/kovix-renumber" --version) || fail "bin/kovix-renumber does not run"
    [[ "$version" == "kovix-renumber "* ]] || fail "kovix-renumber --version printed '$version'"
    [ "$(head -n 1 "$prefix/share/man/man1/kovix-renumber.1")" = '.TH KOVIX-RENUMBER 1 "" "kovix" "User Commands"' ] ||
        fail "share/man/man1/kovix-renumber.1 is not the man page"
    if command -v man >/dev/null; then
        MANPATH="$prefix/share/man" man -w kovix-renumber >/dev/null 2>&1 ||
            fail "man does not find kovix-renumber in $prefix/share/man"
    fi
fi

# Each icon is a PNG of the size its folder names: the signature, then the IHDR chunk's width
# and height as 32-bit big-endian numbers.
for size in $sizes; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/kovix.png"
    header=$(od -An -tx1 -N24 "$icon" | tr -d ' \n')
    dimension=$(printf '%08x' "$size")
    [ "$header" = "89504e470d0a1a0a0000000d49484452$dimension$dimension" ] ||
        fail "$icon is not a ${size} x ${size} PNG"
done

entry="$prefix/share/applications/kovix.desktop"
[ "$(head -n 1 "$entry")" = "[Desktop Entry]" ] || fail "kovix.desktop does not begin with its group"
value() {
    sed -n "s/^$1=//p" "$entry"
}
[ "$(value Type)" = "Application" ] || fail "Type is '$(value Type)'"
[ "$(value Name)" = "kovix" ] || fail "Name is '$(value Name)'"
# The entry starts the installed program by name, with the one file a file manager hands it,
# and shows the installed icon.
[ "$(value Exec)" = "kovix %f" ] || fail "Exec is '$(value Exec)'"
[ "$(value Icon)" = "kovix" ] || fail "Icon is '$(value Icon)'"
[ "$(value Terminal)" = "false" ] || fail "Terminal is '$(value Terminal)'"
value Categories | grep -Eq '^([A-Za-z]+;)+$' || fail "Categories is '$(value Categories)'"
# "Open With" offers kovix for photos, videos and documents.
for type in image/jpeg image/png video/mp4 application/pdf; do
    value MimeType | tr ';' '\n' | grep -qx "$type" || fail "MimeType lacks $type"
done
if command -v desktop-file-validate >/dev/null; then
    problems=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $problems"
    [ -z "$problems" ] || fail "desktop-file-validate: $problems"
fi
if command -v man >/dev/null; then
    MANPATH="$prefix/share/man" man -w kovix >/dev/null 2>&1 ||
        fail "man does not find kovix in $prefix/share/man"
fi

echo "install: program, desktop entry and icons in place${with_cli:+, kovix-renumber, its man page and completions beside them}"
