#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, if any is missing.
# Runs `apt-get update` at most once.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-dev
  libgtk2.0-dev libgtk-3-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb openbox xdotool x11-utils libx11-dev libxtst-dev
  dpkg-dev debhelper file clang-format git lintian debootstrap
  weston
  # The built-in GTK 3 theme is compiled as a resource; its tests name a theme
  # over XSETTINGS with a desktop's settings manager.
  libglib2.0-dev-bin xsettingsd
  # A save copies the file's access control list and extended attributes; the
  # tests set them, and read the system's messages under a German locale.
  libacl1-dev libattr1-dev acl attr locales libc-l10n
  # The accessibility tests: a private session and accessibility bus, the
  # registry, the client library, and GTK 2's bridge modules.
  dbus-daemon at-spi2-core libatspi2.0-dev libatk-adaptor libgail-common
  # The themes that the layout tests check, with the GTK 2 engines.
  gnome-themes-extra gnome-accessibility-themes greybird-gtk-theme breeze-gtk-theme arc-theme
  gtk2-engines gtk2-engines-pixbuf gtk2-engines-murrine
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
if [[ $(id -u) -ne 0 ]]; then
  echo "These packages are missing and installing them needs root: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
