#!/usr/bin/env bash
# Builds the source package and both binary packages twice in different
# directories (without the tests: scripts/test.sh has run them), which must
# give the same bytes, and checks them with lintian: no error and no warning
# may remain (informational tags are printed, and allowed).
#   bash packaging/lintian_check.sh [output directory, default build-deb]
set -euo pipefail
output=$(realpath -m "${1:-$(dirname "$0")/../build-deb}")
cd "$(dirname "$0")/.."
DEB_BUILD_OPTIONS="nocheck parallel=${CFG_JOBS:-6}" DEB_BUILD_PROFILES=nocheck \
  bash packaging/check_reproducible.sh "$output"
changes=$(ls "$output"/first/*.changes)
# lintian warns on stderr when it runs as root, as CI does.
lintian --fail-on error,warning --display-info "$changes" 2> >(grep -v 'root privileges' >&2)
echo "lintian: no error or warning in the packages of $(basename "$changes")"
