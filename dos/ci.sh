#!/usr/bin/env bash
# CI for the DOS edition, from the repository's root: the Linux build if it
# is not there yet (it gives the expected bytes), the DOS programs, every
# case under dosbox against the Linux build, and the .zip.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -x build/default/deadline/tarvosk ] || [ ! -x build/default/meeting/qoriven ] ||
   [ ! -x build/default/bench/make_schedule ]; then
  cmake --preset default >/dev/null
  cmake --build --preset default
fi
bash dos/build.sh
python3 dos/test.py
bash dos/package.sh
