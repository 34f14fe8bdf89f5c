#!/usr/bin/env bash
# One fault of the X session under the running native program, one row of
# the table that tests/e2e/CMakeLists.txt registers. The private Xvfb has
# been given a 640 x 480 mode, so the program's switch really happens.
# Every row: the program ends within 5 s of the fault, uses less than 1 s
# of CPU after it, with the row's exit status (or signal) and stderr; and
# where the program can still reach the display, the display is back at
# the Xvfb's own size.
#
#   session_fault.sh PROGRAM SCREEN_MODE_TOOL ROW
#
# ROW           the fault                                 expected end
# server_ended  the X server ends                         exit 2, one line
# xkill         xkill on its window (the connection goes) exit 2, one line
# window_destroyed  another client destroys its window    exit 1, restored
# sighup, sigint, sigterm  the signal                     dies of it, restored
# sighup_ignored  SIGHUP when started ignoring it (nohup)  runs on switched,
#                 then SIGTERM                            dies of that, restored
set -euo pipefail
source "$(dirname "$0")/lib.sh"

use_program native "$1"
screen_mode=$2
row=$3

readonly END_WITHIN=5
clock_ticks=$(getconf CLK_TCK)
readonly CPU_LIMIT_TICKS=$clock_ticks  # 1 s

mode() { "$screen_mode" current; }

# utime + stime of the program, in clock ticks; empty once it is gone.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$program_pid/stat" 2>/dev/null || true; }

# run_with SIGNAL_OPTION: the program with its own pid (no wrapper), so that
# its CPU and its end are its own. A job started in the background by a
# script ignores SIGINT, which the program would inherit.
run_with() {
  (cd "$(dirname "$program")" && exec env "$1" "$program") 2>"$work/stderr" &
  program_pid=$!
}

# end_after_fault: waits up to END_WITHIN s for the program to end after a
# fault, keeping its CPU time until it is gone; sets status and cpu_used.
end_after_fault() {
  local start=$1 ticks last=$1 deadline=$((SECONDS + END_WITHIN))
  while running; do
    ticks=$(cpu_ticks)
    [ -n "$ticks" ] && last=$ticks
    if [ "$SECONDS" -ge "$deadline" ]; then
      kill -KILL "$program_pid" 2>/dev/null || true
      wait "$program_pid" 2>/dev/null || true
      program_pid=
      fail "$row: still running $END_WITHIN s after the fault," \
        "$(((last - start) * 100 / clock_ticks)) centiseconds of CPU meanwhile;" \
        "stderr: $(cat "$work/stderr")"
    fi
    sleep 0.05
  done
  status=0
  wait "$program_pid" || status=$?
  program_pid=
  cpu_used=$((last - start))
}

"$screen_mode" add-vga || fail "Xvfb refused a 640 x 480 mode"
original=$(mode)

signal_option=--default-signal=HUP,INT,TERM
[ "$row" = sighup_ignored ] && signal_option=--ignore-signal=HUP
run_with "$signal_option"
wait_window 30
deadline=$((SECONDS + 10))
until [ "$(mode)" = 640x480 ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the display is $(mode), not 640x480, while the program runs"
  sleep 0.05
done
# A few frames on the switched display before the fault.
sleep 0.5
running || fail "the program ended before the fault; stderr: $(cat "$work/stderr")"

# The CPU time and the clock as the fault comes.
fault_starts() {
  before=$(cpu_ticks)
  fault_at=${EPOCHREALTIME/./}
}
fault_starts
case $row in
  server_ended)
    kill -TERM "${WITH_DISPLAY_XVFB_PID:?scripts/with-display --private gives the server}" ;;
  xkill) xkill -id "$window" >/dev/null ;;
  window_destroyed) xdotool windowclose "$window" ;;
  sighup) kill -HUP "$program_pid" ;;
  sigint) kill -INT "$program_pid" ;;
  sigterm) kill -TERM "$program_pid" ;;
  sighup_ignored)
    kill -HUP "$program_pid"
    sleep 1
    running || fail "SIGHUP ended a program started ignoring it; stderr: $(cat "$work/stderr")"
    [ "$(mode)" = 640x480 ] || fail "SIGHUP, ignored, left the display at $(mode)"
    note "SIGHUP ignored: still running, still at 640x480"
    fault_starts
    kill -TERM "$program_pid" ;;
  *) fail "no row named $row" ;;
esac
end_after_fault "$before"
note "$row: ended with status $status $(( (${EPOCHREALTIME/./} - fault_at) / 1000 )) ms" \
  "after the fault, with $((cpu_used * 100 / clock_ticks)) centiseconds of CPU"

[ "$cpu_used" -lt "$CPU_LIMIT_TICKS" ] \
  || fail "$row: $((cpu_used * 100 / clock_ticks)) centiseconds of CPU after the fault, more than 1 s"

lost_line="win32 layer: lost the connection to X display $DISPLAY (the X server ended or closed it); exit code 2"
case $row in
  server_ended | xkill) expected_status=2 expected_stderr=$lost_line ;;
  window_destroyed) expected_status=1 expected_stderr= ;;
  sighup) expected_status=$((128 + 1)) expected_stderr= ;;
  sigint) expected_status=$((128 + 2)) expected_stderr= ;;
  sigterm | sighup_ignored) expected_status=$((128 + 15)) expected_stderr= ;;
esac
[ "$status" -eq "$expected_status" ] \
  || fail "$row: status $status, expected $expected_status; stderr: $(cat "$work/stderr")"
said=$(cat "$work/stderr")
[ "$said" = "$expected_stderr" ] \
  || fail "$row: stderr said \"$said\", expected \"$expected_stderr\""

case $row in
  server_ended | xkill) ;;  # nothing can reach the display for the program
  *)
    after=$(mode)
    [ "$after" = "$original" ] || fail "$row: the display is $after after the end, not $original"
    note "display back at $original"
    ;;
esac
