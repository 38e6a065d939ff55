#!/usr/bin/env bash
# Every package of a release from a fresh clone, and the same bytes again
# from this tree. Needs: what install.sh installs (packaging/release.sh says
# which), and a git clone.
set -euo pipefail
cd "$(dirname "$0")/../.."
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
release=$(mktemp -d)
git -c safe.directory="$PWD" clone -q "$PWD" "$release/clone"
bash "$release/clone/packaging/release.sh" "$release/fresh"
bash packaging/release.sh "$release/here"
(cd "$release/fresh" && sha256sum -c SHA256SUMS)
cmp "$release/fresh/SHA256SUMS" "$release/here/SHA256SUMS" ||
  { echo "release.sh made other bytes from the same commit"; exit 1; }
rm -rf "$release"
