#!/bin/sh
# Installs what building and testing PALVERO needs, from Debian's packages:
# the mingw-w64 cross compilers, Wine (32- and 64-bit), Xvfb, CMake, GoogleTest,
# python3 (turns the picture into the bitmap the program embeds), openbox (a
# window manager for the screenshots) and imagemagick (takes them); for the
# release: zip, NSIS (the installer), 7-Zip (lists the installer's contents),
# x11-utils (xwininfo: the installed program's window), osslsigncode and
# openssl (scripts/sign-release.sh: Authenticode and the detached signature).
# The native Linux edition: the host compiler, Qt 6 Widgets (its libqt6gui6
# holds the offscreen platform plugin of the tests and the X11 one), the xcb
# headers (the window manager's state of the window), xdotool and wmctrl for
# the tests on Xvfb; for its Debian package dpkg-dev and the checks lintian,
# desktop-file-utils, appstream, shared-mime-info and libxml2-utils (the MIME
# type of the setup files).
# The fonts Wine draws the program with: DejaVu Sans Condensed in place of
# Windows' Tahoma (scripts/wine-env.sh, wine_fonts), DejaVu Sans beside it.
# The Polish locale (locales, pl_PL.UTF-8): palvero-keys under Wine speaks the
# language of the process's locale, which Wine takes only from one installed.
# On a machine whose kernel runs no 32-bit code, qemu-user 10 (static
# qemu-i386), with which scripts/emulate-i386.sh runs the 32-bit Wine: from
# bookworm-backports, reached as this machine reaches Debian, and pinned so
# that nothing else ever comes from there (bookworm's own 7.2 mishandles
# MAP_FIXED_NOREPLACE, and Wine's start then loops for minutes and fails).
# Debian's qemu-user-static 10 is only a transitional package for qemu-user
# and qemu-user-binfmt; the latter would register the emulators for the whole
# machine, so it is left out.
set -eu
packages="g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine32:i386 wine64 xvfb
          cmake googletest openbox imagemagick python3 zip nsis p7zip-full x11-utils
          osslsigncode openssl g++ qt6-base-dev libxcb1-dev xdotool
          weston qt6-wayland
          dpkg-dev lintian desktop-file-utils appstream shared-mime-info libxml2-utils wmctrl
          fonts-dejavu-core fonts-dejavu-extra locales"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
polish() { locale -a 2>/dev/null | grep -qix 'pl_PL.utf-\{0,1\}8'; }
# The 32-bit Wine runs here, natively or with qemu-i386 10 or later.
wine32() {
  /usr/lib/wine/wine --version >/dev/null 2>&1 ||
    /usr/bin/qemu-i386 --version 2>/dev/null | grep -q '^qemu-i386 version [1-9][0-9]\.'
}
[ -z "$missing" ] && polish && wine32 && exit 0

if [ "$(id -u)" = 0 ]; then sudo=""; else sudo="sudo"; fi
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  dpkg --print-foreign-architectures | grep -qx i386 || $sudo dpkg --add-architecture i386
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends $missing
fi
if ! polish; then
  $sudo sed -i 's/^# *\(pl_PL\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -qx 'pl_PL.UTF-8 UTF-8' /etc/locale.gen || echo 'pl_PL.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen
fi
if ! wine32; then
  backports=bookworm-backports
  site=$(apt-get indextargets --format '$(SITE) $(RELEASE)' 'Created-By: Packages' |
         awk '$2 == "bookworm" { print $1; exit }')
  echo "Installing qemu-user from $backports (${site:=http://deb.debian.org/debian})"
  printf 'Types: deb\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: %s\n' \
         "$site" "$backports" /usr/share/keyrings/debian-archive-keyring.gpg |
    $sudo tee /etc/apt/sources.list.d/palvero-$backports.sources >/dev/null
  printf 'Package: *\nPin: release n=%s\nPin-Priority: -1\n\nPackage: qemu-user\nPin: release n=%s\nPin-Priority: 500\n' \
         "$backports" "$backports" |
    $sudo tee /etc/apt/preferences.d/palvero-$backports >/dev/null
  $sudo apt-get update -q
  apt-cache policy qemu-user | grep -q "$backports" ||
    { echo "setup.sh: $backports is not reachable at $site" >&2; exit 1; }
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "qemu-user/$backports"
  wine32 || { echo "setup.sh: qemu-i386 10 or later is still missing" >&2; exit 1; }
fi
