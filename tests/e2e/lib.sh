# Helpers shared by the end-to-end scripts; sourced, never run.
# Expects a display (scripts/with-display --private).

readonly TITLE="Dravenic's GL Code Tutorial ... Kelvo '99... ported by quorbel :P"
# Guards every program run: a crash dialog or a hang fails the test.
readonly RUN_TIMEOUT=${FLAGDEMO_E2E_RUN_TIMEOUT:-45}
readonly SKIP=77

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/flagdemo-e2e.XXXXXX")
program_pid=

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
note() { echo "-- $*"; }

cleanup() {
  if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
  fi
  [ "${kind:-}" = windows ] && "$repo/scripts/wine-env" --stop
  rm -rf "$work"
}
trap cleanup EXIT

# use_program KIND PATH: KIND is native or windows.
use_program() {
  kind=$1
  program=$2
  if [ ! -f "$program" ]; then
    if [ "$kind" = windows ] && [ -z "${FLAGDEMO_E2E_REQUIRE_WINDOWS:-}" ]; then
      echo "SKIP: $program was not built (cmake --preset windows && cmake --build --preset windows)"
      exit "$SKIP"
    fi
    fail "$program was not built"
  fi
  if [ "$kind" = windows ]; then
    # A wineserver left from another display would serve this run badly.
    "$repo/scripts/wine-env" --stop
    "$repo/scripts/wine-env" --init
  fi
}

# SDL asks for a borderless window through _MOTIF_WM_HINTS only when that
# atom already exists, which a window manager sees to; a bare Xvfb has none.
xprop -root -f _MOTIF_WM_HINTS 32c -set _MOTIF_WM_HINTS 0
xprop -root -remove _MOTIF_WM_HINTS

# start_program DIR [WINE_ARGS...]: starts the program with DIR as its
# current directory; its stderr goes to $work/stderr.
start_program() {
  local dir=$1
  shift
  if [ "$kind" = windows ]; then
    (cd "$dir" && exec timeout -k 5 "$RUN_TIMEOUT" "$repo/scripts/wine-env" wine "$@" "$program") \
      2>"$work/stderr" &
  else
    (cd "$dir" && exec timeout -k 5 "$RUN_TIMEOUT" "$program") 2>"$work/stderr" &
  fi
  program_pid=$!
}

running() { kill -0 "$program_pid" 2>/dev/null; }

# wait_exit SECONDS: waits for the program, sets exit_code; fails if it is
# still running after SECONDS.
wait_exit() {
  local deadline=$((SECONDS + $1))
  while running; do
    [ "$SECONDS" -lt "$deadline" ] || fail "still running $1 s after it was asked to end"
    sleep 0.05
  done
  exit_code=0
  wait "$program_pid" || exit_code=$?
  program_pid=
}

# Visible top-level windows that carry the program's title, one id a line.
windows_with_title() {
  local id
  for id in $(xdotool search --onlyvisible --name 'Dravenic' 2>/dev/null); do
    [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$TITLE" ] && echo "$id"
  done
  return 0
}

# The program reports start-up failures in a box captioned "Error" and then
# waits for a click that never comes; better to say so at once.
fail_on_error_box() {
  [ -z "$(xdotool search --onlyvisible --name '^Error$' 2>/dev/null)" ] \
    || fail "the program shows an error box (captioned \"Error\"); stderr: $(cat "$work/stderr")"
}

# wait_window SECONDS: sets window to the program's window once it is mapped.
wait_window() {
  local deadline=$((SECONDS + $1))
  window=
  while [ -z "$window" ]; do
    running || { cat "$work/stderr" >&2; fail "the program ended before its window appeared"; }
    fail_on_error_box
    [ "$SECONDS" -lt "$deadline" ] || fail "no visible window titled \"$TITLE\" within $1 s"
    sleep 0.05
    window=$(windows_with_title | head -n 1)
  done
  note "window $window"
}

# geometry ID: prints "X Y WIDTH HEIGHT BORDER" of a window.
geometry() {
  xwininfo -id "$1" | awk -F: '
    /Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
    /^ *Width/ { w = $2 } /^ *Height/ { h = $2 } /Border width/ { b = $2 }
    END { print x + 0, y + 0, w + 0, h + 0, b + 0 }'
}

check_window_geometry() {
  local g
  g=$(geometry "$window")
  [ "$g" = "0 0 640 480 0" ] || fail "window at x y w h border = $g, expected 0 0 640 480 0"
  # Borderless: the window asks the window manager for no decorations
  # (Motif hints: flags bit 1 says decorations are given, field 3 is 0).
  local hints
  hints=$(xprop -id "$window" _MOTIF_WM_HINTS | sed -n 's/.*= //p')
  [ -n "$hints" ] || fail "the window sets no _MOTIF_WM_HINTS, so a window manager would decorate it"
  local flags decorations
  IFS=', ' read -r flags _ decorations _ <<<"$hints"
  if [ $((flags & 2)) -eq 0 ] || [ $((decorations)) -ne 0 ]; then
    fail "the window asks for decorations (_MOTIF_WM_HINTS = $hints)"
  fi
  note "window at 0,0 640x480, borderless"
}

# check_flag_shot SECONDS: from one second after the start, takes screenshots
# of the window's area until one shows the textured flag on black. The flag
# turns on three axes, so a single shot may catch its outlined back face.
check_flag_shot() {
  local checker=${FLAGDEMO_SHOT_CHECK:?the screenshot checker is not built}
  local deadline=$((SECONDS + $1)) n=0 shot
  sleep 1
  while :; do
    n=$((n + 1))
    shot="$work/shot-$n.ppm"
    import -window root -crop 640x480+0+0 +repage -depth 8 "ppm:$shot" 2>/dev/null \
      || fail "could not take a screenshot"
    if "$checker" "$shot" >"$work/check.log"; then
      note "screenshot $n shows the textured flag: $(cat "$work/check.log")"
      return 0
    fi
    running || fail "the program ended while its picture was being checked"
    if [ "$SECONDS" -ge "$deadline" ]; then
      mkdir -p "$repo/build/e2e-failures"
      cp "$shot" "$repo/build/e2e-failures/$(basename "$0" .sh)-$kind.ppm"
      fail "no screenshot in $n showed a textured flag on black; last: $(cat "$work/check.log")"
    fi
    sleep 0.3
  done
}

# press KEY: holds KEY for a moment. The program looks at Escape only after
# a frame, so a press whose down and up both arrive between two frames is
# not seen, which is what an instant synthetic tap would be.
press() {
  xdotool mousemove 320 240
  xdotool keydown "$1"
  sleep 0.3
  xdotool keyup "$1" 2>/dev/null || true
}
