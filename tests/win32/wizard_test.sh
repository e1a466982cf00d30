#!/bin/bash
# The setup wizard as a user drives it, through the UI driver: which pages a
# product shows and what Next reads there, the answers each page refuses with
# its message and the input it focuses, the questions about an earlier
# installation, cancelling, and a whole installation that Uninst.exe removes
# again. Each scenario packs a small product of its own with Setup.exe.
# Usage: wizard_test.sh WINE_RUN SETUP_EXE MKSETUP UI_DRIVER WINE_PREFIX SAMPLE_DIR
. "$(dirname "$0")/../lib.sh"
WINE_RUN=$1 SETUP=$2 MKSETUP=$3 DRIVER=$4 PREFIX=$5 SAMPLE=$6
T=$(dirname "$DRIVER")/wizard-test
fresh "$T"

# A program that waits for an answer nobody gives would never end.
running=
trap '[ -z "$running" ] || pkill -P "$running" || true' EXIT

# Every product keeps its records below one key, which each run starts
# without; the upgrade scenarios find this earlier installation there. The
# VST host's folder is the test's own too, and goes at the end.
crlf >"$T/clean.reg" <<'EOF'
REGEDIT4

[-HKEY_LOCAL_MACHINE\Software\Wizard Test]
[-HKEY_CURRENT_USER\Software\Wizard Test]
[-HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\Wizard Echo 1.00]
[-HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\Wizard Ready 1.00]
[-HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\Wizard Other 1.00]

[HKEY_LOCAL_MACHINE\Software\Vst]
"VstPluginsPath"=-
EOF
{ cat "$T/clean.reg"; crlf <<'EOF'

[HKEY_LOCAL_MACHINE\Software\Wizard Test\Wizard Upgrade\1.0]
"Location"="C:\\Wizard Test\\A\\"
"VersionString"="1.00"

[HKEY_LOCAL_MACHINE\Software\Vst]
"VstPluginsPath"="C:\\VstPlugins"
EOF
} >"$T/registry.reg"
"$WINE_RUN" regedit /s "$(win "$T/registry.reg")" >/dev/null 2>&1 || fail "registry set-up failed"

# product NAME VERSION [LINES...]: packs $T/NAME/Setup.exe. The lines follow
# [Setup]'s own keys (so may add some); without a [Components] section the
# product installs its Main folder (Readme.txt) into $ProgramFolder.
product() {
  local name=$1 version=$2 dir=$T/$1/product
  shift 2
  mkdir -p "$dir/Main"
  {
    printf '[Setup]\nProductName=%s\nRegistryRoot=Software\\Wizard Test\\%s\nDefaultFolder=Wizard Test\\%s %%d\n' \
      "$name" "$name" "$name"
    printf '%s\n' "$@"
    printf '%s\n' "$@" | grep -q '^\[Components\]' || printf '[Components]\nMain=$ProgramFolder\n'
  } | crlf >"$dir/Setup.ini"
  printf 'License of %s\r\n' "$name" >"$dir/Setup.lic"
  printf 'Readme of %s\r\n' "$name" >"$dir/Main/Readme.txt"
  cp "$SAMPLE/Setup.jpg" "$dir/"
  "$MKSETUP" build "$dir" -o "$T/$name/Setup.exe" --stub "$SETUP" --version "$version" >/dev/null \
    || fail "$name: packing failed"
}

