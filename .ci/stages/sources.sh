#!/usr/bin/env bash
# The sources: formatted, the generated tables as their scripts make them,
# and one version everywhere. Needs: clang-format, python3 (3.11 or later).
set -euo pipefail
cd "$(dirname "$0")/../.."
find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.hpp' \) -print0 |
  xargs -0 clang-format --dry-run -Werror
table=$(mktemp)
python3 tools/make_cp932_table.py >"$table"
cmp "$table" dostext/src/cp932_table.cpp || { echo "tools/make_cp932_table.py no longer makes cp932_table.cpp"; exit 1; }
rm -f "$table"
python3 tools/make_texts.py --check
# The .deb's changelog names its versions itself; its newest is VERSION.
head -n 1 packaging/changelog | grep -qF "($(cat VERSION))" ||
  { echo "packaging/changelog's newest entry is not version $(cat VERSION)"; exit 1; }
