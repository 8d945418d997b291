#!/usr/bin/env python3
"""Tells which MIME type a shared-mime-info database gives each file name, by
its names alone, as a file manager looks a name up (without gio): every glob
of MIME_DIR/globs2 that matches ("weight:type:pattern[:flags]"; case-sensitive
only with the flag "cs"), the highest weight first, then the longest pattern.
    mime-lookup.py MIME_DIR TYPE NAME... [-- OTHER_NAME...]
Exits 0 when each NAME is of TYPE and no OTHER_NAME is, else 1, saying which."""
import fnmatch
import os
import sys

mime_dir, wanted = sys.argv[1], sys.argv[2]
names = sys.argv[3:]
others = []
if "--" in names:
    at = names.index("--")
    names, others = names[:at], names[at + 1:]

# A glob with flags is followed by the same glob without them, for readers
# that know no flags: the first line of a type and pattern counts, as in gio.
globs = []
seen = set()
with open(os.path.join(mime_dir, "globs2"), encoding="utf-8") as lines:
    for line in lines:
        line = line.rstrip("\n")
        if not line or line.startswith("#"):
            continue
        fields = line.split(":")
        weight, mime, pattern = int(fields[0]), fields[1], fields[2]
        flags = fields[3].split(",") if len(fields) > 3 else []
        if (mime, pattern) in seen:
            continue
        seen.add((mime, pattern))
        globs.append((weight, mime, pattern, "cs" in flags))


def lookup(name):
    found = []
    for weight, mime, pattern, case_sensitive in globs:
        if case_sensitive:
            matches = fnmatch.fnmatchcase(name, pattern)
        else:
            matches = fnmatch.fnmatchcase(name.lower(), pattern.lower())
        if matches:
            found.append((weight, len(pattern), mime))
    return max(found)[2] if found else None


status = 0
for name in names:
    got = lookup(name)
    if got != wanted:
        print(f"{name}: {got or 'no type'}, not {wanted}")
        status = 1
for name in others:
    got = lookup(name)
    if got == wanted:
        print(f"{name}: {wanted}, though it is no setup file")
        status = 1
if status == 0:
    print(f"{', '.join(names)}: {wanted}; {', '.join(others)}: not")
sys.exit(status)
