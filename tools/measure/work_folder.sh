# Sourced by the measurement scripts: a temporary work folder, made the
# current one, and a virtual X server, both gone when the script ends.
#
#   work_folder          makes the folder ($work) and enters it
#   start_xvfb           starts Xvfb (1280 x 1024) and sets $xvfb_pid and
#                        $xvfb_display (":N"); false when it did not start

work=
xvfb_pid=
xvfb_display=
cleanup_work_folder() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  if [ -n "$work" ]; then rm -rf "$work"; fi
}
trap cleanup_work_folder EXIT

work_folder() {
  work=$(mktemp -d)
  cd "$work"
}

start_xvfb() {
  command -v Xvfb > /dev/null || return 1
  local number
  exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2> /dev/null & echo "pid $!")
  read -r _ xvfb_pid <&3
  read -r number <&3 || number=
  [ -n "$number" ] || return 1
  xvfb_display=":$number"
}
