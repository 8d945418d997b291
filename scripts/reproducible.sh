#!/bin/sh
# Proves that the release is reproducible: builds it once more from a copy of
# the sources in another folder, into another build folder, and compares it
# byte for byte with a first build: for Windows the exe, its debug
# information, the zip, the installer and SHA256SUMS; for Linux the program,
# its debug information, the Debian package and SHA256SUMS.
#   reproducible.sh [FIRST_BUILD_DIR]
# FIRST_BUILD_DIR: a finished build of these sources, Windows or Linux (test.sh
# passes build/win32 and build/linux, so only the second build costs time:
# the release targets alone, no tests). Without it, the script builds the
# Windows release twice itself. The second build goes into FIRST_BUILD_DIR/reproducible
# (build/reproducible without one), which is removed when the builds match.
# PALVERO_JOBS: the build's parallel jobs (all the machine's processors unless given).
# Both builds take the same SOURCE_DATE_EPOCH (the commit's date, see
# cmake/SourceDateEpoch.cmake), so the copy of the sources is made with git's data.
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
jobs=${PALVERO_JOBS:-$(nproc)}

# Configures and builds the release targets of the sources $1 in $2: the
# Windows release with the toolchain file $3, else the Linux package.
build_release() {
  if [ -n "$3" ]; then
    cmake -S "$1" -B "$2" -DCMAKE_TOOLCHAIN_FILE="$1/cmake/$3" \
          -DCMAKE_BUILD_TYPE=Release -DPALVERO_TESTS=OFF -DPALVERO_PACKAGING=ON >/dev/null
    cmake --build "$2" --target release -j "$jobs" >/dev/null
  else
    cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DPALVERO_TESTS=OFF -DPALVERO_PACKAGING=ON >/dev/null
    cmake --build "$2" --target deb -j "$jobs" >/dev/null
  fi
}

if [ $# -ge 1 ]; then
  first=$(cd "$1" && pwd)
  work="$first/reproducible"
  toolchain=$(sed -n 's|^CMAKE_TOOLCHAIN_FILE:[A-Z]*=.*/||p' "$first/CMakeCache.txt")
  rm -rf "$work"; mkdir -p "$work"
else
  work="$src/build/reproducible"
  rm -rf "$work"; mkdir -p "$work"
  first="$work/first"
  toolchain=i686-w64-mingw32.cmake
  echo "First build of the release: $first"
  build_release "$src" "$first" "$toolchain"
fi

# The copy: every file but the build folders, in a folder of another length.
copy="$work/sources-copied-elsewhere"
mkdir -p "$copy"
(cd "$src" && tar --exclude=./build -cf - .) | (cd "$copy" && tar -xf -)
second="$work/second-build"
echo "Second build of the release: sources $copy, build $second"
build_release "$copy" "$second" "$toolchain"

status=0
if [ -n "$toolchain" ]; then programs="palvero.exe palvero.exe.debug"; else programs="palvero palvero.debug"; fi
for file in $programs SHA256SUMS $(sed 's/^[0-9a-f]*  //' "$first/SHA256SUMS"); do
  if cmp -s "$first/$file" "$second/$file"; then
    echo "identical: $file ($(wc -c < "$first/$file") bytes)"
  else
    echo "DIFFERENT: $file"; status=1
  fi
done
if [ $status = 0 ]; then
  rm -rf "$work"
else
  echo "FAILED: the second build differs; it stays in $second to compare"
fi
exit $status
