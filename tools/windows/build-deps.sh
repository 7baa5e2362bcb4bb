#!/bin/sh
# Cross-builds the libraries the Windows programs link and Debian has no
# Windows packages for (SDL2, libpng, LittleCMS), from Debian 12's source
# packages, as static libraries for x86_64-w64-mingw32. zlib comes from the
# Debian package libz-mingw-w64-dev.
#
# The sources come only from the Debian archive, through a private apt
# source list under the cache (the system's lists stay untouched), at the
# pinned versions below. Each library is installed into a folder of its own
# keyed by its version, so only the first build pays (all three took 1.5 min
# on a quiet 2-core machine, most of it SDL2); a version change builds anew.
#
# Usage: tools/windows/build-deps.sh [--print-prefixes]
#   Without arguments: builds what is missing and prints the prefixes, one a
#   line. --print-prefixes: only prints them (the build has to have run).
# Environment: KEYMARCH_WINDOWS_CACHE (default
#   ${XDG_CACHE_HOME:-$HOME/.cache}/keymarch-windows), JOBS (default nproc).
# Exit status: 0 built (or cached), 1 a fetch or build failed.
set -eu

# The main pool's versions: the security pool's sources cannot be fetched.
SDL2_VERSION=2.26.5+dfsg-1
LCMS2_VERSION=2.14-2+deb12u1
LIBPNG_VERSION=1.6.39-2+deb12u5

HOST=x86_64-w64-mingw32
CACHE=${KEYMARCH_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/keymarch-windows}
JOBS=${JOBS:-$(nproc)}
SYSROOT=/usr/$HOST

prefix_of() {  # NAME VERSION -> install folder
  echo "$CACHE/$1-$(echo "$2" | tr ':' '_')"
}

print_prefixes() {
  prefix_of sdl2 "$SDL2_VERSION"
  prefix_of libpng "$LIBPNG_VERSION"
  prefix_of lcms2 "$LCMS2_VERSION"
}

if [ "${1:-}" = --print-prefixes ]; then
  print_prefixes
  exit 0
fi

mkdir -p "$CACHE/apt/lists/partial" "$CACHE/apt/parts" "$CACHE/apt/cache/archives/partial" "$CACHE/src"
APT_OPTS="-o Dir::Etc::SourceList=$CACHE/apt/sources.list -o Dir::Etc::SourceParts=$CACHE/apt/parts
  -o Dir::State::Lists=$CACHE/apt/lists -o Dir::Cache=$CACHE/apt/cache -o APT::Sandbox::User=root"
cat >"$CACHE/apt/sources.list" <<LIST
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
LIST
APT_UPDATED=no

# fetch SOURCE VERSION: unpacks the Debian source package into a fresh
# folder and prints its path.
fetch() {
  if [ $APT_UPDATED = no ]; then
    # shellcheck disable=SC2086
    apt-get $APT_OPTS -q update >&2
    APT_UPDATED=yes
  fi
  work="$CACHE/src/$1-$(echo "$2" | tr ':' '_')"
  rm -rf "$work"
  mkdir -p "$work"
  # shellcheck disable=SC2086
  (cd "$work" && apt-get $APT_OPTS -q source "$1=$2" >&2)
  find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

cross_env() {
  export CC="$HOST-gcc-posix" CXX="$HOST-g++-posix" AR="$HOST-ar" RANLIB="$HOST-ranlib" \
    RC="$HOST-windres" WINDRES="$HOST-windres" STRIP="$HOST-strip"
  export CPPFLAGS="-I$SYSROOT/include" LDFLAGS="-L$SYSROOT/lib" CFLAGS="-O2"
  export PKG_CONFIG_LIBDIR="$SYSROOT/lib/pkgconfig" PKG_CONFIG_PATH=
}

# build NAME SOURCE VERSION CONFIGURE-ARGUMENTS...: an autotools build into
# the library's own prefix, marked done only when it installed whole.
build() {
  name=$1 source=$2 version=$3
  shift 3
  prefix=$(prefix_of "$name" "$version")
  [ -f "$prefix/.done" ] && return 0
  echo "build-deps: building $name $version into $prefix" >&2
  dir=$(fetch "$source" "$version")
  rm -rf "$prefix"
  (
    cd "$dir"
    cross_env
    ./configure --host=$HOST --prefix="$prefix" --disable-shared --enable-static "$@" >&2
    make -j "$JOBS" >&2
    make install >&2
  )
  touch "$prefix/.done"
  rm -rf "$CACHE/src/$source-$(echo "$version" | tr ':' '_')"
}

build libpng libpng1.6 "$LIBPNG_VERSION"
build lcms2 lcms2 "$LCMS2_VERSION" --without-jpeg --without-tiff
build sdl2 libsdl2 "$SDL2_VERSION"
print_prefixes
