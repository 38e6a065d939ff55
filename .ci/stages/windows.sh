#!/usr/bin/env bash
# The Windows programs, cross-compiled with MinGW-w64, and their .zip; then
# the end-to-end tests of the GCC build run against them under wine. Needs:
# what install.sh installs; builds the GCC build's tests first if linux.sh
# has not.
set -euo pipefail
cd "$(dirname "$0")/../.."
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)} CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
cmake --preset default >/dev/null
cmake --build --preset default

cmake --preset windows
cmake --build --preset windows
(cd build/windows && cpack -G ZIP)
listing=$(cd build/windows && cmake -E tar tf aldomix-filters-*-win64.zip)
for f in tarvosk.exe qoriven.exe README.TXT LICENSE.TXT tarvosk.html qoriven.html; do
  grep -q "/$f\$" <<<"$listing" || { echo "the .zip lacks $f"; exit 1; }
done
# Every line of the Windows texts ends in CR LF, as Notepad wants.
# Unpacked first, so that a failed unzip stops the stage instead of leaving
# grep no line to find.
for f in README.TXT LICENSE.TXT; do
  text=$(unzip -p build/windows/aldomix-filters-*-win64.zip "*/$f")
  ! grep -qv $'\r$' <<<"$text" || { echo "$f in the .zip has a line without CR LF"; exit 1; }
done
WINEPREFIX="$(mktemp -d)"
# No debug chatter, and no offer to install .NET or a browser engine.
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineserver -p  # one server for all the runs, instead of a start-up each
timeout 300 wineboot -i >/dev/null 2>&1 || true
# One run first, so that a wine that cannot start fails here in minutes, not
# once per test. Under load wine now and then fails to start a program at all
# (status 1, nothing said, with its chatter off): each test has a second try
# here, and only here.
rc=0
timeout 300 wine build/windows/deadline/tarvosk.exe >/dev/null 2>&1 || rc=$?
if [ "$rc" != 1 ]; then
  echo "wine did not run tarvosk.exe (status $rc; its usage ends with 1)"
  exit 1
fi
TARVOSK_UNDER_TEST="wine $PWD/build/windows/deadline/tarvosk.exe" \
QORIVEN_UNDER_TEST="wine $PWD/build/windows/meeting/qoriven.exe" \
E2E_UNDER_WINE=1 \
  ctest --preset default -R E2E --repeat until-pass:2
wineserver -k || true
