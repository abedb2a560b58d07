#!/usr/bin/env bash
# Builds the source and binary packages twice, side by side, in two
# directories of different names and depths (build_packages.sh), and compares
# every package of the two builds byte for byte; a difference is shown with
# diffoscope where it is installed.  The first build's .changes is in
# <output directory>/first.
#   bash packaging/check_reproducible.sh [output directory, default build-deb/reproducible]
set -euo pipefail
output=$(realpath -m "${1:-$(dirname "$0")/../build-deb/reproducible}")
cd "$(dirname "$0")/.."
first=$output/first
second=$output/the/second/build
rm -rf "$output"

bash packaging/build_packages.sh "$first" >/dev/null &
build=$!
second_status=0
bash packaging/build_packages.sh "$second" >/dev/null || second_status=$?
wait "$build"
[[ $second_status -eq 0 ]]

status=0
for package in "$first"/*.deb "$first"/*.dsc "$first"/*.tar.xz; do
  name=$(basename "$package")
  if cmp -s "$package" "$second/$name"; then
    echo "identical: $name ($(sha256sum <"$package" | cut -c1-16))"
  else
    echo "differs: $name"
    status=1
    if command -v diffoscope >/dev/null; then
      diffoscope --text - "$package" "$second/$name" | head -n 80 || true
    fi
  fi
done
[[ $(ls "$first"/*.deb | wc -l) -eq $(ls "$second"/*.deb | wc -l) ]] || { echo "not the same packages"; status=1; }
exit "$status"
