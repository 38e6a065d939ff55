#!/usr/bin/env bash
# Clang with AddressSanitizer and UndefinedBehaviorSanitizer: the whole suite,
# asserts on, and the libFuzzer targets that fuzz.sh runs. Needs: what
# install.sh installs (clang, libclang-rt-14-dev, GoogleTest).
set -euo pipefail
cd "$(dirname "$0")/../.."
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)} CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
cmake --workflow --preset sanitize
