#!/bin/sh
# Checks the Debian package of a linux build as a Linux user gets it:
#   check-deb.sh BUILD_DIR [package|install]    (both unless one is named)
# 1. package: SHA256SUMS matches and lists the package, which holds exactly the
#    program's files; lintian reports no error and no warning;
#    desktop-file-validate passes the desktop entry and appstreamcli the
#    AppStream metadata, alone and with the rest of the package's tree; the
#    setup files' MIME type is well-formed, update-mime-database takes it
#    without a word, and in the database it builds with the system's types
#    the setup files' names, in any case, are of that type (the desktop
#    entry's MimeType=), other names not.
# 2. install: the round trip, as root (or through sudo): apt-get installs the package
#    with its dependencies from Debian; /usr/bin/palvero-keys, run by an
#    ordinary user, sets a key of a setup file and keeps the file as it was in
#    the user's backup folder; /usr/bin/palvero, started by an
#    ordinary user under Xvfb, shows its window with its icon and, closed,
#    keeps the user's settings; the system's MIME database and desktop
#    entries give the setup files' names that type and PALVERO for it;
#    apt-get removes the package, and nothing of it is left but those
#    settings (nor in the MIME database). A screenshot of the installed program's
#    window goes to BUILD_DIR/screenshots/installed.png.
# Without root and without sudo that needs no password, the round trip is
# skipped: the script says so and exits 77. apt-get waits up to five minutes for the
# package manager's lock, which another program (a machine's automatic
# updates) may hold.
set -eu
build=$(cd "$1" && pwd); part=${2:-all}
case $part in package|install|all) ;; *) echo "check-deb.sh BUILD_DIR [package|install]" >&2; exit 2 ;; esac
here=$(cd "$(dirname "$0")" && pwd)
check_name="check-deb${2:+ $part}"
. "$here/verdicts.sh"

cd "$build"
[ -s SHA256SUMS ] || fail "no SHA256SUMS in $build"
sha256sum --check --strict SHA256SUMS || fail "SHA256SUMS does not match"
deb=$(sed -n 's/^[0-9a-f]\{64\}  \(.*\.deb\)$/\1/p' SHA256SUMS)
[ -n "$deb" ] && [ "$(wc -l < SHA256SUMS)" -eq 1 ] || fail "SHA256SUMS lists other files than one package"
package=$(dpkg-deb -f "$deb" Package)
version=$(dpkg-deb -f "$deb" Version)
[ "$deb" = "${package}_${version}_$(dpkg-deb -f "$deb" Architecture).deb" ] || fail "$deb is not named after its control fields"
title="PALVERO $version"
source=$(cd "$here/.." && pwd)
apt_get() { DEBIAN_FRONTEND=noninteractive $as_root apt-get -o DPkg::Lock::Timeout=300 "$@"; }

tmp=$(mktemp -d)
. "$here/display.sh"
program_pid=""; installed=""; lock_holder=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$lock_holder" ] && $as_root kill "$lock_holder" 2>/dev/null || true
  stop_display
  # A failed round trip leaves no package behind.
  if [ -n "$installed" ] && dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q installed; then
    apt_get remove -y -q "$package" >/dev/null 2>&1 || true
  fi
  rm -rf "$tmp"
}
as_root=""
trap cleanup EXIT
trap 'exit 1' INT TERM

# What the package holds.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort > "$tmp/files"
metainfo=$(grep '^usr/share/metainfo/.*\.metainfo\.xml$' "$tmp/files" || true)
# The ordinary user that runs the programs (and lintian, which refuses
# nothing as root but says it is not recommended). setpriv runs the command
# itself, so a background one's pid is its own.
if [ "$(id -u)" = 0 ]; then
  user=palvero-test
  id "$user" >/dev/null 2>&1 || user=nobody
  as_user="setpriv --reuid=$user --regid=$(id -g "$user") --init-groups"
else
  user=$(id -un)
  as_user=""
