#!/bin/sh
# kovix-renumber speaks the user's language: a plan, a refusal and a usage error under a
# Japanese locale in Japanese, under an English one and under C in the English of the other
# tests, and --help in both.
#   renumber_languages.sh <kovix-renumber>
set -eu
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/shots"
: >"$work/shots/img003.jpg"
: >"$work/shots/img007.jpg"
cd "$work"

failed=0
expect() {  # expect <locale> <expected standard error> <arguments>...
  locale=$1 expected=$2
  shift 2
  actual=$(env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG="$locale" "$program" "$@" 2>&1 >/dev/null) || true
  if [ "$actual" != "$expected" ]; then
    printf 'LANG=%s kovix-renumber %s\n--- expected\n%s\n--- actual\n%s\n' \
      "$locale" "$*" "$expected" "$actual" >&2
    failed=1
  fi
}

if locale -a | grep -qix 'ja_JP\.utf-\?8'; then
  expect ja_JP.UTF-8 "kovix-renumber: 「shots/」の 2 個のファイルが新しい名前になります。
kovix-renumber: 何も移していません。これは試し実行でした。" -n shots/img007.jpg
  expect ja_JP.UTF-8 "kovix-renumber: 「shots」はフォルダーです。その中の連番のファイルを 1 つ指定してください（例：'kovix-renumber shots/img007.jpg'）。" shots
  expect ja_JP.UTF-8 "kovix-renumber: 桁数 '0' は無効です。桁数には 1 から 9 までの数を指定してください。
詳しくは 'kovix-renumber --help' を実行してください。" -w 0 shots/img007.jpg
  env LANG=ja_JP.UTF-8 "$program" --help | grep -q '^使い方：kovix-renumber' || {
    echo "--help is not in Japanese under ja_JP.UTF-8" >&2
    failed=1
  }
else
  echo "renumber_languages: no Japanese locale is installed; the Japanese half is skipped" >&2
fi
for locale in en_US.UTF-8 C; do
  expect $locale "kovix-renumber: 2 files in shots/ take a new name.
kovix-renumber: nothing was moved: this was a dry run." -n shots/img007.jpg
  expect $locale "kovix-renumber: shots is a folder; name one file of the run in it, as in 'kovix-renumber shots/img007.jpg'." shots
  expect $locale "kovix-renumber: invalid width '0': the width is a number from 1 to 9
Try 'kovix-renumber --help' for more information." -w 0 shots/img007.jpg
  env LANG=$locale "$program" --help | grep -q '^Usage: kovix-renumber' || {
    echo "--help is not in English under $locale" >&2
    failed=1
  }
done
# A refusal with the folder's reason, in both languages.
: >"$work/shots/rename.tmp"
expect C "kovix-renumber: Nothing was renamed in shots/. The files wait in the folder shots/rename.tmp while they are renamed, but a file of that name is in the way. Rename or move that file, then try again." -y shots/img007.jpg
if locale -a | grep -qix 'ja_JP\.utf-\?8'; then
  expect ja_JP.UTF-8 "kovix-renumber: 「shots/」では何も名前を変えていません。名前の変更中、ファイルはフォルダー「shots/rename.tmp」に置かれますが、同じ名前のファイルがあるため使えません。そのファイルの名前を変えるか移動してから、もう一度お試しください。" -y shots/img007.jpg
fi
exit $failed