# The driver's steps for one run of Setup, gathered before the run.
steps=()
title=
add() { [ ${#steps[@]} -eq 0 ] || steps+=(--then); steps+=("$@"); }
on() { local verb=$1; shift; add "$verb" --title "$title" "$@"; }
answer() { add wait-and-press --title "$1" --button "$2" "${@:3}"; }

# start NAME: the product's Setup.exe runs in the background; the steps
# that follow are for its wizard.
start() {
  steps=()
  title="$1 Setup"
  "$WINE_RUN" "$T/$1/Setup.exe" >"$T/$1.setup" 2>&1 &
  running=$!
}
# Exit codes as a Unix process sees them, the low 8 bits: cancelled by the
# user (1602) ends with 66.
Cancelled=66 Damaged=6
# drive NAME [CODE]: works the gathered steps, waits for Setup's end (exit
# code CODE, default 0) and leaves the summary of what the driver saw in
# $T/NAME.txt.
drive() {
  local rc=0 want=${2:-0}
  "$WINE_RUN" "$DRIVER" "${steps[@]}" >"$T/$1.out" 2>&1 || rc=$?
  [ $rc = 0 ] \
    || { cat "$T/$1.out" "$T/$1.setup"
         echo "the driver ended with exit code $rc"
         if gone "$running"; then
           rc=0; ended_last 0 || rc=$?
           echo "Setup had ended with exit code $rc"
         else
           echo "Setup was still running"
         fi
         fail "$1: the driver failed"; }
  ended_last 20 || rc=$?
  [ "$rc" = "$want" ] || fail "$1: Setup's exit code $rc, wanted $want"
  summarize <"$T/$1.out" >"$T/$1.txt"
}
# One line per printed page: heading | Next's caption | check boxes, the
# install hint, the VST 3 item list and disabled controls | focus. Message
# texts stay as they are.
summarize() {
  tr -d '\r' | awk '
    /^focus: / {
      print head " | " (next_ != "" ? next_ : last) more " | " $0
      head = next_ = last = more = ""; back = 0; next
    }
    /^(text|memo|edit|check|button) / {
      if (/^check / || /^text Click Install/ || /^text \(Only/ || / \(disabled\)$/ && !/^button < &Back/)
        more = more " | " $0
      else if (head == "" && /^text /) head = substr($0, 6)
      else if (back) { next_ = substr($0, 8); back = 0 }
      if (/^button < &Back/) back = 1
      if (/^button /) last = substr($0, 8)
      next
    }
    { print }'
}
expect() {  # NAME: the summary against the wanted one on stdin
  cat >"$T/$1.want"
  diff "$T/$1.want" "$T/$1.txt" || fail "$1: the wizard showed something else"
}

# walk NAME: the wanted summary of walking Next from Welcome to the last
# question page on stdin, as "heading | Next | ... | focus" lines. On every
# page a close request (in turn the Cancel button, No on the License page,
# the close box, Escape) is answered No and the page stays; plug-in folder
# boxes get an existing folder (VST 2) or are cleared, which turns the Pro
# Tools install off without a message. Then Back leads through the same pages to Welcome, where Cancel and Yes end
# Setup.
walk() {
  local name=$1 want=$T/$1.walk pos=0 heading caption=
  placeholders >"$want"
  start "$name"
  while IFS= read -r line; do
    case $line in *" | "*) ;; *) continue ;; esac
    [ -z "$caption" ] || on click --button "$caption"
    heading=${line%% | *} caption=${line#* | } caption=${caption%% | *}
    on page --heading "$heading"
    case $heading in VST*) on type --text 'C:\windows' ;; "Pro Tools"*) on type --text "" ;; esac
    on page --heading "$heading" --print
    case $pos in
    0) on click --button Cancel ;;
    1) on click --button "&No" ;;
    *) case $(((pos - 2) % 3)) in
       0) on close ;;
       1) on key --key ESCAPE ;;
       2) on click --button Cancel ;;
       esac ;;
    esac
    if [ $pos = 0 ]; then answer Confirm "&No" --print-text; else answer Confirm "&No"; fi
    on page --heading "$heading"
    pos=$((pos + 1))
  done <"$want"
  grep ' | ' "$want" | tac | tail -n +2 >"$T/$name.back"
  while IFS= read -r line; do
    on click --button "< &Back"
    on page --heading "${line%% | *}" --print
  done <"$T/$name.back"
  on click --button Cancel
  answer Confirm "&Yes"
  drive "$name" $Cancelled
  cat "$want" "$T/$name.back" | expect "$name"
}

