#!/usr/bin/env bash
# Builds both Debian packages and checks them with lintian: no error and no
# warning may remain (informational tags are printed, and allowed).
#   bash packaging/lintian_check.sh [build directory, default build-bench/deb]
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t packages < <(bash packaging/build_deb.sh --quiet "$@")
# lintian warns on stderr when it runs as root, as CI does.
lintian --fail-on error,warning --display-info "${packages[@]}" 2> >(grep -v 'root privileges' >&2)
echo "lintian: no error or warning in ${packages[*]}"
