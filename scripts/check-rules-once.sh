#!/bin/sh
# The commands' rules live in the core (core/KeyEditor.cpp), and the compiler
# keeps a front end from opening, loading, writing or closing the setup file
# itself and from naming what the commands write
# (tests/core/seam/ReachPastTheEditor.cpp). What a compiler cannot see is
# checked here: a front end that decodes or encodes key codes itself, holds a
# setup file of its own, or writes the commands' texts as literals of its own
# has a second copy of a rule, which the other front ends do not follow.
# Fails listing it.
#   check-rules-once.sh SOURCE_DIR
set -eu
cd "$1"
core=core/KeyEditor.cpp
# The texts the commands write, in both languages, and the steps only the core takes.
texts='"Loaded"|"Saved"|"Reloading\.\.\."|" bytes"|" bajty"|"Plik wczytany"|"Plik zapisany"|\(not in the list\)|\(spoza listy\)|"File size: "|"Rozmiar pliku: "'
steps='\.(Decode|Encode)\(|TSetupFile [A-Za-z_]|TSetupFile\(\)'
status=0
for text in '"Loaded"' '"Saved"' '"Reloading..."' '" bytes"' '(not in the list)' 'Decode(' 'Encode('; do
  grep -qF "$text" "$core" || { echo "$core no longer has $text: update this check"; status=1; }
done
fronts=$(find win32 qt cli -name '*.cpp' -o -name '*.h' 2>/dev/null || true)
[ -n "$fronts" ] || { echo "no front-end sources found"; exit 1; }
if found=$(grep -nE "$texts|$steps" $fronts); then
  echo "A front end sets a rule of the core itself:"
  echo "$found"
  status=1
fi
[ $status = 0 ] && echo "The commands' texts and steps are the core's only ($(echo $fronts | wc -w) front-end files checked)."
exit $status