# checks NAME: rows "action|page heading|text|answer" on stdin, worked in
# one run of Setup, then a line "--" and the wanted summary.
#   show    print the page
#   next    click the button named by text (Next, Yes, Install)
#   click   click the check box named by text, then print the page
#   install click Install and, while it copies, ask to close: copying goes
#           on and the close request comes to nothing
#   back    click Back
#   refuse  type text (unless "-"), click Next: a warning, OK, print the page
#   ask     type text (unless "-"), click Next: a question, answered by
#           answer; after No print the page
#   pass    type text (unless "-") and print the page, then click Next (or
#           the button named by answer); the next row's page shows that no
#           message came
#   key     press the key named by text (TAB, RETURN, ESCAPE), or with
#           answer "alt" Alt and the letter text
#   quit    Cancel and Yes: Setup ends
#   finish  uncheck the readme and click Finish: Setup ends
#   close   the close box: Setup ends
checks() {
  local name=$1 action heading text reply code=0
  placeholders >"$T/$name.rows"
  start "$name"
  while IFS='|' read -r action heading text reply; do
    on page --heading "$heading"
    case $action in
    show) on page --heading "$heading" --print ;;
    next) on click --button "$text" ;;
    click) on click --button "$text"; on page --heading "$heading" --print ;;
    back) on click --button "< &Back" ;;
    install) on click --button "&Install"; on close --after-ms 1000 ;;
    refuse|ask)
      [ "$text" = - ] || on type --text "$text"
      on click --button "&Next >"
      if [ "$action" = refuse ]; then
        answer Warning OK --print-text
        on page --heading "$heading" --print
      else
        answer Confirm "$reply" --print-text
        [ "$reply" != "&No" ] || on page --heading "$heading" --print
      fi ;;
    pass)
      [ "$text" = - ] || { on type --text "$text"; on page --heading "$heading" --print; }
      on click --button "${reply:-&Next >}" ;;
    key) if [ "$reply" = alt ]; then on key --alt "$text"; else on key --key "$text"; fi ;;
    quit) on click --button Cancel; answer Confirm "&Yes"; code=$Cancelled ;;
    finish) on click --button "Show &Readme.txt"; on click --button "&Finish" ;;
    close) on close ;;
    esac
  done < <(sed '/^--$/,$d' "$T/$name.rows")
  drive "$name" $code
  sed '1,/^--$/d' "$T/$name.rows" | expect "$name"
}
# The test folder and the user name stand as @T@ and @USER@ in the tables.
placeholders() {
  local folder
  folder=$(win "$T" | sed 's/[\\&|]/\\&/g')
  sed -e "s|@T@|$folder|g" -e "s|@USER@|$(id -un)|g"
}

# Which pages a product shows, and the last question page with its Install
# button and hint.
product "Walk Plugins" 1.00 '[Pages]' VstPluginFolder=1 DigiPluginFolder=1 Personalization=0 \
  '[Shortcuts]' 'StartMenu=$ProgramFolder\Readme.txt'
walk "Walk Plugins" <<'EOF'
Welcome to Walk Plugins Setup | &Next > | focus: button &Next >
Walk Plugins 1.00 has not been fully installed yet.
Are you sure you want to cancel Walk Plugins Setup?
License Agreement | &Yes | focus: button &Yes
VST Plugin Installation | &Next > | check [x] &Install the VST 2 plugin version of Walk Plugins | focus: edit C:\windows
Pro Tools Plugin Installation | &Next > | check [x] &Install the RTAS plugin version of Walk Plugins | focus: edit 
Destination Folder | &Next > | focus: edit C:\Program Files\Wizard Test\Walk Plugins 1
Create Shortcuts | &Install | check [x] Create a shortcut in the &Start Menu | text Click Install to start copying files. | focus: button &Install
EOF

product "Walk Bare" 1.00
walk "Walk Bare" <<'EOF'
Welcome to Walk Bare Setup | &Next > | focus: button &Next >
Walk Bare 1.00 has not been fully installed yet.
Are you sure you want to cancel Walk Bare Setup?
License Agreement | &Yes | focus: button &Yes
Destination Folder | &Install | text Click Install to start copying files. | focus: edit C:\Program Files\Wizard Test\Walk Bare 1
EOF

product "Walk Name" 2.10 '[Pages]' Personalization=1
walk "Walk Name" <<'EOF'
Welcome to Walk Name Setup | &Next > | focus: button &Next >
Walk Name 2.10 has not been fully installed yet.
Are you sure you want to cancel Walk Name Setup?
License Agreement | &Yes | focus: button &Yes
Destination Folder | &Next > | focus: edit C:\Program Files\Wizard Test\Walk Name 2
Personalization | &Install | focus: edit @USER@
EOF

product "Walk Desktop" 1.00 '[Shortcuts]' 'Desktop=$ProgramFolder\Readme.txt'
walk "Walk Desktop" <<'EOF'
Welcome to Walk Desktop Setup | &Next > | focus: button &Next >
Walk Desktop 1.00 has not been fully installed yet.
Are you sure you want to cancel Walk Desktop Setup?
License Agreement | &Yes | focus: button &Yes
Destination Folder | &Next > | focus: edit C:\Program Files\Wizard Test\Walk Desktop 1
Create Shortcuts | &Install | check [x] Create a shortcut in the &Start Menu | check [x] Create a shortcut on the &desktop | text Click Install to start copying files. | focus: button &Install
EOF

# A bundle: its page follows the License page; of its three items only Echo
# has VST 3 files. Its full product name carries no version.
bundle_lines=(IsBundle=1 'BundleRegistryRoot=Software\Wizard Test\Items' 'BundleItemName=Wizard $BundleItem'
  'BundleSelectHeading=Choose the plug-ins' 'BundleSelectDescription=Uncheck what you do not want.'
  '[Pages]' VstPluginFolder=1 '[Shortcuts]' 'StartMenu=$ProgramFolder\Readme.txt'
  '[Components]' 'Main=$ProgramFolder' 'VstX $BundleItem=$Vst3PluginFolder')
