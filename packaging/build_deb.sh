#!/usr/bin/env bash
# Builds the Debian package of the program for the prefix /usr, with its
# dependencies computed by dpkg-shlibdeps, and prints its name and control data.
#   bash packaging/build_deb.sh [build directory, default build-bench/deb]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench/deb}

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCFG_INSTALLED_PIXMAP_DIR=/usr/share/tesslar/pixmaps -DCFG_BUILD_TESTS=OFF \
  -DCFG_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" >/dev/null
(cd "$build" && cpack -G DEB >/dev/null)
package=$(ls -t "$build"/*.deb | head -1)
echo "$package"
dpkg-deb --info "$package"
dpkg-deb --contents "$package"
