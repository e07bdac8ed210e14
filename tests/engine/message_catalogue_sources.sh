#!/bin/sh
# The catalogue po/ja.po passes msgfmt --check, and it holds a translation of every text the
# code gives to Translate or TranslateCount (xgettext finds them, msgcmp compares).
#   message_catalogue_sources.sh <source root> <template to write>
set -eu
root=$1
template=$2
msgfmt --check -o /dev/null "$root/po/ja.po"
cd "$root"
xgettext --from-code=UTF-8 --omit-header -k -kTranslate -kTranslateCount:2,3 -o "$template" \
  $(find engine cli ui app framework -name '*.cpp' | LC_ALL=C sort)
msgcmp "$root/po/ja.po" "$template"