bundle() {  # NAME: a bundle product of Echo 1.10, Reverb 1.20 and Delay 2.00
  mkdir -p "$T/$1/product/VstX Echo"
  plugin_dll "$T/$1/product/VstX Echo/Echo.dll" "$SETUP"
  printf 'Echo=1.10,Wizard Echo\r\nReverb=1.20\r\nDelay=2.00\r\n' >"$T/$1/product/BundleInfo.ini"
  product "$1" 1.00 "${bundle_lines[@]}"
}
bundle "Walk Bundle"
walk "Walk Bundle" <<'EOF'
Welcome to Walk Bundle Setup | &Next > | focus: button &Next >
Walk Bundle has not been fully installed yet.
Are you sure you want to cancel Walk Bundle Setup?
License Agreement | &Yes | focus: button &Yes
Choose the plug-ins | &Next > | check [x] Wizard Echo 1.10 | check [x] Wizard Reverb 1.20 | check [x] Wizard Delay 2.00 | focus: button &Next >
VST Plugin Installation | &Next > | check [x] &Install the VST 2 plugins for Walk Bundle | check [x] Install the VST &3 plugins for Walk Bundle | text (Only for Echo) | focus: edit C:\windows
Destination Folder | &Next > | focus: edit C:\Program Files\Wizard Test\Walk Bundle 1
Create Shortcuts | &Install | check [x] Create a shortcut in the &Start Menu | text Click Install to start copying files. | focus: button &Install
EOF

# Every answer the pages check: the message, the page kept and the input
# focused. Unchecking VST 2 disables its folder, also after Next and Back.
product "Wizard Checks" 1.00 '[Pages]' VstPluginFolder=1 DigiPluginFolder=1 Personalization=1 \
  '[Shortcuts]' 'StartMenu=$ProgramFolder\Readme.txt'
checks "Wizard Checks" <<'EOF'
next|Welcome to Wizard Checks Setup|&Next >
next|License Agreement|&Yes
refuse|VST Plugin Installation| C:\No  VST  Folder
click|VST Plugin Installation|&Install the VST 2 plugin version of Wizard Checks
pass|VST Plugin Installation|-
back|Pro Tools Plugin Installation
show|VST Plugin Installation
click|VST Plugin Installation|&Install the VST 2 plugin version of Wizard Checks
refuse|VST Plugin Installation|
pass|VST Plugin Installation|C:\windows
refuse|Pro Tools Plugin Installation|-
refuse|Pro Tools Plugin Installation|.
pass|Pro Tools Plugin Installation|C:\windows
refuse|Destination Folder|
refuse|Destination Folder|Brindle
pass|Destination Folder|C:\Wizard Test\Checks
refuse|Personalization|
pass|Personalization|   
quit|Create Shortcuts
--
The folder ' C:\No  VST  Folder' does not exist.
Please specify an existing folder.
VST Plugin Installation | &Next > | check [x] &Install the VST 2 plugin version of Wizard Checks | focus: edit  C:\No  VST  Folder
VST Plugin Installation | &Next > | text VST 2 Plugin &Folder: (disabled) | edit  C:\No  VST  Folder (disabled) | button &Browse... (disabled) | check [ ] &Install the VST 2 plugin version of Wizard Checks | focus: check [ ] &Install the VST 2 plugin version of Wizard Checks
VST Plugin Installation | &Next > | text VST 2 Plugin &Folder: (disabled) | edit  C:\No  VST  Folder (disabled) | button &Browse... (disabled) | check [ ] &Install the VST 2 plugin version of Wizard Checks | focus: button < &Back
VST Plugin Installation | &Next > | check [x] &Install the VST 2 plugin version of Wizard Checks | focus: check [x] &Install the VST 2 plugin version of Wizard Checks
The folder '' does not exist.
Please specify an existing folder.
VST Plugin Installation | &Next > | check [x] &Install the VST 2 plugin version of Wizard Checks | focus: edit 
VST Plugin Installation | &Next > | check [x] &Install the VST 2 plugin version of Wizard Checks | focus: edit C:\windows
The folder 'C:\Program Files\Common Files\Digidesign\DAE\Plug-Ins' does not exist.
Please specify an existing folder.
Pro Tools Plugin Installation | &Next > | check [x] &Install the RTAS plugin version of Wizard Checks | focus: edit C:\Program Files\Common Files\Digidesign\DAE\Plug-Ins
The folder '.' does not exist.
Please specify an existing folder.
Pro Tools Plugin Installation | &Next > | check [x] &Install the RTAS plugin version of Wizard Checks | focus: edit .
Pro Tools Plugin Installation | &Next > | check [x] &Install the RTAS plugin version of Wizard Checks | focus: edit C:\windows
Could not create the folder '\'.
Please specify a valid name.
Destination Folder | &Next > | focus: edit 
Could not create the folder 'Brindle\'.
Please specify a valid name.
Destination Folder | &Next > | focus: edit Brindle
Destination Folder | &Next > | focus: edit C:\Wizard Test\Checks
Please enter your name first.
Personalization | &Next > | focus: edit 
Personalization | &Next > | focus: edit    
EOF