fi
cp "$deb" "$tmp/"; chmod 0755 "$tmp"; chmod 0644 "$tmp/$deb"
dpkg-deb -x "$deb" "$tmp/tree"
# The MIME type the desktop entry takes, as the package defines it, and the
# names that must be of it and the names that must not.
desktop="$tmp/tree/usr/share/applications/palvero.desktop"
[ -f "$desktop" ] || fail "$deb holds no usr/share/applications/palvero.desktop"
mime_type=$(sed -n 's/^MimeType=\([^;]*\);$/\1/p' "$desktop")
[ -n "$mime_type" ] || fail "the desktop entry names no MIME type (MimeType=TYPE;)"
setup_names="SYSFTM300D.dat SYSFTM200D.dat sysftm300d.dat SysFtm200D.DAT"
other_names="other.dat SYSFTM300D.dat.bak SYSFTM100D.dat winmail.dat"

if [ "$part" != install ]; then
  # Exactly these files (and their folders).
  {
    echo "usr/bin/palvero"
    echo "usr/bin/palvero-keys"
    echo "usr/share/applications/palvero.desktop"
    for file in USER-GUIDE.txt changelog.gz copyright; do echo "usr/share/doc/$package/$file"; done
    for size in 16 22 24 32 48 64 128 256; do echo "usr/share/icons/hicolor/${size}x$size/apps/palvero.png"; done
    echo "usr/share/icons/hicolor/scalable/apps/palvero.svg"
    echo "usr/share/man/man1/palvero.1.gz"
    echo "usr/share/man/man1/palvero-keys.1.gz"
    echo "usr/share/mime/packages/palvero.xml"
    echo "${metainfo:-usr/share/metainfo/ID.metainfo.xml}"
  } | sort > "$tmp/expected"
  diff "$tmp/expected" "$tmp/files" || fail "$deb does not hold exactly the program's files (- missing, + extra)"
  ok "$deb holds the program's $(wc -l < "$tmp/files") files"
  dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "$deb does not depend on Qt's widgets library"
  ok "Depends: $(dpkg-deb -f "$deb" Depends)"

  # The validators.
  echo "lintian $deb:"
  $as_user lintian --fail-on error,warning --display-level '>=pedantic' "$tmp/$deb" \
    || fail "lintian reports errors or warnings"
  ok "lintian: no error, no warning"
  # The program goes in stripped: its debug information stays in the build (palvero.debug).
  if objdump -h "$tmp/tree/usr/bin/palvero" | grep -q ' \.debug_'; then fail "usr/bin/palvero in $deb carries debug sections"; fi
  ok "usr/bin/palvero carries no debug sections"
  desktop-file-validate "$tmp/tree/usr/share/applications/palvero.desktop" || fail "desktop-file-validate"
  ok "desktop-file-validate usr/share/applications/palvero.desktop"
  # It hands the file to palvero, whose package defines the type.
  grep -qx 'Exec=palvero %f' "$desktop" || fail "the desktop entry does not hand the file to palvero (Exec=palvero %f)"
  mime_xml="$tmp/tree/usr/share/mime/packages/palvero.xml"
  xmllint --noout "$mime_xml" || fail "xmllint usr/share/mime/packages/palvero.xml"
  grep -qF "type=\"$mime_type\"" "$mime_xml" || fail "usr/share/mime/packages/palvero.xml does not define $mime_type"
  # update-mime-database says what it refuses but exits 0 all the same: any word is a failure.
  mime_home="$tmp/mime-home"
  mkdir -p "$mime_home/mime/packages"
  cp /usr/share/mime/packages/freedesktop.org.xml "$mime_xml" "$mime_home/mime/packages/"
  XDG_DATA_HOME="$mime_home" XDG_DATA_DIRS="$mime_home" update-mime-database "$mime_home/mime" > "$tmp/mime.log" 2>&1 \
    || { cat "$tmp/mime.log"; fail "update-mime-database"; }
  [ ! -s "$tmp/mime.log" ] || { cat "$tmp/mime.log"; fail "update-mime-database refuses part of usr/share/mime/packages/palvero.xml"; }
  python3 "$here/mime-lookup.py" "$mime_home/mime" "$mime_type" $setup_names -- $other_names \
    || fail "the setup files' names are not of $mime_type"
  ok "usr/share/mime/packages/palvero.xml: $mime_type for the setup files' names in any case"
  appstreamcli validate --no-net --explain "$tmp/tree/$metainfo" || fail "appstreamcli validate $metainfo"
  ok "appstreamcli validate $metainfo"
  # The metadata together with the desktop entry and icons it names.
  appstreamcli validate-tree --no-net --explain "$tmp/tree" || fail "appstreamcli validate-tree"
  ok "appstreamcli validate-tree: the metadata, the desktop entry and the icons together"
  # Its screenshot is a picture the project ships, where the homepage serves
  # the source tree.
  homepage=$(dpkg-deb -f "$deb" Homepage)
  image=$(sed -n 's:.*<image[^>]*>\(.*\)</image>.*:\1:p' "$tmp/tree/$metainfo")
  [ -n "$image" ] || fail "$metainfo names no screenshot"
  case $image in "$homepage"*) ;; *) fail "the screenshot $image is not on the homepage $homepage" ;; esac
  shipped="$source/${image#"$homepage"}"
  [ -f "$shipped" ] || fail "the screenshot $image is no file of the project ($shipped)"
  [ "$(head -c 8 "$shipped" | od -A n -t x1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$shipped is not a PNG"
  ok "the AppStream screenshot $image is the project's ${image#"$homepage"}"
  # The copyright file names its licences by the short names of Debian's format.
  names=$(sed -n 's/^License: *\(.*\)/\1/p' "$tmp/tree/usr/share/doc/$package/copyright" | sort -u)
  [ -n "$names" ] || fail "the copyright file names no licence"
  for name in $names; do
    case ${name%%-[0-9]*} in
      public-domain|Apache|Artistic|BSD-2-clause|BSD-3-clause|BSD-4-clause|ISC|CC-BY|CC-BY-SA|CC-BY-ND|CC-BY-NC|CC-BY-NC-SA|CC-BY-NC-ND|CC0|CDDL|CPL|EFL|Expat|GPL|LGPL|GFDL|GFDL-NIV|LPPL|MPL|Perl|Python|QPL|W3C|Zlib|Zope) ;;
      *) fail "the copyright file's licence \"$name\" is no short name of Debian's copyright format (the MIT licence is Expat)" ;;
    esac
  done
  ok "the copyright file's licences: $(echo $names)"
