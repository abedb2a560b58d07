#!/usr/bin/env bash
# Builds the source package and both binary packages with dpkg-buildpackage
# from a copy of the checkout's files (export_tree.sh) in
# <output directory>/cfgvoxtrelkandri-<version>, and prints the path of the
# .changes file, which lists them all.  Extra arguments go to
# dpkg-buildpackage; DEB_BUILD_OPTIONS and DEB_BUILD_PROFILES are honoured.
#   bash packaging/build_packages.sh <output directory> [dpkg-buildpackage options]
set -euo pipefail
output=$(realpath -m "$1")
cd "$(dirname "$0")/.."
shift
version=$(dpkg-parsechangelog -S Version)
tree=$output/cfgvoxtrelkandri-$version

rm -rf "$output"
bash packaging/export_tree.sh "$tree"
(cd "$tree" && dpkg-buildpackage -us -uc "$@") >"$output/build.log" 2>&1 ||
  { tail -n 60 "$output/build.log" >&2; exit 1; }
echo "$output/cfgvoxtrelkandri_${version}_$(dpkg-architecture -q DEB_HOST_ARCH).changes"
