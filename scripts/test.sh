#!/bin/sh
# Sets up a fresh Debian machine, builds PALVERO and runs every test: the
# Windows program's under Wine, the Linux edition's, and the Debian package's
# checks with its install round trip.
#   test.sh [CTEST_ARGS...]          CI: every preset, the release checks, every test
#   test.sh --quick [CTEST_ARGS...]  for fixing a test: builds only the preset this
#                                    machine's Wine runs, then runs ctest with the
#                                    arguments given (e.g. --quick -R installer)
#   test.sh --quick linux [CTEST_ARGS...]
#                                    the same for the Linux edition (e.g. --quick
#                                    linux -R FileCommands)
# --quick never installs or removes the Debian package.
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
"$src/scripts/setup.sh"

quick=""
if [ "${1:-}" = --quick ]; then quick=yes; fi

# Wine lets root write read-only files, so tests run as an ordinary user.
if [ "$(id -u)" = 0 ] && [ -z "${PALVERO_TEST_USER_RUN:-}" ]; then
  user=palvero-test
  id "$user" >/dev/null 2>&1 || useradd --create-home --shell /bin/sh "$user"
  if ! runuser -u "$user" -- test -r "$src/CMakeLists.txt"; then
    copy=/tmp/palvero-src; rm -rf "$copy"; cp -a "$src" "$copy"; src=$copy
  fi
  mkdir -p "$src/build"
  chown -R "$user" "$src/build"
  home=$(getent passwd "$user" | cut -d: -f6)
  status=0
  runuser -u "$user" -- env PALVERO_TEST_USER_RUN=1 HOME="$home" USER="$user" \
       sh "$src/scripts/test.sh" "$@" || status=$?
  # Installing the Debian package needs root: its round trip (label deb) runs
  # here, on the package that the ordinary user's run built and checked.
  [ -n "$quick" ] || ctest --test-dir "$src/build/linux/tests/release" --output-on-failure -L '^deb$' "$@" || status=$?
  exit $status
fi

cd "$src"
# The test command makes the release packages too.
configure() { cmake --preset "$1" -DPALVERO_PACKAGING=ON >/dev/null; }
arch=$(sh scripts/wine-arch.sh)
if [ -n "$quick" ]; then
  shift
  if [ "${1:-}" = linux ]; then
    shift
    configure linux
    cmake --build --preset linux -j "$(nproc)"
    exec ctest --preset linux -LE '^deb$' "$@"
  fi
  configure "$arch"
  cmake --build --preset "$arch" -j "$(nproc)"
  exec sh scripts/session.sh "build/$arch" "$arch" \
       ctest --test-dir "build/$arch" --output-on-failure "$@"
fi
# The release build is always 32-bit; the tests run on the build this Wine can run.
for preset in win32 $([ "$arch" = win64 ] && echo win64); do
  configure "$preset"
  cmake --build --preset "$preset" -j "$(nproc)"
done
# The release checks (label release) on the release build: SHA256SUMS, the
# zip and the installer, the exe in both (PE32, system DLLs only, no debug
# sections, at most 560,000 bytes), and the release built once more from a copy
# of the sources in another folder, byte for byte the same. (Their own folder
# of the build lists them without running a test program under Wine.) The
# PE32 suite below leaves them out.
status=0
ctest --test-dir build/win32/tests/release --output-on-failure -L release "$@" || status=$?
# The Windows suite runs on the PE32 build, the release: natively where the
# 32-bit Wine runs, else with the CPU of Wine's 32-bit processes emulated
# (scripts/session.sh enters scripts/emulate-i386.sh). Where the kernel runs
# no 32-bit code, the 64-bit build's suite runs too, natively and at the same
# time (a session of its own: prefix, wineserver, Xvfb); its output follows
# the PE32 suite's.
how=$(sh scripts/wine-arch.sh --how)
case $how in
  native) echo "Windows suite: on the PE32 build (the release), natively." ;;
  emulated)
    echo "Windows suite: on the PE32 build (the release), emulated: this machine's kernel runs no"
    echo "32-bit code, so Wine's 32-bit processes run under qemu-i386 (scripts/emulate-i386.sh)."
    echo "The 64-bit build's suite runs natively alongside; its output follows." ;;
  *)
    echo "FAILED: the PE32 build (the release) cannot run here: this machine's kernel runs no"
    echo "32-bit code and Wine's 32-bit processes cannot be emulated:"
    sh scripts/emulate-i386.sh /usr/lib/wine/wine --version 2>&1 | sed 's/^/  /' || true
    echo "Only the 64-bit build's suite runs; the 32-bit installer's contents were checked with 7z."
    status=1 ;;
esac
suite64="sh scripts/session.sh build/win64 win64 ctest --test-dir build/win64 --output-on-failure -j 2"
beside=""
if [ "$arch" = win64 ] && [ "$how" != none ]; then
  # In a process group of its own, so that an interrupted run stops it too.
  setsid $suite64 "$@" >build/win64/windows-suite.log 2>&1 &
  beside=$!
  trap 'kill -TERM -- -$beside 2>/dev/null; exit 130' INT TERM
fi
if [ "$how" != none ]; then
  suite=0
  sh scripts/session.sh build/win32 win32 \
     ctest --test-dir build/win32 --output-on-failure -j 2 -LE '^release$' "$@" || suite=$?
  echo "Windows suite on the PE32 build ($how): $([ $suite = 0 ] && echo passed || echo "FAILED ($suite)")"
  [ $suite = 0 ] || status=$suite
fi
if [ "$arch" = win64 ]; then
  suite=0
  if [ -n "$beside" ]; then
    wait "$beside" || suite=$?
    trap - INT TERM
    echo "Windows suite: on the 64-bit build, natively (it ran alongside):"
    cat build/win64/windows-suite.log
  else
    echo "Windows suite: on the 64-bit build, natively."
    $suite64 "$@" || suite=$?
  fi
  echo "Windows suite on the 64-bit build (native): $([ $suite = 0 ] && echo passed || echo "FAILED ($suite)")"
  [ $suite = 0 ] || status=$suite
fi
# The native Linux edition: its own preset, its tests on Qt's offscreen
# platform, its end-to-end test on a private Xvfb, and its Debian package's
# checks and second build (label release). The package's install round trip
# (label deb) needs root or sudo: after the ordinary user's run, root runs it
# (above).
configure linux
cmake --build --preset linux -j "$(nproc)"
ctest --preset linux -j 2 $([ -z "${PALVERO_TEST_USER_RUN:-}" ] || echo "-LE ^deb$") "$@" || status=$?
exit $status
