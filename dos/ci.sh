#!/usr/bin/env bash
# CI for the DOS edition, from the repository's root: the Linux build if it
# is not there yet (it gives the expected bytes), the DOS programs, their
# reachable code held to the 8086, every case under dosbox against the Linux
# build, and the .zip.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -x build/default/deadline/tarvosk ] || [ ! -x build/default/meeting/qoriven ] ||
   [ ! -x build/default/bench/make_schedule ]; then
  cmake --preset default >/dev/null
  cmake --build --preset default
fi
bash dos/build.sh
# Debian's python3, which has python3-capstone, where another comes first
# on the PATH.
py=python3
python3 -c "import capstone" 2>/dev/null || py=/usr/bin/python3
"$py" dos/check_8086.py build/dos/TARVOSK.COM build/dos/QORIVEN.COM build/dos/RUNNER.COM
python3 dos/test.py
bash dos/package.sh