# The keyboard: Enter presses the focused button, else Next, also from the
# licence text; Tab walks the VST page in its order; Alt and a label's letter
# focuses its box, and a check box's letter ticks it.
product "Wizard Keys" 1.00 '[Pages]' VstPluginFolder=1 '[Shortcuts]' 'StartMenu=$ProgramFolder\Readme.txt'
checks "Wizard Keys" <<'EOF'
key|Welcome to Wizard Keys Setup|RETURN
key|License Agreement|TAB
key|License Agreement|TAB
show|License Agreement
key|License Agreement|RETURN
show|VST Plugin Installation
key|VST Plugin Installation|TAB
show|VST Plugin Installation
key|VST Plugin Installation|TAB
show|VST Plugin Installation
key|VST Plugin Installation|TAB
show|VST Plugin Installation
key|VST Plugin Installation|f|alt
pass|VST Plugin Installation|C:\windows
key|Destination Folder|RETURN
key|Create Shortcuts|s|alt
show|Create Shortcuts
quit|Create Shortcuts
--
License Agreement | &Yes | focus: memo License of Wizard Keys
VST Plugin Installation | &Next > | check [x] &Install the VST 2 plugin version of Wizard Keys | focus: edit C:\VstPlugins
VST Plugin Installation | &Next > | check [x] &Install the VST 2 plugin version of Wizard Keys | focus: button &Browse...
VST Plugin Installation | &Next > | check [x] &Install the VST 2 plugin version of Wizard Keys | focus: check [x] &Install the VST 2 plugin version of Wizard Keys
VST Plugin Installation | &Next > | check [x] &Install the VST 2 plugin version of Wizard Keys | focus: button < &Back
VST Plugin Installation | &Next > | check [x] &Install the VST 2 plugin version of Wizard Keys | focus: edit C:\windows
Create Shortcuts | &Install | check [ ] Create a shortcut in the &Start Menu | text Click Install to start copying files. | focus: check [ ] Create a shortcut in the &Start Menu
EOF

# At least one bundle item must stay checked.
bundle "Wizard Items"
checks "Wizard Items" <<'EOF'
next|Welcome to Wizard Items Setup|&Next >
next|License Agreement|&Yes
click|Choose the plug-ins|Wizard Echo 1.10
click|Choose the plug-ins|Wizard Reverb 1.20
click|Choose the plug-ins|Wizard Delay 2.00
refuse|Choose the plug-ins|-
click|Choose the plug-ins|Wizard Reverb 1.20
pass|Choose the plug-ins|-
quit|VST Plugin Installation
--
Choose the plug-ins | &Next > | check [ ] Wizard Echo 1.10 | check [x] Wizard Reverb 1.20 | check [x] Wizard Delay 2.00 | focus: check [ ] Wizard Echo 1.10
Choose the plug-ins | &Next > | check [ ] Wizard Echo 1.10 | check [ ] Wizard Reverb 1.20 | check [x] Wizard Delay 2.00 | focus: check [ ] Wizard Reverb 1.20
Choose the plug-ins | &Next > | check [ ] Wizard Echo 1.10 | check [ ] Wizard Reverb 1.20 | check [ ] Wizard Delay 2.00 | focus: check [ ] Wizard Delay 2.00
You need to install at least one item.
Choose the plug-ins | &Next > | check [ ] Wizard Echo 1.10 | check [ ] Wizard Reverb 1.20 | check [ ] Wizard Delay 2.00 | focus: button &Next >
Choose the plug-ins | &Next > | check [ ] Wizard Echo 1.10 | check [x] Wizard Reverb 1.20 | check [ ] Wizard Delay 2.00 | focus: check [x] Wizard Reverb 1.20
EOF

