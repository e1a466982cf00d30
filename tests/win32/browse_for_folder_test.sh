#!/bin/sh
# The shell's folder-browse dialog as the wizard's Browse buttons show it,
# answered by the ui_driver: the title stands above the folder tree, the
# initial folder is selected (one trailing backslash ignored), OK returns the
# folder as the shell spells it and Cancel the initial text unchanged.
# Usage: browse_for_folder_test.sh WINE_RUN BROWSE_PROBE UI_DRIVER
. "$(dirname "$0")/../lib.sh"
WINE_RUN=$1 PROBE=$2 DRIVER=$3
T=$(dirname "$PROBE")/browse-for-folder-test
fresh "$T"

# A probe whose dialog nobody answers would never end.
probe=
trap '[ -z "$probe" ] || pkill -P "$probe" || true' EXIT

vst='Select the VST plugin folder on your computer:'
dest='Select the folder in which Brindle Echo will be installed:'
digi='Select the Pro Tools plugin folder on your computer:'
"$WINE_RUN" "$PROBE" "$vst" 'C:\windows\' "$dest" 'c:\WINDOWS\system32' "$digi" 'c:\WINDOWS\' \
  >"$T/probe.out" 2>&1 &
probe=$!
# Each dialog: wait until it is painted, print its texts, press the button.
set --
for button in OK OK Cancel; do
  [ $# = 0 ] || set -- "$@" --then
  set -- "$@" wait --title "Browse for Folder" --print-text \
    --then wait-and-press --title "Browse for Folder" --button "$button"
done
"$WINE_RUN" "$DRIVER" "$@" >"$T/texts.out" 2>&1 \
  || { cat "$T/texts.out" "$T/probe.out"; fail "the driver failed"; }
wait "$probe" || fail "probe exit code $?"
probe=

tr -d '\r' <"$T/texts.out" >"$T/texts"
printf '%s\n' "$vst" "$dest" "$digi" >"$T/texts.want"
diff "$T/texts.want" "$T/texts" || fail "dialog texts differ"

tr -d '\r' <"$T/probe.out" | sed -n 's/^folder //p' >"$T/folders"
printf '%s\n' 'C:\windows' 'C:\windows\system32' 'c:\WINDOWS\' >"$T/folders.want"
diff "$T/folders.want" "$T/folders" || fail "returned folders differ"

echo "browse for folder: all checks passed"
