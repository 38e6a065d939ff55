#!/usr/bin/env bash
# Makes every package of a release in one folder (build/release, or the one
# given): the .deb and the .tar.gz for Linux, the Windows .zip, the DOS zip,
# and SHA256SUMS over the four. Each is built in a fresh build folder of its
# own, so that nothing of an earlier build gets in.
#
# The same sources give the same bytes: every date in the packages is the
# date of the last commit (or SOURCE_DATE_EPOCH, if set), the archives list
# their files in one order under one owner, and the build folder's path is
# kept out of the programs. Needs what .ci/run installs: CMake, g++, MinGW-w64,
# mandoc, dpkg-dev, bcc, bin86, elks-libc and zip.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$root/build/release}" && cd "${1:-$root/build/release}" && pwd)
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  # Whoever owns the clone (CI runs as root).
  SOURCE_DATE_EPOCH=$(git -c safe.directory="$root" -C "$root" log -1 --format=%ct 2>/dev/null) ||
    { echo "release.sh: not a git clone; set SOURCE_DATE_EPOCH to the release's date" >&2; exit 1; }
fi
# CPack dates every file of its packages SOURCE_DATE_EPOCH; zip stores local
# times, so one zone for every machine.
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
version=$(cat "$root/VERSION")

# Builds one system's programs from the sources alone (no tests), then its packages.
package() {  # package PRESET GENERATORS
  local preset=$1 generators=$2 dir=$work/$1
  cmake --preset "$preset" -B "$dir" -DBUILD_TESTING=OFF \
    -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$root=. -ffile-prefix-map=$dir=." >/dev/null
  cmake --build "$dir" >/dev/null
  (cd "$dir" && cpack -G "$generators" >/dev/null)
}
package default "DEB;TGZ"
package windows ZIP
cp "$work/default/aldomix-filters_${version}_amd64.deb" "$work/default/aldomix-filters-$version-Linux.tar.gz" \
  "$work/windows/aldomix-filters-$version-win64.zip" "$out/"

bash "$root/dos/build.sh" "$work/dos" >/dev/null
bash "$root/dos/package.sh" "$work/dos" >/dev/null
dos_zip=$(cd "$work/dos" && ls ADFLT*.ZIP)  # 8.3: dos/package.sh names it
cp "$work/dos/$dos_zip" "$out/"

cd "$out"
packages=("aldomix-filters_${version}_amd64.deb" "aldomix-filters-$version-Linux.tar.gz"
          "aldomix-filters-$version-win64.zip" "$dos_zip")
sha256sum "${packages[@]}" >SHA256SUMS
cat SHA256SUMS
