#!/bin/sh
# The commands' rules live in the shared core (window/KeyEditor.cpp): the
# texts of the status, size and file lines, and the steps of open, load,
# decode and save. A front end that sets one of them itself has a second copy
# of a rule, which the other front end does not follow. Fails listing it.
#   check-rules-once.sh SOURCE_DIR
set -eu
cd "$1"
core=window/KeyEditor.cpp
# What only the core may write or call.
rules='texts::(Loaded|Saved|Reloading|SizeUnit|Label5|Label3|UnlistedCode)\b|\.(WriteBack|SetKeyCode|KeyCode|Load|Decode|Encode)\(|SetupFile\.Open\('
status=0
for rule in 'texts::Loaded' 'texts::Saved' 'texts::Reloading' 'texts::SizeUnit' 'texts::Label5' \
            'texts::Label3' 'texts::UnlistedCode' 'WriteBack(' 'SetKeyCode(' 'Decode(' 'Encode(' \
            'SetupFile.Open(' 'SetupFile.Load('; do
  grep -qF "$rule" "$core" || { echo "$core no longer has $rule: update this check"; status=1; }
done
# Every front end's sources: the Windows window, the Linux one and the command line.
fronts=$(find window linux cli -name '*.cpp' -o -name '*.h' 2>/dev/null | grep -v -e '^window/KeyEditor\.' -e '^window/WindowDescription\.' -e '^window/Languages\.h$' || true)
[ -n "$fronts" ] || { echo "no front-end sources found"; exit 1; }
if found=$(grep -nE "$rules" $fronts); then
  echo "A front end sets a rule of the shared core itself:"
  echo "$found"
  status=1
fi
[ $status = 0 ] && echo "The commands' texts and steps are set in $core only ($(echo $fronts | wc -w) front-end files checked)."
exit $status