# An earlier 1.00 in C:\Wizard Test\A\ (set up above). Version 1.50 offers
# its folder and asks before leaving it, in whatever letter case it is typed.
upgrade_lines=('[Shortcuts]' 'StartMenu=$ProgramFolder\Readme.txt')
product "Wizard Upgrade" 1.50 "${upgrade_lines[@]}"
checks "Wizard Upgrade" <<'EOF'
next|Welcome to Wizard Upgrade Setup|&Next >
next|License Agreement|&Yes
show|Destination Folder
pass|Destination Folder|c:\wizard test\a
back|Create Shortcuts
ask|Destination Folder|C:\Wizard Test\B|&No
ask|Destination Folder|-|&Yes
quit|Create Shortcuts
--
Destination Folder | &Next > | focus: edit C:\Wizard Test\A\
Destination Folder | &Next > | focus: edit c:\wizard test\a
It is recommended to install this new version of Wizard Upgrade
into the same folder as your existing copy. This will ensure
that your currently installed version is upgraded properly.

Are you sure you want to install it to a different folder?
Destination Folder | &Next > | focus: edit C:\Wizard Test\B
It is recommended to install this new version of Wizard Upgrade
into the same folder as your existing copy. This will ensure
that your currently installed version is upgraded properly.

Are you sure you want to install it to a different folder?
EOF

# Version 2.00 over it keeps its own default and asks before overwriting.
product "Wizard Upgrade" 2.00 "${upgrade_lines[@]}"
checks "Wizard Upgrade" <<'EOF'
next|Welcome to Wizard Upgrade Setup|&Next >
next|License Agreement|&Yes
show|Destination Folder
ask|Destination Folder|c:\WIZARD test\a\|&No
pass|Destination Folder|C:\Wizard Test\B
quit|Create Shortcuts
--
Destination Folder | &Next > | focus: edit C:\Program Files\Wizard Test\Wizard Upgrade 2
It is recommended to install this new version of Wizard Upgrade
into a new folder to preserve your currently installed copy.

Are you sure you want to overwrite your existing copy?
Destination Folder | &Next > | focus: edit c:\WIZARD test\a\
Destination Folder | &Next > | focus: edit C:\Wizard Test\B
EOF

# A whole installation of a product shaped like the sample, which its
# Uninst.exe removes again. The Vst folder goes to the VST 2 folder, VstX to
# the VST 2 and VST 3 folders.
P=$T/Wizard\ Echo/product
mkdir -p "$P/Main/Docs" "$P/Vst" "$P/VstX" "$P/Digi" "$T/vst" "$T/digi"
printf 'manual' >"$P/Main/Docs/Manual.txt"
plugin_dll "$P/Vst/Wizard Echo (Mono).dll" "$SETUP" variant
plugin_dll "$P/VstX/Wizard Echo.dll" "$SETUP"
pe_stub "$P/Digi/Wizard Echo.dpm" x86 dll  # RTAS plug-ins are 32-bit
# The product, started by Finish, notes its working folder beside its own.
printf '@cd >"%%~dp0..\\started.txt"\r\n' >"$P/Main/Start.bat"
product "Wizard Echo" 1.00 'ShortcutFolder=Wizard Vendor\$ProductName' '[Pages]' VstPluginFolder=1 DigiPluginFolder=1 \
  '[Components]' 'Main=$ProgramFolder' 'Vst=$VstPluginFolder' 'VstX=$VstPluginFolder' 'VstX=$Vst3PluginFolder' \
  'Digi=$DigiPluginFolder' '[Shortcuts]' 'StartMenu=$ProgramFolder\Readme.txt,$ProductName Readme' \
  'Desktop=$ProgramFolder\Readme.txt,$ProductName Readme' \
  '[Complete]' 'Readme=$ProgramFolder\Readme.txt' 'Product=$ProgramFolder\Start.bat'
checks "Wizard Echo" <<'EOF'
next|Welcome to Wizard Echo Setup|&Next >
next|License Agreement|&Yes
pass|VST Plugin Installation|@T@\vst
pass|Pro Tools Plugin Installation|@T@\digi
pass|Destination Folder|@T@\Programs\Wizard Echo
install|Create Shortcuts
show|Installation Completed
finish|Installation Completed
--
VST Plugin Installation | &Next > | check [x] &Install the VST 2 plugin version of Wizard Echo | check [x] Install the VST &3 plugin version of Wizard Echo | focus: edit @T@\vst
Pro Tools Plugin Installation | &Next > | check [x] &Install the RTAS plugin version of Wizard Echo | focus: edit @T@\digi
Destination Folder | &Next > | focus: edit @T@\Programs\Wizard Echo
Installation Completed | &Finish | check [x] Show &Readme.txt | check [x] &Start Wizard Echo | focus: button &Finish
EOF
Dest=$T/Programs/Wizard\ Echo
within 10 "Finish did not start the product" [ -s "$T/Programs/started.txt" ]
[ "$(tr -d '\r' <"$T/Programs/started.txt")" = "$(win "$Dest")" ] \
  || fail "the product's working folder: $(cat "$T/Programs/started.txt")"

