#!/usr/bin/env bash
# Runs .ci/run on a fresh clone of this checkout inside a minimal Debian 12
# made with debootstrap, as a new machine would: every package the test
# command needs must be installed by the command itself.  Needs root and
# Debian's package archive.
#   bash scripts/ci_in_fresh_debian.sh
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
root=${CFG_CHROOT:-/tmp/cfg-ci-debian12}
mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1)
mirror=${mirror:-http://deb.debian.org/debian}

command -v debootstrap >/dev/null ||
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends debootstrap >/dev/null
[[ -x "$root/usr/bin/apt-get" ]] || debootstrap --variant=minbase bookworm "$root" "$mirror" >/dev/null
cp /etc/resolv.conf "$root/etc/resolv.conf"
rm -rf "$root/work" && mkdir -p "$root/work"
git clone -q "$top" "$root/work/project"

# The mounts live in a mount namespace of their own and go with it.
unshare -m bash -s "$root" <<'INSIDE'
set -euo pipefail
root=$1
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mount --rbind /sys "$root/sys"
chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root CI=true \
  bash -c 'cd /work/project && bash .ci/run </dev/null'
INSIDE
