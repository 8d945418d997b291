#!/bin/sh
# Proves that the release is reproducible: builds it once more from a copy of
# the sources in another folder, into another build folder, and compares the
# exe, its debug information, the zip, the installer and SHA256SUMS byte for
# byte with a first build.
#   reproducible.sh [FIRST_BUILD_DIR]
# FIRST_BUILD_DIR: a finished build of these sources (test.sh passes
# build/win32, so only the second build costs time: the release targets alone,
# no tests). Without it, the script builds the release twice itself.
# Both builds take the same SOURCE_DATE_EPOCH (the commit's date, see
# cmake/Package.cmake), so the copy of the sources is made with git's data.
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
work="$src/build/reproducible"
jobs=$(nproc)

# Configures and builds the release targets of the sources $1 in $2.
build_release() {
  cmake -S "$1" -B "$2" -DCMAKE_TOOLCHAIN_FILE="$1/cmake/i686-w64-mingw32.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DPALVERO_TESTS=OFF >/dev/null
  cmake --build "$2" --target release -j "$jobs" >/dev/null
}

rm -rf "$work"; mkdir -p "$work"
if [ $# -ge 1 ]; then
  first=$(cd "$1" && pwd)
else
  first="$work/first"
  echo "First build of the release: $first"
  build_release "$src" "$first"
fi

# The copy: every file but the build folders, in a folder of another length.
copy="$work/sources-copied-elsewhere"
mkdir -p "$copy"
(cd "$src" && tar --exclude=./build -cf - .) | (cd "$copy" && tar -xf -)
second="$work/second-build"
echo "Second build of the release: sources $copy, build $second"
build_release "$copy" "$second"

status=0
for file in window/palvero.exe window/palvero.exe.debug SHA256SUMS \
            $(sed 's/^[0-9a-f]*  //' "$first/SHA256SUMS"); do
  if cmp -s "$first/$file" "$second/$file"; then
    echo "identical: $file ($(wc -c < "$first/$file") bytes)"
  else
    echo "DIFFERENT: $file"; status=1
  fi
done
[ $status = 0 ] && rm -rf "$work"
exit $status