prefix_files() { find "$PREFIX/drive_c" -name "$1"; }
vst3=$(prefix_files 'Wizard Echo.vst3')
for f in "$Dest/Readme.txt" "$Dest/Docs/Manual.txt" "$Dest/Uninst.exe" "$T/vst/Wizard Echo (Mono).dll" \
         "$T/vst/Wizard Echo.dll" "$T/digi/Wizard Echo.dpm" "$vst3"; do
  [ -f "$f" ] || fail "not installed: $f"
done
# The Start-menu link in the product's folder there, the desktop's on the desktop.
links=$(prefix_files 'Wizard Echo Readme.lnk' | sed 's#.*/\(Programs\|Desktop\)/#\1/#' | sort)
[ "$links" = "$(printf 'Desktop/%s\nPrograms/Wizard Vendor/Wizard Echo/%s' 'Wizard Echo Readme.lnk' 'Wizard Echo Readme.lnk')" ] \
  || fail "links: $(prefix_files '*.lnk')"
"$WINE_RUN" reg query 'HKLM\Software\Wizard Test\Wizard Echo\1.0' /v Location 2>/dev/null | tr -d '\r' \
  | grep -qF "$(win "$Dest")\\" || fail "no Location of the installation"

"$WINE_RUN" "$Dest/Uninst.exe" >"$T/uninst.out" 2>&1 &
running=$!
"$WINE_RUN" "$DRIVER" wait-and-press --title Confirm --button "&Yes" \
  --then wait-and-press --title Information --button OK --print-text >"$T/uninst.txt" 2>&1 \
  || { cat "$T/uninst.txt" "$T/uninst.out"; fail "Uninst.exe: the driver failed"; }
ended_last 20 || fail "Uninst.exe: exit code $?"
grep -qx "Uninstallation successfully completed." "$T/uninst.txt" || fail "Uninst.exe: $(cat "$T/uninst.txt")"
for f in "$Dest/Readme.txt" "$Dest/Docs" "$T/vst/Wizard Echo (Mono).dll" "$T/vst/Wizard Echo.dll" \
         "$T/digi/Wizard Echo.dpm" "$vst3"; do
  [ ! -e "$f" ] || fail "not removed: $f"
done
[ -z "$(prefix_files 'Wizard Echo Readme.lnk')$(prefix_files 'Wizard Vendor')" ] || fail "links left"
# The batch file deletes Uninst.exe and its folder once the uninstaller ended.
vanishes 20 "$Dest"

# On the Ready page the close box ends Setup without a question; it neither
# opens the readme nor starts the product, which would leave their notes.
mkdir -p "$T/Wizard Ready/product/Main"
for f in Readme Start; do
  printf '@echo %s>"%%~dp0%s.log"\r\n' $f $f >"$T/Wizard Ready/product/Main/$f.bat"
done
product "Wizard Ready" 1.00 '[Complete]' 'Readme=$ProgramFolder\Readme.bat' 'Product=$ProgramFolder\Start.bat'
checks "Wizard Ready" <<'EOF'
next|Welcome to Wizard Ready Setup|&Next >
next|License Agreement|&Yes
pass|Destination Folder|@T@\Programs\Wizard Ready|&Install
show|Installation Completed
close|Installation Completed
--
Destination Folder | &Install | text Click Install to start copying files. | focus: edit @T@\Programs\Wizard Ready
Installation Completed | &Finish | check [x] Show &Readme.txt | check [x] &Start Wizard Ready | focus: button &Finish
EOF
[ -f "$T/Programs/Wizard Ready/Uninst.exe" ] || fail "Wizard Ready: not installed"
sleep 1
[ -z "$(ls "$T/Programs/Wizard Ready"/*.log 2>/dev/null)" ] || fail "Wizard Ready: the close box opened or started something"

