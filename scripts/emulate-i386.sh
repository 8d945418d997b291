#!/bin/sh
# Runs a command where 32-bit x86 Linux programs, and so the 32-bit Wine, run
# under qemu-i386, on a machine whose kernel runs no 32-bit code itself.
#   emulate-i386.sh COMMAND [ARGS...]
# The switch to emulation holds only inside a private user and mount
# namespace: there binfmt_misc is mounted afresh (Linux 6.7 or later gives each
# user namespace its own) and qemu-i386 is registered for 32-bit x86 ELF
# executables with the F flag (the kernel opens the emulator once, at
# registration, so it is found from any folder). Nothing outside the namespace
# sees the registration. The command then runs in a nested namespace as the
# user who started this script, with no capabilities: as the namespace's root
# it could write read-only files, and tests of permissions would prove nothing.
# Inside, PALVERO_WINE_EMULATION names the emulator and its version.
# Needs qemu-user 10 (scripts/setup.sh installs it from bookworm-backports:
# bookworm's 7.2 mishandles MAP_FIXED_NOREPLACE and Wine's start then loops
# for minutes and fails) and unprivileged user namespaces.
set -eu
qemu=/usr/bin/qemu-i386
# The ELF header of a 32-bit x86 executable (ET_EXEC or ET_DYN), as Debian's
# qemu registers it.
magic='\x7f\x45\x4c\x46\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xfe\xfe\xfc\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
fail() { echo "emulate-i386.sh: $*" >&2; exit 1; }

if [ "${1:-}" = --registered ]; then
  # Inside the namespace, as its root: register, then become the user again.
  shift; uid=$1; gid=$2; shift 2
  binfmt=/proc/sys/fs/binfmt_misc
  mount -t binfmt_misc binfmt_misc "$binfmt" ||
    fail "cannot mount binfmt_misc in a user namespace (Linux 6.7 or later needed; this is $(uname -r))"
  printf '%s' ":palvero-i386:M::$magic:$mask:$qemu:F" > "$binfmt/register" ||
    fail "cannot register $qemu in the namespace's binfmt_misc"
  exec unshare --user --map-user="$uid" --map-group="$gid" -- "$@"
fi

[ $# -gt 0 ] || fail "usage: emulate-i386.sh COMMAND [ARGS...]"
[ -x "$qemu" ] || fail "$qemu is missing (scripts/setup.sh installs qemu-user from bookworm-backports)"
version=$("$qemu" --version | sed -n 's/^qemu-i386 version \([0-9][0-9.]*\).*/\1/p')
case "$version" in
  [1-9][0-9].*) ;;
  *) fail "$qemu is version ${version:-unknown}; Wine needs 10 or later" ;;
esac
here=$(cd "$(dirname "$0")" && pwd)
PALVERO_WINE_EMULATION="qemu-i386 $version"; export PALVERO_WINE_EMULATION
# unshare says why when the kernel refuses the namespace (unprivileged user
# namespaces off: kernel.unprivileged_userns_clone, user.max_user_namespaces).
exec unshare --user --map-root-user --mount --fork -- \
     sh "$here/emulate-i386.sh" --registered "$(id -u)" "$(id -g)" "$@"
