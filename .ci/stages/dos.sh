#!/usr/bin/env bash
# The DOS programs under dosbox, every byte against the Linux build, their
# reachable code held to the 8086, and their .zip. Needs: what install.sh
# installs (bcc, bin86, elks-libc, dosbox, zip, python3-capstone); dos/ci.sh
# builds the Linux build first if it is not there.
set -euo pipefail
cd "$(dirname "$0")/../.."
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
bash dos/ci.sh
