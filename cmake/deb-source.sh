# The opening of the scripts that build a Windows library from Debian's
# source package into BUILD_DIR/deps (never into the repository). Sourced
# with the script's arguments, [i686|x86_64] [BUILD_DIR] (default: i686
# <repo>/build), once the script has set
#   name     its name in messages, its log and its build folder: "zlib"
#   package  the source package: "zlib"
#   result   the result's folder below deps, without the word size: "zlib-win"
#   library  the file below the result's lib/ that the build copies last,
#            whose presence means that the whole build finished: "libz.a"
# Ends the script when that file is there. Otherwise sets repo, arch, deps,
# prefix (the result's folder), log, build (an empty build folder) and src
# (the freshly unpacked source), and defines fail and the two steps of a
# library built without its own build system, compile_archive and install_library.

repo=$(cd "$(dirname "$0")/.." && pwd)
arch=${1:-i686}
case "$arch" in
i686) bits=32 ;;
x86_64) bits=64 ;;
*) echo "build-$name: unknown arch $arch" >&2; exit 2 ;;
esac
mkdir -p "${2:-$repo/build}/deps"
deps=$(cd "${2:-$repo/build}/deps" && pwd)   # absolute: we cd below
prefix=$deps/$result$bits

[ -f "$prefix/lib/$library" ] && exit 0

log=$deps/$name-build-$arch.log
: >"$log"
fail() {
  echo "build-$name: $1 failed; end of $log:" >&2
  tail -n 30 "$log" >&2
  exit 1
}

# A leftover tree may be half unpacked, and apt-get would skip unpacking it.
build=$deps/$name-build-$arch
mkdir -p "$deps/src"
cd "$deps/src"
rm -rf "$build" "$prefix"
# Warnings (unsigned .dsc, unsandboxed download as root) are harmless; they go
# to the log. Already downloaded files are checked and reused. A mirror may
# lack the newest upload's source (security updates): the other versions in
# apt's lists follow, newest first.
fetched=
for version in "" $(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -rVu); do
  rm -rf "$package"-*/
  apt-get source -q "$package${version:+=$version}" >>"$log" 2>&1 && { fetched=1; break; }
done
[ -n "$fetched" ] || fail "apt-get source"
set -- "$package"-*/
src=$deps/src/${1%/}
mkdir -p "$build"

# compile_archive CFLAGS FILE...: compiles the C files (paths below src) with
# the cross compiler and archives them as build/library.
compile_archive() {
  flags=$1; shift
  for file in "$@"; do
    echo "$arch-w64-mingw32-gcc-posix $flags -c $file" >> "$log"
    # shellcheck disable=SC2086 # flags is a list of options
    "$arch-w64-mingw32-gcc-posix" $flags -I"$src" -c "$src/$file" -o "$build/$(echo "$file" | tr / -).o" \
      >> "$log" 2>&1 || fail "compiling $file"
  done
  "$arch-w64-mingw32-ar" rcs "$build/$library" "$build"/*.o >> "$log" 2>&1 || fail "archiving"
}
# install_library HEADER...: the headers (paths below src) and build/library
# into the prefix, the library last.
install_library() {
  mkdir -p "$prefix/include" "$prefix/lib"
  for header in "$@"; do cp "$src/$header" "$prefix/include/"; done
  cp "$build/$library" "$prefix/lib/$library.tmp"
  mv "$prefix/lib/$library.tmp" "$prefix/lib/$library"
  echo "build-$name: built ${src##*/} into $prefix"
}
