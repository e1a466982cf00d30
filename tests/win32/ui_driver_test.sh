#!/bin/sh
# The ui_driver answering a program's dialogs and error boxes in sequence, as
# the uninstaller's tests use it: the texts users read, the answers the
# program gets, and the last-chance box with its exit code.
# Usage: ui_driver_test.sh WINE_RUN UI_PROBE UI_DRIVER
. "$(dirname "$0")/../lib.sh"
WINE_RUN=$1 PROBE=$2 DRIVER=$3
T=$(dirname "$PROBE")/ui-driver-test
fresh "$T"

# A probe whose dialog nobody answers would never end.
probe=
trap '[ -z "$probe" ] || pkill -P "$probe" || true' EXIT

# run NAME PROBE_ARGS... : starts the probe; then answer NAME DRIVER_ARGS...
run() {
  name=$1; shift
  "$WINE_RUN" "$PROBE" "$@" >"$T/$name.probe" 2>&1 &
  probe=$!
}
# Leaves the texts the driver printed in NAME.texts and the probe's answers,
# one a line, in NAME.answers; returns the probe's exit code.
answer() {
  name=$1; shift
  "$WINE_RUN" "$DRIVER" "$@" >"$T/$name.texts" 2>&1 \
    || { cat "$T/$name.texts" "$T/$name.probe"; fail "$name: the driver failed"; }
  rc=0
  wait "$probe" || rc=$?
  probe=
  tr -d '\r' <"$T/$name.probe" >"$T/$name.answers"
  return $rc
}
expect() {  # NAME WHICH (texts|answers), the wanted text on stdin
  cat >"$T/$1.$2.want"
  diff "$T/$1.$2.want" "$T/$1.$2" || fail "$1: $2 differ"
}

# The uninstaller's boxes, one driver for all: Escape and Yes on two
# confirmations of the same title, then the result and the rights warning.
run uninstall string 65239 confirmation "Brindle Echo 2.01" string 65239 confirmation "Brindle Echo 2.01" \
  string 65241 information "Brindle Echo" string 65242 warning "Brindle Echo"
answer uninstall wait-and-press --title Confirm --key ESCAPE --print-text \
  --then wait-and-press --title Confirm --button "&Yes" \
  --then wait-and-press --title Information --key RETURN --print-text \
  --then wait-and-press --title Warning --button OK --print-text \
  || fail "uninstall: probe exit code $?"
printf 'No\nYes\nOk\nOk\n' | expect uninstall answers
expect uninstall texts <<'EOF_TEXTS'
Are you sure you want to completely remove Brindle Echo 2.01
and all of its components?
Uninstallation successfully completed.

Some items could not be removed. You should manually 
remove items related to Brindle Echo.
You must have Administrator or Power User rights to uninstall Brindle Echo.
Please log on as a different user and try again.
EOF_TEXTS

# The wizard's error box: the title as caption, a full stop after a last
# character that sorts after ".", "\r" as a line break.
cr=$(printf '\r')
run exception exception "Disk full" "Brindle Echo Setup" exception "Done." "Brindle Echo Setup" \
  exception "Really?" "Brindle Echo Setup" exception "Oops!" "Brindle Echo Setup" \
  exception "(see log)" "Brindle Echo Setup" \
  exception "There is not enough space on the destination drive.${cr}Please free up some space and then try again" \
  "Brindle Echo Setup"
set -- wait-and-press --title "Brindle Echo Setup" --button OK --print-text
answer exception "$@" --then "$@" --then "$@" --then "$@" --then "$@" --then "$@" \
  || fail "exception: probe exit code $?"
expect exception texts <<'EOF_TEXTS'
Disk full.
Done.
Really?.
Oops!
(see log)
There is not enough space on the destination drive.
Please free up some space and then try again.
EOF_TEXTS

# The last-chance box: class, module, address, message with one full stop;
# then exit code 1.
last_chance() {  # NAME CLASS MESSAGE PROBE_ARGS...
  name=$1 class=$2 message=$3; shift 3
  run "$name" "$@"
  rc=0
  answer "$name" wait-and-press --title "Application Error" --button OK --print-text || rc=$?
  [ "$rc" = 1 ] || fail "$name: exit code $rc"
  grep -Eqx "Exception $class in module ui_probe\\.exe at [0-9A-F]{8}([0-9A-F]{8})?\\." "$T/$name.texts" \
    || fail "$name: $(cat "$T/$name.texts")"
  sed 1d "$T/$name.texts" >"$T/$name.message"
  printf '%s\n\n' "$message" | expect "$name" message
}
last_chance setup_error ESetupError "Invalid uninstall data signature." raise "Invalid uninstall data signature"
last_chance full_stop ESetupError "Cannot open file." raise "Cannot open file."

echo "ui driver: all checks passed"
