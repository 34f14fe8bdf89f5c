#!/usr/bin/env bash
# Inside a Wine virtual desktop the switch to 640 x 480 really happens: the
# desktop's own X window takes the mode's size while the program runs and
# its 1024 x 768 again once the program has restored the mode. Explorer's
# exit code is not the program's, so only the sizes are checked here.
#
#   desktop_mode.sh PROGRAM KEY
set -euo pipefail
source "$(dirname "$0")/lib.sh"

use_program windows "$1"
key=$2
readonly DESKTOP="flagdemo - Wine desktop"

start_program "$(dirname "$program")" explorer /desktop=flagdemo,1024x768

desktop_size() {
  local g
  g=$(geometry "$desktop" 2>/dev/null) || return 1
  set -- $g
  echo "$3x$4"
}

deadline=$((SECONDS + 30))
desktop=
while [ -z "$desktop" ]; do
  running || fail "explorer ended before its desktop appeared"
  [ "$SECONDS" -lt "$deadline" ] || fail "no window \"$DESKTOP\" within 30 s"
  sleep 0.05
  desktop=$(xdotool search --name "^$DESKTOP\$" 2>/dev/null | head -n 1 || true)
done
wait_window 30
size=
while [ "$size" != 640x480 ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the desktop is $size, not 640x480, while the program runs"
  sleep 0.05
  size=$(desktop_size)
done
note "desktop is 640x480 while the program runs"

press "$key"
# The desktop closes about a second after its last program; the restored
# size has to be seen before that.
deadline=$((SECONDS + 10))
restored=
while size=$(desktop_size); do
  [ "$size" = 1024x768 ] && { restored=1; break; }
  [ "$SECONDS" -lt "$deadline" ] || break
  sleep 0.02
done
[ -n "$restored" ] || fail "after $key the desktop was ${size:-gone}, never 1024x768 again"
note "$key: desktop back at 1024x768"
wait_exit 10
