#!/usr/bin/env bash
# Copies the checkout's files, tracked and new but not ignored ones (no build
# trees), as they are in the working tree into a new directory, the source
# tree of a package build.
#   bash packaging/export_tree.sh <directory>
set -euo pipefail
tree=$(realpath -m "$1")
cd "$(dirname "$0")/.."
rm -rf "$tree" && mkdir -p "$tree"
git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' file; do
  # A file deleted in the working tree is still in the index.
  [[ -e $file || -L $file ]] && printf '%s\0' "$file"
done | tar -c --null -T - | tar -x -C "$tree"