fi
[ "$part" != package ] || { summary; exit 0; }

if [ "$(id -u)" != 0 ]; then
  if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    as_root="sudo -n"
  else
    skip "the install round trip needs root (or sudo without a password); run this script as root"
  fi
fi
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q installed; then
  fail "$package is installed on this machine already: remove it first (apt-get remove $package)"
fi

# Install as a user would, dependencies from Debian's archive, while another
# program holds the package manager's lock for a few seconds (as a machine's
# automatic updates may): the install waits for it.
$as_root python3 -c '
import fcntl, os, sys, time
fd = os.open("/var/lib/dpkg/lock-frontend", os.O_RDWR | os.O_CREAT, 0o640)
for attempt in range(600):
    try:
        fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        break
    except OSError:
        time.sleep(0.1)
else:
    sys.exit(1)
print("held", flush=True)
time.sleep(4)' > "$tmp/held" &
lock_holder=$!
i=0
while ! grep -q held "$tmp/held" && [ $i -lt 700 ]; do sleep 0.1; i=$((i + 1)); done
grep -q held "$tmp/held" || fail "could not take the package manager's lock to show that the install waits for it"
installed=yes
apt_get install -y -q "$tmp/$deb" > "$tmp/apt.log" 2>&1 \
  || { cat "$tmp/apt.log"; fail "apt-get install ./$deb"; }
