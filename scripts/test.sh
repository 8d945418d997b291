#!/bin/sh
# Sets up a fresh Debian machine, builds PALVERO and runs every test under Wine.
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
"$src/scripts/setup.sh"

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
  exec runuser -u "$user" -- env PALVERO_TEST_USER_RUN=1 HOME="$home" USER="$user" \
       sh "$src/scripts/test.sh" "$@"
fi

cd "$src"
arch=$(sh scripts/wine-arch.sh)
# The release build is always 32-bit; the tests run on the build this Wine can run.
for preset in win32 $([ "$arch" = win64 ] && echo win64); do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)"
done
# The release exe: PE32, system DLLs only (checked here too when Wine cannot run it).
sh scripts/check-exe.sh i686-w64-mingw32-objdump build/win32/window/palvero.exe win32 >/dev/null ||
  { echo "build/win32/window/palvero.exe is not a 32-bit GUI exe with system imports only"; exit 1; }
if [ "$arch" = win64 ]; then
  echo "This machine's Wine runs no 32-bit code: testing the 64-bit build of the same sources."
fi
sh scripts/session.sh "build/$arch" "$arch" \
   ctest --test-dir "build/$arch" --output-on-failure -j 2 "$@"
