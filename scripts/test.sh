#!/usr/bin/env bash
# Builds and runs every test: the normal build, the sanitizer build and the
# bounded fuzz runs, with the window tests under a private X server.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
bash scripts/check_format.sh

jobs=$(nproc)
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)

cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCFG_WERROR=ON
cmake --build build -j "$jobs"
cmake -S . -B build-asan "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug -DCFG_SANITIZE=ON \
  -DCFG_WERROR=ON
cmake --build build-asan -j "$jobs"

source scripts/xsession.sh
start_x_session

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build --output-on-failure -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs"

# Short bounded runs of the fuzz targets (ten seconds each, side by side) in
# the clang build build-fuzz; `bash scripts/fuzz.sh 3600` is the long run.
bash scripts/fuzz.sh 10

# The source package and both binary packages, built twice in different
# directories to the same bytes and checked with lintian (about 25 seconds).
CFG_JOBS=$jobs bash packaging/lintian_check.sh build-deb
