#!/bin/sh
# The folders of setup/ are layers, each using only the ones below it:
#   common < data < config < desktop < run < ui < app
# Fails, naming file, line and include, for every "#include" of a folder
# above the including one, and for a folder or include that is no layer.
# Usage: check_layers.sh [SETUP_DIR]
set -u
setup=${1:-$(dirname "$0")/../setup}
layers="common data config desktop run ui app"

cd "$setup" || exit 1
find . -mindepth 1 -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.rc' \) | sed 's|^\./||' | sort |
  xargs awk -v layers="$layers" '
    BEGIN { n = split(layers, order, " "); for (i = 1; i <= n; i++) rank[order[i]] = i }
    FNR == 1 {
      folder = FILENAME; sub(/\/.*/, "", folder)
      if (!(folder in rank) && !(folder in told)) {
        print "setup/" folder ": a folder that is no layer (" layers ")"; told[folder] = 1; bad = 1
      }
    }
    /^[ \t]*#[ \t]*include[ \t]*"[^"]*\// {
      include = $0; sub(/^[^"]*"/, "", include); sub(/".*/, "", include)
      used = include; sub(/\/.*/, "", used)
      where = "setup/" FILENAME ":" FNR ": includes " include
      if (!(used in rank)) { print where ", from no layer"; bad = 1 }
      else if ((folder in rank) && rank[used] > rank[folder]) {
        print where ", from " used ", a layer above " folder; bad = 1
      }
    }
    END {
      if (bad) { print "setup/: includes against the layers (" layers ", each using only those before it)"; exit 1 }
      print "setup/: every include stays in its layer or below"
    }' || exit 1