# Another product into the same folder: the Destination page asks first; the
# new product gets an uninstaller of its own, and Wizard Ready keeps its
# uninstaller and registration.
product "Wizard Other" 1.00 '[Shortcuts]' 'StartMenu=$ProgramFolder\Readme.txt'
checks "Wizard Other" <<'EOF'
next|Welcome to Wizard Other Setup|&Next >
next|License Agreement|&Yes
ask|Destination Folder|@T@\Programs\Wizard Ready|&No
ask|Destination Folder|-|&Yes
install|Create Shortcuts
finish|Installation Completed
--
This folder already holds Wizard Ready 1.00, another product with its own
uninstaller. It is recommended to install Wizard Other
into a folder of its own.

Are you sure you want to install it into this folder?
Destination Folder | &Next > | focus: edit @T@\Programs\Wizard Ready
This folder already holds Wizard Ready 1.00, another product with its own
uninstaller. It is recommended to install Wizard Other
into a folder of its own.

Are you sure you want to install it into this folder?
EOF
uninstall_string() {
  "$WINE_RUN" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\'"$1" /v UninstallString \
    2>/dev/null | tr -d '\r' | grep UninstallString
}
uninstall_string "Wizard Ready 1.00" | grep -qF 'Wizard Ready\Uninst.exe"' \
  || fail "Wizard Ready's registration: $(uninstall_string "Wizard Ready 1.00")"
uninstall_string "Wizard Other 1.00" | grep -qF 'Wizard Ready\Uninst2.exe"' \
  || fail "Wizard Other's registration: $(uninstall_string "Wizard Other 1.00")"
# A broken installer shows its error, with a full stop unless it ends in a
# bracket, in a box captioned with the program's title at that moment, and
# ends with exit code 0 without showing the wizard: bad setup data while the
# title is still "Setup", a side picture that is nowhere, too large or
# arithmetic-coded once the caption is the product's. The two pictures lie
# beside Setup.exe, as in a downloads folder: a header claiming 43690 x 32769
# pixels, whose bitmap size a 32-bit program would overflow, and the sample
# with its frame marked arithmetic-coded (SOF9).
pictureless() {  # NAME: the product packed without its side picture
  product "$1" 1.00
  rm "$T/$1/product/Setup.jpg"
  "$MKSETUP" build "$T/$1/product" -o "$T/$1/Setup.exe" --stub "$SETUP" --version 1.00 --no-picture \
    >/dev/null 2>&1 || fail "$1: packing failed"
}
pictureless "Wizard Picture"
pictureless "Wizard Large Picture"
cp "$SAMPLE/Setup.jpg" "$T/Wizard Large Picture/"
frame=$(LC_ALL=C grep -obaP '\xff\xc0' "$SAMPLE/Setup.jpg" | head -n 1 | cut -d: -f1)
printf '\200\001\252\252' | dd of="$T/Wizard Large Picture/Setup.jpg" bs=1 seek=$((frame + 5)) conv=notrunc 2>/dev/null
pictureless "Wizard Arithmetic Picture"
cp "$SAMPLE/Setup.jpg" "$T/Wizard Arithmetic Picture/"
printf '\311' | dd of="$T/Wizard Arithmetic Picture/Setup.jpg" bs=1 seek=$((frame + 1)) conv=notrunc 2>/dev/null
mkdir -p "$T/Wizard Stub"
cp "$SETUP" "$T/Wizard Stub/Setup.exe"
product "Wizard Damaged" 1.00
size=$(wc -c <"$T/Wizard Damaged/Setup.exe")
printf 'X' | dd of="$T/Wizard Damaged/Setup.exe" bs=1 seek=$((size - 100)) conv=notrunc 2>/dev/null
broken() {  # NAME TITLE MESSAGE
  start "$1"
  add wait-and-press --title "$2" --button OK --print-text
  drive "$1" $Damaged
  printf '%s\n' "$3" | expect "$1"
}
broken "Wizard Picture" "Wizard Picture Setup" \
  "Cannot open file \"$(win "$T/Wizard Picture/Setup.jpg")\". File not found."
broken "Wizard Large Picture" "Wizard Large Picture Setup" \
  "Setup.jpg: the picture is too large (43690 x 32769 pixels; at most 4096 x 4096)"
broken "Wizard Arithmetic Picture" "Wizard Arithmetic Picture Setup" \
  "Setup.jpg: Sorry, arithmetic coding is not implemented."
broken "Wizard Stub" Setup "Cannot open file \"$(win "$T/Wizard Stub/Setup.dat")\". File not found."
broken "Wizard Damaged" Setup "The installer appears to be corrupted. Please download it again."

"$WINE_RUN" regedit /s "$(win "$T/clean.reg")" >/dev/null 2>&1 || fail "registry clean-up failed"
echo "wizard: all checks passed"
