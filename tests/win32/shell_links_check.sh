#!/bin/sh
# Reads the links that shell_utils_tests left in TEST_DIR/links with an
# independent reader (lnkinfo): target, working folder and icon.
# Usage: shell_links_check.sh TEST_DIR
. "$(dirname "$0")/../lib.sh"
D=$1/links
dir=$(win "$D")

# check LINK FIELD VALUE: the field as lnkinfo prints it.
check() {
  got=$(lnkinfo "$D/$1" | sed -n "s/^[[[:space:]]*$2[[:space:]]*: //p" | head -n 1)
  [ "$got" = "$3" ] || { lnkinfo "$D/$1" >&2; fail "$1: $2 is '$got', wanted '$3'"; }
}
check Tool.lnk 'Local path' "$dir\\Target\\Tool.exe"
check Tool.lnk 'Working directory' "$dir\\Target\\"
check Tool.lnk 'Icon location' "$dir\\Target\\Tool.exe"
check Notes.lnk 'Local path' "$dir\\Target\\Notes.pitest"
check Notes.lnk 'Working directory' "$dir\\Target\\"
check Notes.lnk 'Icon location' 'C:\Plugins\Icons.dll'
check Again.lnk 'Local path' "$dir\\Target\\Tool.exe"
lnkinfo "$D/Notes.lnk" | grep -q 'Icon index[[:space:]]*: -152' || { lnkinfo "$D/Notes.lnk"; fail "icon index"; }
echo "shell links: all checks passed"
