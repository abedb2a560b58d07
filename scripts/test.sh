#!/usr/bin/env bash
# Builds and runs every test: the normal build, the sanitizer build and the
# bounded fuzz runs, with the window tests under a private X server.
#
# The runs go under build/tools/no_leftovers: every process they start (X
# servers, window managers, buses, compositors, the programs under test)
# must have ended when they end.  One that has not is named, ended, and fails
# the run.  The set-up before (packages, format, builds) is not part of that.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
if [[ "${1:-}" != --runs ]]; then
  bash scripts/deps.sh
  bash scripts/check_format.sh

  generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)

  cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCFG_WERROR=ON
  cmake --build build -j "$jobs"
  cmake -S . -B build-asan "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug -DCFG_SANITIZE=ON \
    -DCFG_WERROR=ON
  cmake --build build-asan -j "$jobs"

  exec build/tools/no_leftovers bash scripts/test.sh --runs
fi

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
