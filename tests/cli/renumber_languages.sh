#!/bin/sh
# kovix-renumber speaks the user's language: a plan, a refusal, a usage error, an undo and a
# folder's history under a Japanese locale in Japanese, under an English one and under C in the
# English of the other tests, and --help in both. Given the dialog program too, its --help, a
# refusal of its command line and a start without a display in both languages.
#   renumber_languages.sh <kovix-renumber> [<kovix>]
set -eu
program=$1
kovix=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/shots" "$work/state"
# The journal of the renamings and undos below is the test's own.
XDG_STATE_HOME="$work/state"
export XDG_STATE_HOME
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
# A renaming taken back: the folder's history on standard output (a line that begins with the
# renaming's time), and the undo's report as the last line of standard error.
undo_and_history() {  # undo_and_history <locale> <expected history line tail> <expected report>
  locale=$1
  # Each language's renaming is the only one of the journal.
  rm -rf "$work/state" "$work/trip"
  mkdir "$work/state" "$work/trip"
  : >"$work/trip/img003.jpg"
  : >"$work/trip/img007.jpg"
  run() { env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG="$locale" "$program" "$@"; }
  run -y trip/img007.jpg >/dev/null 2>&1
  line=$(run --history trip 2>/dev/null)
  case $line in
  [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]\ [0-9][0-9]:[0-9][0-9]:[0-9][0-9]"  $2") ;;
  *)
    printf 'LANG=%s kovix-renumber --history trip\n--- expected\n<time>  %s\n--- actual\n%s\n' \
      "$locale" "$2" "$line" >&2
    failed=1
    ;;
  esac
  report=$(run --undo trip -y 2>&1 >/dev/null | tail -n 1)
  if [ "$report" != "$3" ]; then
    printf 'LANG=%s kovix-renumber --undo trip -y\n--- expected\n%s\n--- actual\n%s\n' \
      "$locale" "$3" "$report" >&2
    failed=1
  fi
  rm -r "$work/trip"
}
undo_and_history C "2 files  img*.jpg, width 3, ascending" \
  "kovix-renumber: undone: 2 files in trip/ have their old names back."
expect C "kovix-renumber: the journal holds no renaming of shots/ (kovix keeps the last 50 renamings of all folders)." --history shots
if locale -a | grep -qix 'ja_JP\.utf-\?8'; then
  undo_and_history ja_JP.UTF-8 "2 個のファイル  img*.jpg、桁数 3、昇順" \
    "kovix-renumber: 元に戻しました。「trip/」の 2 個のファイルが元の名前に戻りました。"
  expect ja_JP.UTF-8 "kovix-renumber: 名前の変更の記録に、「shots/」の名前の変更はありません（kovix は、すべてのフォルダーを合わせて最近の 50 件の名前の変更を記録します）。" --history shots
  expect ja_JP.UTF-8 "kovix-renumber: --undo には、最後の名前の変更を元に戻すフォルダーを指定してください（例：'kovix-renumber --undo shots'）。
詳しくは 'kovix-renumber --help' を実行してください。" --undo=
fi
# A refusal with the folder's reason, in both languages.
: >"$work/shots/rename.tmp"
expect C "kovix-renumber: Nothing was renamed in shots/. The files wait in the folder shots/rename.tmp while they are renamed, but a file of that name is in the way. Rename or move that file, then try again." -y shots/img007.jpg
if locale -a | grep -qix 'ja_JP\.utf-\?8'; then
  expect ja_JP.UTF-8 "kovix-renumber: 「shots/」では何も名前を変えていません。名前の変更中、ファイルはフォルダー「shots/rename.tmp」に置かれますが、同じ名前のファイルがあるため使えません。そのファイルの名前を変えるか移動してから、もう一度お試しください。" -y shots/img007.jpg
fi
if [ -n "$kovix" ]; then
  renumber=$program
  program=$kovix
  bogus="kovix: unknown option '--bogus'
usage: kovix [FILE]
       kovix --help
       kovix --version"
  nowindow="kovix: cannot open a window: no display is available (DISPLAY is not set)."
  for locale in en_US.UTF-8 C; do
    expect $locale "$bogus" --bogus
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LANG=$locale "$kovix" 2>&1 |
      grep -qxF "$nowindow" || {
      echo "kovix without a display does not say so in English under $locale" >&2
      failed=1
    }
    env LANG=$locale "$kovix" --help | grep -q '^usage: kovix \[FILE\]$' || {
      echo "kovix --help is not in English under $locale" >&2
      failed=1
    }
  done
  if locale -a | grep -qix 'ja_JP\.utf-\?8'; then
    expect ja_JP.UTF-8 "kovix: 認識できないオプション '--bogus' です。
使い方：kovix [FILE]
        kovix --help
        kovix --version" --bogus
    expect ja_JP.UTF-8 "kovix: 「shots」はフォルダーです。その中の連番のファイルを 1 つ指定してください。" shots
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LANG=ja_JP.UTF-8 "$kovix" 2>&1 |
      grep -qxF "kovix: ウィンドウを開けません。使えるディスプレイがありません（DISPLAY が設定されていません）。" || {
      echo "kovix without a display does not say so in Japanese under ja_JP.UTF-8" >&2
      failed=1
    }
    env LANG=ja_JP.UTF-8 "$kovix" --help | grep -q '^使い方：kovix \[FILE\]$' || {
      echo "kovix --help is not in Japanese under ja_JP.UTF-8" >&2
      failed=1
    }
  fi
  program=$renumber
fi
exit $failed
