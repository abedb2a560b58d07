#!/usr/bin/env bash
# Builds the Debian packages of the programs, one per front end, for the prefix
# /usr, with their dependencies computed by dpkg-shlibdeps, and prints their
# names, then (unless --quiet) their control data and contents.
#   bash packaging/build_deb.sh [--quiet] [build directory, default build-bench/deb]
set -euo pipefail
cd "$(dirname "$0")/.."
quiet=false
if [[ ${1:-} == --quiet ]]; then
  quiet=true
  shift
fi
build=${1:-build-bench/deb}

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
# The hardening flags of a Debian package build.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCFG_INSTALLED_PIXMAP_DIR=/usr/share/tesslar/pixmaps -DCFG_BUILD_TESTS=OFF \
  -DCFG_BUILD_BENCH=OFF -DCMAKE_STRIP="$PWD/packaging/strip.sh" \
  -DCMAKE_C_FLAGS="$(flags CPPFLAGS) $(flags CFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
cmake --build "$build" -j 8 >/dev/null
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log" >&2; exit 1; }
packages=("$build"/*.deb)
printf '%s\n' "${packages[@]}"
$quiet && exit 0
for package in "${packages[@]}"; do
  echo "== $package"
  dpkg-deb --info "$package"
  dpkg-deb --contents "$package"
done
