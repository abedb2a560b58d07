#!/usr/bin/env bash
# Installs the package on a clean Debian 12 (a minimal debootstrap system in a
# chroot) with apt, then runs the installed program there on a private X
# server: the configuration window must appear, and OK must write the
# settings file and end the program with status 0 and no output.  Needs root
# and Debian's package archive.
#   bash packaging/check_clean_debian.sh [package.deb]
set -euo pipefail
cd "$(dirname "$0")/.."
package=${1:-}
if [[ -z "$package" ]]; then
  package=$(bash packaging/build_deb.sh | head -1)
fi
root=${CFG_CHROOT:-/tmp/cfg-debian12}
mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1)
mirror=${mirror:-http://deb.debian.org/debian}

command -v debootstrap >/dev/null ||
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends debootstrap >/dev/null
[[ -x "$root/usr/bin/apt-get" ]] || debootstrap --variant=minbase bookworm "$root" "$mirror" >/dev/null
cp "$package" "$root/tmp/package.deb"

source scripts/xsession.sh
start_x_session
# The mounts live in a mount namespace of their own and go with it.
unshare -m bash -s "$root" "$DISPLAY" <<'INSIDE'
set -euo pipefail
root=$1
display=$2
mount -t proc proc "$root/proc"
mkdir -p "$root/tmp/.X11-unix" "$root/tmp/work"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
rm -f "$root/tmp/work/"*
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }
in_root sh -c 'apt-get update -q >/dev/null &&
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends /tmp/package.deb' \
  >"$root/tmp/apt.log" 2>&1 || { cat "$root/tmp/apt.log"; exit 1; }
in_root dpkg-query -W -f='installed ${Package} ${Version}\nDepends: ${Depends}\n' cfgvoxtrelkandri

in_root sh -c "cd /tmp/work && DISPLAY=$display exec /usr/bin/cfgVoxtrelKandri CFG" \
  >"$root/tmp/output.txt" 2>&1 &
program=$!
window=$(DISPLAY=$display timeout 30 xdotool search --sync --onlyvisible \
  --name 'Voxtrel Kandri PSX GPU configuration' | head -1)
echo "window: $(DISPLAY=$display xwininfo -id "$window" | sed -n 's/^xwininfo: //p')"
# OK: the centre of btnSave inside fixed1, which starts at the 8-pixel border.
for attempt in 1 2 3 4 5; do
  DISPLAY=$display xdotool mousemove --window "$window" 192 508 click 1
  for tries in $(seq 1 20); do kill -0 "$program" 2>/dev/null || break 2; sleep 0.1; done
done
status=0
wait "$program" || status=$?
entries=$(grep -c ' = ' "$root/tmp/work/gpuVoxtrelKandri.cfg" || true)
echo "exit status $status; the saved file holds $entries entries; output: [$(cat "$root/tmp/output.txt")]"
[[ $status -eq 0 && $entries -eq 30 && ! -s "$root/tmp/output.txt" ]]
INSIDE
echo "clean Debian 12: installed and ran"