wait "$lock_holder" || true
lock_holder=""
grep -q 'Could not get lock' "$tmp/apt.log" || fail "apt-get did not meet the lock it was to wait for"
ok "apt-get waited for the package manager's lock that another program held"
dpkg-query -W -f='${Status} ${Version}' "$package" | grep -qx "install ok installed $version" \
  || fail "$package $version is not installed after apt-get install"
dpkg-query -L "$package" | grep -vx '/\.' | sort > "$tmp/owned"
missing=$(sed 's|^|/|' "$tmp/files" | while read -r file; do [ -f "$file" ] || echo "$file"; done)
[ -z "$missing" ] || fail "not installed: $missing"
[ -x /usr/bin/palvero ] || fail "/usr/bin/palvero is not executable"
[ -x /usr/bin/palvero-keys ] || fail "/usr/bin/palvero-keys is not executable"
ok "apt-get installed $package $version and its dependencies: /usr/bin/palvero and $(($(wc -l < "$tmp/files") - 1)) more files"
# The triggers of shared-mime-info and desktop-file-utils have run: a file
# manager finds the type by the name and PALVERO for the type ("Open with").
python3 "$here/mime-lookup.py" /usr/share/mime "$mime_type" $setup_names -- $other_names \
  || fail "the installed MIME database does not know the setup files"
grep -q "^$mime_type=.*palvero\.desktop" /usr/share/applications/mimeinfo.cache \
  || fail "/usr/share/applications/mimeinfo.cache does not offer palvero.desktop for $mime_type"
ok "installed: the setup files are $mime_type, and the desktop offers PALVERO for them"

# The program starts for an ordinary user, with a home of its own holding the
# settings an earlier run left (FTM-200, Polish), on a display of our own.
home="$tmp/home"
settings="$home/.config/PALVERO/PALVERO.conf"
mkdir -p "$(dirname "$settings")"
printf '[General]\nLang=PL\nModel=menuitem13\n' > "$settings"
cp "$settings" "$tmp/settings-before"
[ "$(id -u)" = 0 ] && chown -R "$user" "$home"
# The command line, as that user runs it from a terminal: P3 becomes SCAN
# (0xDE at 609, nothing else), the file as it was is kept in the user's folder.
card="$tmp/card"; mkdir -p "$card"
python3 -c '
import sys
data = bytearray((i * 7) & 0xFF for i in range(4096))
data[607:611] = bytes([0xDC, 0x17, 0xDC, 0xDC])
open(sys.argv[1], "wb").write(data)
open(sys.argv[2], "wb").write(data)
data[609] = 0xDE
open(sys.argv[3], "wb").write(data)' "$card/SYSFTM300D.dat" "$tmp/card-before" "$tmp/card-after"
[ "$(id -u)" = 0 ] && chown -R "$user" "$card"
keys() { $as_user env -i HOME="$home" USER="$user" PATH=/usr/bin:/bin LANG=C.UTF-8 palvero-keys "$@"; }
keys --version | grep -qx "palvero-keys (PALVERO) $version" || fail "palvero-keys --version: $(keys --version 2>&1)"
keys set "$card/SYSFTM300D.dat" P3=SCAN 2> "$tmp/keys.log" || { cat "$tmp/keys.log"; fail "palvero-keys set"; }
cmp -s "$card/SYSFTM300D.dat" "$tmp/card-after" || fail "palvero-keys set changed more than byte 609 or not it"
kept=$(ls "$home/.local/share/PALVERO/backups/")
cmp -s "$home/.local/share/PALVERO/backups/$kept" "$tmp/card-before" || fail "no copy of the file as it was: $kept"
status=0; keys set "$card/SYSFTM300D.dat" P3=NOTHING 2>/dev/null || status=$?
[ $status = 1 ] || fail "palvero-keys with a name not in the list ended with $status, not 1"
status=0; keys frob 2>/dev/null || status=$?
[ $status = 2 ] || fail "palvero-keys with a wrong use ended with $status, not 2"
ok "/usr/bin/palvero-keys set P3=SCAN wrote 0xDE at 609 and kept $kept; exit codes 1 and 2"

