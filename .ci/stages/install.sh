#!/usr/bin/env bash
# What every other stage uses, from Debian's packages alone. Needs: Debian 12,
# root; it installs packages, so run it only on a machine you can throw away.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update
# With their recommended packages, as on the machines where this was tried.
apt-get install -y \
  cmake g++ make libgtest-dev libbenchmark-dev faketime util-linux \
  hyperfine nkf mawk time \
  clang libclang-rt-14-dev \
  g++-mingw-w64-x86-64-posix wine wine64 \
  mandoc lintian dpkg-dev man-db \
  clang-format python3 bash-completion zsh \
  bcc bin86 elks-libc dosbox zip unzip git python3-capstone
