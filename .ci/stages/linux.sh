#!/usr/bin/env bash
# The README's test command (GCC, release), the programs built without
# GoogleTest, the man pages linted, and the .deb built, linted, installed,
# used and removed. Needs: what install.sh installs, and root (it installs
# the .deb).
set -euo pipefail
cd "$(dirname "$0")/../.."
# The presets leave the number of jobs to these.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)} CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}

cmake --workflow --preset default

out=$(cmake --preset default -B build/no-gtest -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON)
grep -q "GoogleTest not found: the unit and end-to-end tests are off" <<<"$out" ||
  { echo "$out"; echo "configure does not say that the tests are off"; exit 1; }
cmake --build build/no-gtest --target tarvosk qoriven
build/no-gtest/deadline/tarvosk --version

# Warnings and errors; the style level also looks up each cross-reference
# in the machine's own manual database, which says more of the machine than
# of the pages.
lint=$(mandoc -Tlint -W warning man/tarvosk.1 man/qoriven.1 2>&1) || true
if [ -n "$lint" ]; then echo "$lint"; exit 1; fi

(cd build/default && cpack -G "DEB;TGZ")
deb=$(ls build/default/aldomix-filters_*_amd64.deb)
lintian --fail-on error "$deb"
apt-get install -y "./$deb"
test "$(command -v tarvosk)" = /usr/bin/tarvosk
tarvosk --version
qoriven -q examples/AD_SCHED.DAT | iconv -f CP932 -t UTF-8
man -w tarvosk qoriven
completions=(/usr/share/bash-completion/completions/tarvosk /usr/share/bash-completion/completions/qoriven
             /usr/share/zsh/vendor-completions/_tarvosk /usr/share/zsh/vendor-completions/_qoriven)
for f in "${completions[@]}"; do test -f "$f" || { echo "the .deb installs no $f"; exit 1; }; done
bash --norc -c '. /usr/share/bash-completion/bash_completion && __load_completion tarvosk && complete -p tarvosk'
zsh -fc 'autoload -Uz compinit && compinit -u -d "$(mktemp)" && [[ $_comps[qoriven] == _qoriven ]]' ||
  { echo "zsh does not find the completion of qoriven"; exit 1; }
apt-get remove -y aldomix-filters
for f in /usr/bin/tarvosk "${completions[@]}"; do
  if [ -e "$f" ]; then echo "$f is still installed"; exit 1; fi
done
