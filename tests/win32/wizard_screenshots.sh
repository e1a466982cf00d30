#!/bin/bash
# Walks the wizard of a packed installer from its first page to Finish as a
# user would, whatever product it installs, and saves a picture of each page
# taken from the build's X server as NN-page.png; then removes the
# installation again with the Uninst.exe it wrote. Plug-in folders that do
# not exist are replaced by folders in OUT_DIR, so that the prefix stays as
# other tests expect it.
# Usage: wizard_screenshots.sh WINE_RUN INSTALLER UI_DRIVER DISPLAY_FILE OUT_DIR [PAGES]
# PAGES, such as "0-welcome 1-license 5-dest": the pictures the walk must
# have taken, no more and no fewer.
. "$(dirname "$0")/../lib.sh"
WINE_RUN=$1 DRIVER=$3 DISPLAY_FILE=$4 OUT=$5 WANTED=${6:-}
SETUP=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
read -r display _ <"$DISPLAY_FILE" || fail "no X server of the build is running"
prefix=$(sed -n 's/^export WINEPREFIX="\(.*\)"$/\1/p' "$WINE_RUN")
[ -d "$prefix" ] || fail "no Wine prefix named in $WINE_RUN"
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
rm -rf "$OUT"/*.png "$OUT"/*.txt "$OUT/plugins"
log=$OUT/driver.txt

# A program that waits for an answer nobody gives would never end.
running=
trap '[ -z "$running" ] || pkill -P "$running" || true' EXIT

# drive STEPS...: what the driver prints for them (LF line ends).
drive() {
  "$WINE_RUN" "$DRIVER" "$@" >"$OUT/step.txt" 2>>"$log" || { tail -n 2 "$log" >&2; return 1; }
  tr -d '\r' <"$OUT/step.txt"
}
# The whole screen, cut to what differs from its black background: the window.
shot() { DISPLAY=":$display" import -window root -trim +repage "$OUT/$1.png"; }
# A Windows path in the prefix as a Unix one; nothing for other drives.
unix_path() {
  case $1 in
  [Cc]:\\*) printf '%s/drive_c/%s' "$prefix" "${1:3}" | tr '\\' / ;;
  [Zz]:\\*) printf '/%s' "${1:3}" | tr '\\' / ;;
  esac
}
# page_name HEADING PAGE: the picture's name. The bundle's page, right after
# the license, has a heading of the product's own and a check box per item.
page_name() {
  case $1 in
  "Welcome to "*) echo 0-welcome ;;
  "License Agreement") echo 1-license ;;
  "VST Plugin Installation") echo 3-vst ;;
  "Plugin Formats") echo 3-formats ;;
  "Pro Tools Plugin Installation") echo 4-protools ;;
  "Destination Folder") echo 5-dest ;;
  "Personalization") echo 6-personalize ;;
  "Create Shortcuts") echo 7-icon ;;
  "Copying Files") echo 8-copy ;;
  "Installation Completed") echo 9-ready ;;
  *) [ "${seen##* }" = 1-license ] && grep -q '^check ' <<<"$2" && echo 2-bundle ;;
  esac
}

"$WINE_RUN" "$SETUP" >"$OUT/setup.txt" 2>&1 &
running=$!

# Each round waits for a page other than the last one, or a message, and
# answers it. The wizard's caption ends in " Setup" whatever the product.
window=(--title-suffix " Setup")
heading= seen= did="starting $SETUP" dest= timeout=60000 answers=0
while :; do
  state=$(drive look "${window[@]}" --not-heading "$heading" --timeout-ms $timeout) \
    || fail "after $did: no other page came"
  window=(--title "$(sed -n '1s/^window //p' <<<"$state")")
  timeout=20000
  message=$(sed -n '2s/^message //p' <<<"$state")
  if [ -n "$message" ]; then
    # An earlier installation in another folder or of another version: the
    # walk goes ahead. Any other message ends it.
    text=$(sed 1,2d <<<"$state")
    answers=$((answers + 1))
    [ "$message" = Confirm ] && [ $answers -le 2 ] && ! grep -qi cancel <<<"$text" \
      || fail "after $did, $message: $text"
    drive wait-and-press --title Confirm --button "&Yes" >/dev/null || fail "could not answer Yes to: $text"
    echo "  answered Yes: $(tr '\n' ' ' <<<"$text")"
    did="answering Yes to: $text"
    continue
  fi
  heading=$(sed -n '2s/^heading //p' <<<"$state")
  page=$(sed 1,2d <<<"$state")
  name=$(page_name "$heading" "$page") || fail "after $did, a page the walk does not know: $page"
  case " $seen " in *" $name "*) fail "after $did, the page \"$heading\" came again" ;; esac
  seen="$seen $name" answers=0
  shot "$name"
  echo "$name.png: $heading"

  edit=$(sed -n 's/^edit //p' <<<"$page" | head -n 1)
  case $name in
  3-formats|3-vst|4-protools)
    # The formats page has a folder box only when it asks for the VST 2 folder.
    [ "$name" != 3-formats ] || grep -q '^edit' <<<"$page" || edit=" (disabled)"
    case $edit in
    *" (disabled)") ;;
    *) if [ -z "$edit" ] || [ ! -d "$(unix_path "$edit")" ]; then
         mkdir -p "$OUT/plugins/$name"
         drive type "${window[@]}" --text "$(win "$OUT/plugins/$name")" || fail "could not type on \"$heading\""
       fi ;;
    esac ;;
  5-dest) dest=${edit%\\} ;;
  6-personalize) [ -n "$edit" ] || drive type "${window[@]}" --text "Walk User" || fail "could not type a name" ;;
  9-ready)
    # Neither the readme nor the product opens once the walk is done.
    while IFS= read -r box; do
      drive click "${window[@]}" --button "$box" || fail "could not untick \"$box\""
    done < <(sed -n '/ (disabled)$/d; s/^check \[x\] //p' <<<"$page") ;;
  esac

  button=
  for caption in "&Install" "&Finish" "&Yes" "&Next >"; do
    if grep -qxF "button $caption" <<<"$page"; then
      button=$caption
      break
    fi
  done
  [ -n "$button" ] || fail "the page \"$heading\" has no button to go on with: $page"
  drive click "${window[@]}" --button "$button" || fail "could not click \"$button\" on \"$heading\""
  did="clicking \"$button\" on \"$heading\""
  case $button in
  "&Install")
    # The wizard answers no messages while it installs: the picture shows
    # the copying page as last painted. Then it may take its time.
    sleep 0.5
    shot 8-copy
    echo "8-copy.png: while installing"
    seen="$seen 8-copy" heading="Copying Files" timeout=600000 ;;
  "&Finish") break ;;
  esac
done
ended_last 20 || fail "Setup's exit code $?"
rm -f "$OUT/step.txt"
[ -n "$dest" ] || fail "no Destination Folder page: where is Uninst.exe?"
echo "installed into $dest; removing it again"
"$WINE_RUN" "$dest\\Uninst.exe" >"$OUT/uninst.txt" 2>&1 &
running=$!
drive wait-and-press --title Confirm --button "&Yes" \
  --then wait-and-press --title Information --button OK --print-text >>"$OUT/uninst.txt" \
  || fail "$dest\\Uninst.exe did not ask and report as it should"
ended_last 20 || fail "Uninst.exe's exit code $?"
rm -f "$OUT/step.txt"

[ -z "$WANTED" ] || [ "${seen# }" = "$WANTED" ] || fail "pictures of$seen, wanted $WANTED"
