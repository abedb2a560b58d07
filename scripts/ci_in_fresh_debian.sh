#!/usr/bin/env bash
# Runs .ci/run on a fresh clone of this checkout inside a minimal Debian 12
# made with debootstrap, as a new machine would: every package the test
# command needs must be installed by the command itself.  Two machine states,
# each with no session bus in the environment (an ssh login, a build server):
#   bare     only what the test command installs (scripts/deps.sh);
#   desktop  the same with dbus-x11 and at-spi2-core, which every desktop
#            has: GTK programs could then launch session and accessibility
#            buses of their own, and the tests must not let them.
# The clone lies under a parent directory of mode 0700, as in a home
# directory.  Needs root and a Debian archive named in this machine's apt
# sources (none is assumed).
#   bash scripts/ci_in_fresh_debian.sh [bare|desktop|all]   (default: all)
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
root=${CFG_CHROOT:-/tmp/cfg-ci-debian12}
states=${1:-all}
[[ "$states" == all ]] && states="bare desktop"
source scripts/apt_archive.sh
mirror=$(configured_archive bookworm)
desktop_packages="dbus-x11 at-spi2-core"

command -v debootstrap >/dev/null ||
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends debootstrap >/dev/null
[[ -x "$root/usr/bin/apt-get" ]] || debootstrap --variant=minbase bookworm "$root" "$mirror" >/dev/null
cp /etc/resolv.conf "$root/etc/resolv.conf"

for state in $states; do
  case "$state" in
    bare | desktop) ;;
    *) echo "unknown machine state: $state (bare, desktop or all)" >&2; exit 2 ;;
  esac
  echo "== .ci/run in a fresh Debian 12, machine state: $state"
  rm -rf "$root/work" && mkdir -m 0700 "$root/work"
  git clone -q "$top" "$root/work/project"

  # The mounts live in a mount namespace of their own and go with it.
  unshare -m bash -s "$root" "$state" "$desktop_packages" <<'INSIDE'
set -euo pipefail
root=$1 state=$2 desktop_packages=$3
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mount --rbind /sys "$root/sys"
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }
# A chroot used before may hold the desktop packages: the bare state drops
# the one that the test command does not install itself.
if [[ "$state" == bare ]]; then
  in_root dpkg-query -W -f='${Status}' dbus-x11 2>/dev/null | grep -q 'install ok installed' &&
    in_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q dbus-x11 >/dev/null
else
  in_root apt-get update -q >/dev/null
  in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    $desktop_packages >/dev/null
fi
in_root CI=true bash -c 'cd /work/project && bash .ci/run </dev/null'
INSIDE
done