start_display || fail "Xvfb did not start"
display=$DISPLAY
sleep 1
$as_user env -i HOME="$home" USER="$user" PATH=/usr/bin:/bin DISPLAY="$display" LANG=C.UTF-8 \
  /usr/bin/palvero </dev/null > "$tmp/program.log" 2>&1 &
program_pid=$!
window=""
i=0
while [ $i -lt 60 ]; do
  window=$(xwininfo -display "$display" -root -tree 2>/dev/null | grep -F "\"$title\"" | awk '{ print $1; exit }')
  [ -n "$window" ] && break
  kill -0 "$program_pid" 2>/dev/null || { cat "$tmp/program.log"; fail "/usr/bin/palvero ended before showing a window"; }
  sleep 0.5; i=$((i + 1))
done
[ -n "$window" ] || { cat "$tmp/program.log"; fail "/usr/bin/palvero showed no window \"$title\" within 30 s"; }
ok "/usr/bin/palvero shows its window \"$title\" ($window)"
sleep 1
mkdir -p "$build/screenshots"
import -display "$display" -window root "$build/screenshots/installed.png"
[ "$(id -u)" = 0 ] && chown --reference="$build" "$build/screenshots" "$build/screenshots/installed.png"
ok "screenshot: $build/screenshots/installed.png"
# Its icon is the one the package installed (Qt would show a generic one).
xprop -display "$display" -id "$window" -len 100000000 -notype -f _NET_WM_ICON 32c '=$0+\n' _NET_WM_ICON \
  | python3 "$here/window-icon.py" /usr/share/icons/hicolor palvero || fail "the window's icon"
ok "the window shows PALVERO's icon; $(xprop -display "$display" -id "$window" WM_CLASS)"

# Closed as the user closes it (through the window manager), it ends by itself
# and has kept the settings it read.
DISPLAY=$display wmctrl -F -c "$title" || fail "wmctrl could not close \"$title\""
i=0
while kill -0 "$program_pid" 2>/dev/null && [ $i -lt 20 ]; do sleep 0.5; i=$((i + 1)); done
kill -0 "$program_pid" 2>/dev/null && fail "/usr/bin/palvero did not end within 10 s of its window closing"
status=0; wait "$program_pid" || status=$?
program_pid=""
[ $status = 0 ] || { cat "$tmp/program.log"; fail "/usr/bin/palvero ended with status $status"; }
cmp -s "$settings" "$tmp/settings-before" || { cat "$settings"; fail "the settings changed: $settings"; }
ok "closed: /usr/bin/palvero ended with status 0 and kept the settings in $settings"

apt_get remove -y -q "$package" > "$tmp/apt.log" 2>&1 \
  || { cat "$tmp/apt.log"; fail "apt-get remove $package"; }
installed=""
state=$(dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null || true)
case $state in ""|"un "*|"n"*) ;; *) fail "$package is still known to dpkg after removing it: $state" ;; esac
# Every file of it is gone; a folder stays only while another package owns it.
left=$(while read -r path; do
  [ -e "$path" ] || continue
  if [ -d "$path" ] && [ ! -L "$path" ] && dpkg-query -S "$path" >/dev/null 2>&1; then continue; fi
  echo "$path"
done < "$tmp/owned")
[ -z "$left" ] || fail "left after apt-get remove: $left"
if grep -q "$mime_type" /usr/share/mime/globs2 /usr/share/applications/mimeinfo.cache 2>/dev/null; then
  fail "the MIME database or the desktop's cache still knows $mime_type after apt-get remove"
fi
[ -f "$settings" ] && cmp -s "$settings" "$tmp/settings-before" || fail "the user's settings did not survive the removal"
ok "apt-get removed $package: none of its $(wc -l < "$tmp/owned") paths left, nor its MIME type, the user's settings kept"
summary
