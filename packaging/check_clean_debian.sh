#!/usr/bin/env bash
# Builds the packages the way a distribution does and installs them on a clean
# Debian 12.  Without arguments: a copy of a minimal debootstrap system gets
# exactly the source package's Build-Depends (apt-get build-dep) and builds
# the source and both binary packages there with `dpkg-buildpackage -us -uc`,
# tests included; then, on the untouched minimal system, the packages are
# installed one after the other with apt, each replacing the one before, and
# the installed program runs after each on a private X server: the
# configuration window must appear, and OK must write the settings file and
# end the program with status 0 and no output.  The word "clean" among the
# packages purges them with everything apt installed for them, back to the
# minimal system.  Given packages, it only installs and runs those.  Needs
# root and a Debian archive named in this machine's apt sources (none is
# assumed).
#   bash packaging/check_clean_debian.sh [package.deb | clean]...
set -euo pipefail
cd "$(dirname "$0")/.."
packages=("$@")
root=${CFG_CHROOT:-/tmp/cfg-debian12}
source scripts/apt_archive.sh
mirror=$(configured_archive bookworm)

if [[ ! -x "$root/usr/bin/apt-get" ]]; then
  command -v debootstrap >/dev/null ||
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends debootstrap >/dev/null
  debootstrap --variant=minbase bookworm "$root" "$mirror" >/dev/null
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"

# The build, in a copy of the minimal system that is thrown away after.
if [[ ${#packages[@]} -eq 0 ]]; then
  build_root=$root-build
  version=$(dpkg-parsechangelog -S Version)
  rm -rf --one-file-system "$build_root" && cp -a "$root" "$build_root"
  bash packaging/export_tree.sh "$build_root/build/cfgvoxtrelkandri-$version"
  echo "== apt-get build-dep, dpkg-buildpackage -us -uc in a copy of the minimal system"
  unshare -m bash -s "$build_root" "$version" <<'BUILD'
set -euo pipefail
root=$1
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }
log=$root/build/build.log
in_root env DEBIAN_FRONTEND=noninteractive apt-get -q update >"$log" 2>&1 || { cat "$log"; exit 1; }
in_root env DEBIAN_FRONTEND=noninteractive apt-get -y -q --no-install-recommends \
  build-dep "/build/cfgvoxtrelkandri-$2" >>"$log" 2>&1 || { cat "$log"; exit 1; }
echo "  installed: $(sed -n 's/^Setting up \([^ :]*\).*/\1/p' "$log" | wc -l) packages"
in_root sh -c "cd /build/cfgvoxtrelkandri-$2 && DEB_BUILD_OPTIONS=parallel=6 dpkg-buildpackage -us -uc" \
  >>"$log" 2>&1 || { tail -n 80 "$log"; exit 1; }
grep -E '^(dpkg-deb: building|[0-9]+% tests passed)' "$log" | sed 's/^/  /'
BUILD
  # What the build made stays in build-clean-debian, to compare and check.
  out=$PWD/build-clean-debian
  rm -rf "$out" && mkdir "$out"
  cp "$build_root"/build/*.{deb,dsc,tar.xz,buildinfo,changes} "$build_root/build/build.log" "$out/"
  rm -rf --one-file-system "$build_root"
  gtk2=$(ls "$out"/cfgvoxtrelkandri_*.deb)
  gtk3=$(ls "$out"/cfgvoxtrelkandri-gtk3_*.deb)
  packages=(clean "$gtk2" clean "$gtk3" "$gtk2" "$gtk3" clean)
fi
rm -rf "$root/tmp/packages" && mkdir -p "$root/tmp/packages"
names=()
files=()
for package in "${packages[@]}"; do
  if [[ $package == clean ]]; then
    names+=(clean)
    files+=(clean)
    continue
  fi
  cp "$package" "$root/tmp/packages/"
  names+=("$(dpkg-deb --field "$package" Package)")
  files+=("/tmp/packages/$(basename "$package")")
done

source scripts/xsession.sh
start_x_session
# The mounts live in a mount namespace of their own and go with it.
unshare -m bash -s "$root" "$DISPLAY" "${#files[@]}" "${files[@]}" "${names[@]}" <<'INSIDE'
set -euo pipefail
root=$1
display=$2
count=$3
shift 3
files=("${@:1:count}")
names=("${@:count+1}")
mount -t proc proc "$root/proc"
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }
apt_get() {
  in_root env DEBIAN_FRONTEND=noninteractive apt-get -y -q --no-install-recommends "$@" \
    >"$root/tmp/apt.log" 2>&1 || { cat "$root/tmp/apt.log"; exit 1; }
}

# The configuration window appears; OK writes the thirty entries and ends the
# program with status 0 and no output.
check_program() {
  rm -rf "$root/tmp/work" && mkdir -p "$root/tmp/work"
  in_root sh -c "cd /tmp/work && DISPLAY=$display exec /usr/bin/cfgVoxtrelKandri CFG" \
    >"$root/tmp/output.txt" 2>&1 &
  local program=$!
  local window
  window=$(DISPLAY=$display timeout 30 xdotool search --sync --onlyvisible \
    --name 'Voxtrel Kandri PSX GPU configuration' | head -1)
  echo "  window: $(DISPLAY=$display xwininfo -id "$window" | sed -n 's/^xwininfo: //p')"
  # OK: the centre of btnSave inside fixed1, which starts at the 8-pixel border.
  local attempt tries
  for attempt in 1 2 3 4 5; do
    DISPLAY=$display xdotool mousemove --window "$window" 192 508 click 1
    for tries in $(seq 1 20); do kill -0 "$program" 2>/dev/null || break 2; sleep 0.1; done
  done
  local status=0
  wait "$program" || status=$?
  local entries
  entries=$(grep -c ' = ' "$root/tmp/work/gpuVoxtrelKandri.cfg" || true)
  echo "  exit status $status; the saved file holds $entries entries;" \
    "output: [$(cat "$root/tmp/output.txt")]"
  [[ $status -eq 0 && $entries -eq 30 && ! -s "$root/tmp/output.txt" ]]
}

# Only the package just installed is there, and its program links its toolkit.
check_installed() {
  local name=$1 other
  in_root dpkg-query -W -f='  installed ${Package} ${Version}\n  Depends: ${Depends}\n' "$name"
  for other in "${names[@]}"; do
    [[ $other == "$name" || $other == clean ]] && continue
    if in_root dpkg-query -W -f='${Status}\n' "$other" 2>/dev/null | grep -q ' installed$'; then
      echo "  $other is still installed beside $name"
      return 1
    fi
  done
  echo "  links $(in_root ldd /usr/bin/cfgVoxtrelKandri | grep -o 'libgtk[^ ]*' | head -1)"
}

# Back to the minimal system: the packages and what apt installed for them.
clean() {
  local name
  for name in "${names[@]}"; do
    [[ $name == clean ]] || in_root dpkg --purge "$name" >/dev/null 2>&1
  done
  apt_get autoremove --purge
  [[ ! -e "$root/usr/bin/cfgVoxtrelKandri" ]] || { echo "purging left the program behind"; exit 1; }
}

apt_get update
for i in "${!files[@]}"; do
  if [[ ${files[i]} == clean ]]; then
    clean
    echo "== clean: back to the minimal system ($(grep -c '^Removing ' "$root/tmp/apt.log" || true) packages removed)"
    continue
  fi
  echo "== apt-get install ${files[i]}"
  apt_get install "${files[i]}"
  check_installed "${names[i]}"
  check_program
done
INSIDE
echo "clean Debian 12: installed and ran ${packages[*]}"
