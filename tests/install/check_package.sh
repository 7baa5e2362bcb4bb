#!/usr/bin/env bash
# Builds the Debian package of a build tree with cpack, into a temporary
# folder, and checks it: the files of an installation under /usr, a
# Depends field that names what the programs load at run time, SDL (opened
# with dlopen, so no library scan finds it) included, and a lintian report
# with nothing in it.
#
#   check_package.sh BUILD_DIR
set -uo pipefail

build=$1
# shellcheck source=tests/install/checks.sh
. "$(dirname "$0")/checks.sh" package dpkg-shlibdeps cpack dpkg-deb lintian
keep_install_manifest "$build"

if ! cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack could not build the package"
  exit 1
fi
deb=$(ls "$work"/*.deb)

unexpected=$(diff <(sed 's|^|usr/|' "$(dirname "$0")/installed_files.txt" | sort) \
  <(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | sort))
[ -z "$unexpected" ] || fail "the package's files differ from an installation's (< missing, > extra):
$unexpected"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2-2.0-0 libpng16-16 libstdc++6 liblcms2-2 libc6; do
  tr ',' '\n' <<<"$depends" | awk '{print $1}' | grep -Fqx "$library" ||
    fail "Depends names no $library: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = keymarch-adjust ] || fail "the package is not keymarch-adjust"

# lintian has nothing to say, its pedantic tags included. (Its info tags
# are not counted: a test build lacks Debian's hardening flags, which
# make package adds.)
lintian --pedantic --fail-on error,warning,pedantic "$deb" >"$work/lintian.log" 2>&1
status=$?
report=$(grep -v '^running with root privileges is not recommended' "$work/lintian.log")
if [ $status -ne 0 ] || [ -n "$report" ]; then
  fail "lintian --pedantic (status $status): $report"
fi

finish "package checked: $(basename "$deb")"
