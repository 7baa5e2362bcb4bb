#!/usr/bin/env bash
# Installs a build into a temporary DESTDIR, under the usual prefix and two
# unusual ones (one with a blank), and checks what a user's system would
# get: exactly the expected files, programs that answer --version with the
# project's version, menu entries that desktop-file-validate accepts, that
# start the installed launcher and that speak German, French and Spanish,
# AppStream metainfo that appstreamcli accepts, manual pages that groff formats
# without a warning, and a launcher that sets up the tutor folder and
# starts the program there.
#
#   check_install.sh BUILD_DIR VERSION
set -uo pipefail

build=$1
version=$2
# shellcheck source=tests/install/checks.sh
. "$(dirname "$0")/checks.sh" install desktop-file-validate appstreamcli groff man

keep_install_manifest "$build"

# What an installation holds, below the prefix, one path a line.
expected="$(dirname "$0")/installed_files.txt"

check_prefix() {
  local prefix=$1
  local destdir="$work/destdir${prefix//\//_}"
  local root="$destdir$prefix"
  if ! DESTDIR="$destdir" cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
    fail "cmake --install --prefix $prefix failed:"
    cat "$work/install.log"
    return
  fi

  # Everything expected, and nothing else (no stand-in, tests or libraries).
  local unexpected
  unexpected=$(diff <(sort "$expected") <(cd "$destdir" && find . -type f -o -type l |
    sed "s|^\\.$prefix/||" | sort))
  [ -z "$unexpected" ] || fail "prefix $prefix: installed files differ from the list (< missing, > extra):
$unexpected"

  for program in adjust huepad adjpar keymarch-open; do
    [ -x "$root/bin/$program" ] || fail "$prefix/bin/$program is not executable"
    local said
    said=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/bin/$program" --version 2>&1)
    [ "$said" = "$program (Keymarch adjustment tools) $version" ] ||
      fail "$program --version said '$said'"
  done

  for entry in "$root"/share/applications/*.desktop; do
    local complaints
    complaints=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate rejects $entry"
    [ -z "$complaints" ] || fail "desktop-file-validate on $(basename "$entry"): $complaints"
    # The entry starts the launcher of this installation, by its full path,
    # quoted where the path has a blank.
    local exec launcher=$prefix/bin/keymarch-open
    [[ $launcher == *" "* ]] && launcher="\"$launcher\""
    exec=$(sed -n 's/^Exec=//p' "$entry")
    case "$exec" in
      "$launcher adjust" | "$launcher huepad") ;;
      *) fail "$(basename "$entry"): Exec=$exec does not start $launcher" ;;
    esac
    grep -qx "Icon=keymarch" "$entry" || fail "$(basename "$entry") names no icon keymarch"
    # Each text a menu shows, in German, French and Spanish too.
    local key lang
    for key in Name GenericName Comment Keywords; do
      for lang in de fr es; do
        grep -q "^$key\[$lang\]=." "$entry" || fail "$(basename "$entry") has no ${key}[$lang]"
      done
    done
  done

  # What software centres show: the metainfo and the entries pass AppStream's
  # validator without an error or a warning, and the component's
  # launchables are exactly the menu entries.
  local verdict
  verdict=$(appstreamcli validate-tree --no-net --pedantic "$root" 2>&1) ||
    fail "appstreamcli validate-tree fails on $prefix: $verdict"
  grep -E '^(E|W):' <<<"$verdict" && fail "appstreamcli validate-tree warns on $prefix: $verdict"
  local launchables entries
  launchables=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' \
    "$root"/share/metainfo/*.metainfo.xml | sort)
  entries=$(find "$root/share/applications" -name '*.desktop' -printf '%f\n' | sort)
  if [ -z "$launchables" ] || [ "$launchables" != "$entries" ]; then
    fail "the metainfo's launchables ($launchables) are not the menu entries ($entries)"
  fi

  for page in "$root"/share/man/man1/*.1.gz; do
    local name warnings
    name=$(basename "$page" .1.gz)
    warnings=$(zcat "$page" | groff -man -ww -z 2>&1)
    [ -z "$warnings" ] || fail "groff warns about $name.1: $warnings"
    # man finds the page's NAME line and formats it without complaint.
    local shown
    shown=$(MANWIDTH=80 man -l "$page" 2>"$work/man.err")
    [ -s "$work/man.err" ] && fail "man -l $name.1: $(cat "$work/man.err")"
    grep -Eq "^ *$name +- " <<<"$shown" || fail "man -l $name.1 shows no NAME line for $name"
  done
}

check_prefix /usr
check_prefix /opt/keymarch
check_prefix "/opt/key march"

# The launcher, installed under /usr: where the tutor folder is and what it
# gets there. Each run is headless and ends at the program's first wait
# for a key (status 0).
# The default settings come from the user's ~/.config and from
# $system_config, never from the machine's /etc/xdg.
bin="$work/destdir_usr/usr/bin"
system_config="$work/no-system-config"
run_launcher() {  # HOME FOLDER-OR-EMPTY PROGRAM ARGS...
  local home=$1 folder=$2
  shift 2
  env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" \
    XDG_CONFIG_DIRS="$system_config" XDG_STATE_HOME="$home/state" \
    ${folder:+KEYMARCH_DIR="$folder"} KEYMARCH_VIDEO=headless "$bin/keymarch-open" "$@" \
    >"$work/launch.out" 2>"$work/launch.err"
}
adjpar_as() {  # HOME ARGS...: the installed adjpar with the same environment
  local home=$1
  shift
  env -u XDG_CONFIG_HOME HOME="$home" XDG_CONFIG_DIRS="$system_config" "$bin/adjpar" "$@"
}

# No folder yet: the default one is made, with default settings and links.
home="$work/home1"
mkdir -p "$home"
run_launcher "$home" "" adjust
status=$?
tutor="$home/.local/share/keymarch"
[ $status -eq 0 ] || fail "launcher in a new home: status $status: $(cat "$work/launch.err")"
adjpar_as "$home" new "$work/default.par" >/dev/null
cmp -s "$tutor/adjust.par" "$work/default.par" || fail "the launcher's adjust.par is not the default file"
for name in adjust huepad; do
  [ "$(readlink "$tutor/$name.exe")" = "$bin/$name" ] || fail "$name.exe does not lead to $bin/$name"
done
grep -q "made $tutor/adjust.par" "$work/launch.err" || fail "the launcher did not say it made adjust.par"

# A classroom's defaults: a new folder gets the system's (from the first
# folder of XDG_CONFIG_DIRS that has them), a user's own over them, and a
# damaged file of the user's is passed over with a warning.
system_config="$work/xdg-first:$work/xdg-second"
system="$work/xdg-first/keymarch/adjust.par"
adjpar_as "$work/teacher" new --system >/dev/null || fail "adjpar new --system failed"
adjpar_as "$work/teacher" preset colour-safe --system >/dev/null || fail "adjpar preset --system failed"
[ "$(stat -c %a "$work/xdg-first/keymarch")" = 755 ] || fail "the system's keymarch folder is not mode 755"
for case in system user damaged; do
  home="$work/home-$case"
  tutor="$home/.local/share/keymarch"
  user="$home/.config/keymarch/adjust.par"
  expected=$system
  mkdir -p "$home"
  case $case in
    user)
      adjpar_as "$home" new --user >/dev/null || fail "adjpar new --user failed"
      adjpar_as "$home" set --user 'Display clock=No' >/dev/null || fail "adjpar set --user failed"
      expected=$user
      ;;
    damaged)
      mkdir -p "$(dirname "$user")"
      printf 'YYYY' >"$user"
      ;;
  esac
  run_launcher "$home" "" adjust
  status=$?
  [ $status -eq 0 ] || fail "$case defaults: launcher status $status: $(cat "$work/launch.err")"
  cmp -s "$tutor/adjust.par" "$expected" || fail "$case defaults: the new adjust.par is not $expected"
  grep -qxF "keymarch-open: made $tutor/adjust.par with the default settings of $expected" \
    "$work/launch.err" || fail "$case defaults: the launcher said: $(cat "$work/launch.err")"
  if [ $case = damaged ]; then
    grep -qxF "adjpar: ignoring the default settings in '$user': short: it yields 4 of the record's 54 bytes" \
      "$work/launch.err" || fail "no warning about the damaged defaults: $(cat "$work/launch.err")"
  fi
done
cmp -s "$system" "$work/default.par" && fail "the system's defaults are the built-in ones"
system_config="$work/no-system-config"

# A tutor folder of the user's own: its settings and files stay as they are;
# only a name that leads nowhere is linked, and the arguments given are
# passed on.
folder="$work/tutor"
mkdir -p "$folder"
printf 'keep me' >"$folder/adjust.exe"
ln -s "$work/uninstalled/huepad" "$folder/huepad.exe"
printf 'NNNNNNNNNNNNNN' >"$folder/adjust.par"
cp "$folder/adjust.par" "$work/settings.before"
echo 'shot:start.png' >"$work/keys"
KEYMARCH_KEYS="$work/keys" run_launcher "$work/home2" "$folder" huepad S anna 01 02 03 04
status=$?
[ $status -eq 0 ] || fail "launcher on KEYMARCH_DIR: status $status: $(cat "$work/launch.err")"
cmp -s "$folder/adjust.par" "$work/settings.before" || fail "the launcher changed an existing adjust.par"
[ "$(cat "$folder/adjust.exe")" = "keep me" ] || fail "the launcher replaced the folder's adjust.exe"
[ "$(readlink "$folder/huepad.exe")" = "$bin/huepad" ] || fail "huepad.exe, a dead link, was not linked again"
[ -s "$folder/start.png" ] || fail "the program did not run in KEYMARCH_DIR"
[ -e "$work/home2/.local/share/keymarch" ] && fail "the default folder was made although KEYMARCH_DIR was set"

# A KEYMARCH_DIR that names no folder is an error, and nothing is made.
run_launcher "$work/home3" "$work/no such folder" adjust
status=$?
[ $status -eq 1 ] || fail "launcher with a missing KEYMARCH_DIR: status $status, not 1"
[ -e "$work/no such folder" ] && fail "the launcher made the missing KEYMARCH_DIR"
grep -q "KEYMARCH_DIR" "$work/launch.err" || fail "the launcher's message does not name KEYMARCH_DIR"

# A relative KEYMARCH_DIR is the folder of that name below the current one,
# even when it is named "-" (which cd alone takes for the previous folder)
# or when CDPATH holds a folder of the same name.
mkdir -p "$work/here/-" "$work/here/tutor" "$work/cdpath/tutor"
for name in - tutor; do
  (cd "$work/here" && CDPATH="$work/cdpath" OLDPWD="$work/cdpath" run_launcher "$work/home4" "$name" adjust)
  status=$?
  [ $status -eq 0 ] || fail "launcher on KEYMARCH_DIR=$name: status $status: $(cat "$work/launch.err")"
  [ -f "$work/here/$name/adjust.par" ] || fail "KEYMARCH_DIR=$name: no adjust.par in ./$name"
done
leftovers=$(find "$work/here" "$work/cdpath" -maxdepth 1 ! -type d; find "$work/cdpath" -mindepth 2)
[ -z "$leftovers" ] || fail "a relative KEYMARCH_DIR put files elsewhere: $leftovers"

# Neither KEYMARCH_DIR nor HOME: a folder problem (status 1) in one line.
env -i PATH="$PATH" KEYMARCH_VIDEO=headless "$bin/keymarch-open" adjust >"$work/launch.out" 2>"$work/launch.err"
status=$?
[ $status -eq 1 ] || fail "launcher without HOME: status $status, not 1"
[ "$(cat "$work/launch.err")" = "keymarch-open: neither KEYMARCH_DIR nor HOME is set" ] ||
  fail "launcher without HOME said: $(cat "$work/launch.err")"

# The launcher tells the program where it runs, and shows its own errors in
# the program's dialog: a copy of it beside the real adjpar and a stand-in
# adjust that writes down how it was started.
stubs="$work/stubs"
mkdir -p "$stubs"
cp "$bin/keymarch-open" "$bin/adjpar" "$stubs/"
cat >"$stubs/adjust" <<'STUB'
#!/bin/sh
echo "KEYMARCH_DESKTOP=${KEYMARCH_DESKTOP-unset} $*" >>"$STUB_LOG"
STUB
chmod +x "$stubs/adjust"
launch_stub() {  # EXPECTED-STATUS EXPECTED-LOG KEYMARCH_DIR-OR-EMPTY ARGS...
  local expected_status=$1 expected_log=$2 folder=$3
  shift 3
  : >"$work/stub.log"
  env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME HOME="$work/home5" STUB_LOG="$work/stub.log" \
    ${folder:+KEYMARCH_DIR="$folder"} "$stubs/keymarch-open" adjust "$@" >/dev/null 2>"$work/launch.err"
  local status=$?
  [ $status -eq "$expected_status" ] || fail "launcher (stub, KEYMARCH_DIR=$folder $*): status $status"
  [ "$(cat "$work/stub.log")" = "$expected_log" ] ||
    fail "launcher (stub, KEYMARCH_DIR=$folder $*) started: $(cat "$work/stub.log"), not: $expected_log"
}
launch_stub 0 "KEYMARCH_DESKTOP=1 M anna" "" M anna
launch_stub 0 "KEYMARCH_DESKTOP=tutor S anna 01" "$folder" S anna 01
launch_stub 1 "KEYMARCH_DESKTOP=tutor --error-dialog keymarch-open: KEYMARCH_DIR names no folder: $work/none" \
  "$work/none"
[ "$(cat "$work/launch.err")" = "keymarch-open: KEYMARCH_DIR names no folder: $work/none" ] ||
  fail "launcher with a missing KEYMARCH_DIR said: $(cat "$work/launch.err")"

finish "installation checked"
