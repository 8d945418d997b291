#!/bin/sh
# Writes THIRD-PARTY-NOTICES.txt to stdout: the notices of what the static exes
# carry besides our own code, taken from the copyright files of Debian's
# packages that this machine builds with: the mingw-w64 C runtime and
# winpthreads (mingw-w64-i686-dev) and GCC's runtime libraries, libgcc and
# libstdc++ (gcc-mingw-w64-i686-posix-runtime, with the GPL version 3 that
# its exception refers to).
#   make-notices.sh > THIRD-PARTY-NOTICES.txt
#   make-notices.sh --check THIRD-PARTY-NOTICES.txt   (fails when it differs)
set -eu
if [ "${1:-}" = --check ]; then
  tmp=$(mktemp); trap 'rm -f "$tmp"' EXIT
  sh "$0" > "$tmp"
  if cmp -s "$tmp" "$2"; then echo "$2 is current"; exit 0; fi
  echo "$2 differs from the notices of the installed compiler packages:"
  diff "$2" "$tmp" | head -20
  echo "Write it again: sh scripts/make-notices.sh > THIRD-PARTY-NOTICES.txt"
  exit 1
fi

crt=mingw-w64-i686-dev
gcc=gcc-mingw-w64-i686-posix-runtime
crt_copyright=/usr/share/doc/$crt/copyright
gcc_copyright=/usr/share/doc/$gcc/copyright
gpl=/usr/share/common-licenses/GPL-3
for f in "$crt_copyright" "$gcc_copyright" "$gpl"; do
  [ -s "$f" ] || { echo "make-notices.sh: no $f (scripts/setup.sh installs it)" >&2; exit 1; }
done
version() { dpkg-query -W -f='${Version}' "$1"; }
rule() { echo; echo "==============================================================================="; echo "$1"; echo "==============================================================================="; echo; }

cat <<EOF
PALVERO - third-party notices
=============================

palvero.exe and palvero-keys.exe are static programs: besides PALVERO's own
code (LICENSE) each carries parts of the runtime libraries of the compiler
they are built with, Debian's mingw-w64 cross compiler:

- the mingw-w64 C runtime and winpthreads, the POSIX threads library
  (Debian package $crt $(version $crt));
- GCC's runtime libraries libgcc and libstdc++ (Debian package
  $gcc $(version $gcc)).

Their copyright notices and licences follow, as those packages give them.
EOF

rule "mingw-w64 C runtime and winpthreads"
# The paragraphs of the machine-readable copyright file that cover the C
# runtime and winpthreads (not the headers of other APIs, the tools, the
# profiling start-up code or the test suites), then the texts of the licences
# they name without giving them.
awk '
  BEGIN { RS = ""; FS = "\n" }
  /^Files:/ {
    files = $0; sub(/\nCopyright:.*/, "", files)
    n = split(files, f, /[ \t\n]+/); take = 0
    for (i = 2; i <= n; i++) {
      p = f[i]
      if (p ~ /^mingw-w64-crt\/(profile|testcases)\// || p ~ /tests_pthread/ ||
          p ~ /^mingw-w64-headers\/crt\/(profile|stdarg)\.h$/)
        continue
      if (p == "*" || p ~ /^mingw-w64-headers\/crt\// || p ~ /^mingw-w64-crt\// ||
          p ~ /^mingw-w64-libraries\/winpthreads\//)
        take = 1
    }
    if (!take) next
    print $0; print ""
    for (i = 1; i <= NF; i++) if ($i ~ /^License:/) {
      lic = $i; sub(/^License: */, "", lic)
      if (i == NF || $(i + 1) !~ /^ /) {
        m = split(lic, names, / and | or /)
        for (j = 1; j <= m; j++) wanted[names[j]] = 1
      }
    }
    next
  }
  /^License:/ { name = $1; sub(/^License: */, "", name); text[name] = $0; order[++count] = name }
  END {
    for (k = 1; k <= count; k++) if (order[k] in wanted) { print text[order[k]]; print "" }
  }' "$crt_copyright" | sed -e '$ { /^$/d }'

rule "GCC runtime libraries (libgcc, libstdc++)"
# The statement of GCC's licence and the runtime library exception.
statement=$(sed -n '/^GCC is Copyright/,/^ - libvtv$/p' "$gcc_copyright")
[ -n "$statement" ] || { echo "make-notices.sh: $gcc_copyright has no GCC licence statement" >&2; exit 1; }
echo "$statement"
echo
exception=$(sed -n '/^GCC RUNTIME LIBRARY EXCEPTION$/,/^requirements of the license of GCC\.$/p' "$gcc_copyright")
[ -n "$exception" ] || { echo "make-notices.sh: $gcc_copyright has no runtime library exception" >&2; exit 1; }
echo "$exception"

rule "GNU General Public License, version 3 (the licence the exception above adds to)"
cat "$gpl"
