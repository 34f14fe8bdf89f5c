#!/usr/bin/env bash
# One fault under the running native program, one row of the table that
# tests/e2e/CMakeLists.txt registers. The private Xvfb has been given a
# 640 x 480 mode, so the program's switch really happens. Every row: the
# program ends within 5 s of the fault, uses less than 1 s of CPU after it,
# with the row's exit status (or signal) and stderr; and wherever the X
# server outlives the program, the display is back at the Xvfb's own size.
#
#   session_fault.sh PROGRAM SCREEN_MODE_TOOL ROW
#
# ROW               the fault                               expected end
# server_ended      the X server ends                       exit 2, one line with
#                                                           the way back
# xkill             xkill on its window (the connection     exit 2, one line,
#                   goes, the host's own lives on)          restored
# window_destroyed  another client destroys its window      exit 1, restored
# sighup, sigint, sigquit, sigterm  the signal              dies of it, restored
# sigsegv, sigabrt  a crash signal                          dies of it, restored
# sighup_ignored    SIGHUP when started ignoring it (nohup) runs on switched,
#                   then SIGTERM                            dies of that, restored
# two_signals       SIGINT and SIGTERM at once              dies of SIGINT, restored
# restore_blocks    SIGTERM while the X server is stopped   dies of it within the
#                                                           grace bound; restored
#                                                           once the server goes on
# focus_lost        the focus goes to the root window       runs on switched; then
#                                                           SIGTERM, restored
# first_ends_first  a second instance starts full screen;   each dies of SIGTERM,
#                   SIGTERM to the first, then the second   the desktop's mode left
# last_ends_first   the same, the second ended first        the same
# Before any window, with no switch to undo:
# texture_fifo, texture_device, texture_socket  Data/quall.bmp is one
#                                               exit 1, the loader's reason
# stderr_closed     2>&- and no Data/quall.bmp              exit 1, no hang
# no_display        DISPLAY names no server, or is unset    exit 0, the line names
#                                                           DISPLAY, and the box's
set -euo pipefail
source "$(dirname "$0")/lib.sh"

use_program native "$1"
screen_mode=$2
row=$3

readonly END_WITHIN=5
clock_ticks=$(getconf CLK_TCK)
readonly CPU_LIMIT_TICKS=$clock_ticks  # 1 s
# A crash row dumps no core into the build.
ulimit -c 0

mode() { "$screen_mode" current; }

# utime + stime of the program, in clock ticks; empty once it is gone.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$program_pid/stat" 2>/dev/null || true; }

# run_in DIR [ENV...]: the program with its own pid (no wrapper), so that
# its CPU and its end are its own. A job started in the background by a
# script ignores SIGINT, which the program would inherit; each signal row
# gets the default back.
run_in() {
  local dir=$1
  shift
  (cd "$dir" && exec env --default-signal=HUP,INT,QUIT,TERM "$@" "$program") 2>"$work/stderr" &
  program_pid=$!
}

# end_after_fault START_TICKS: waits up to END_WITHIN s for the program to
# end after a fault, keeping its CPU time until it is gone; sets status and
# cpu_used.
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

# expect_end STATUS STDERR: the program's end as the row wants it.
expect_end() {
  [ "$status" -eq "$1" ] || fail "$row: status $status, expected $1; stderr: $(cat "$work/stderr")"
  said=$(cat "$work/stderr")
  [ "$said" = "$2" ] || fail "$row: stderr said \"$said\", expected \"$2\""
}

# expect_display SIZE: the X server shows SIZE, now or within a second
# (another client's restore may still be on its way).
expect_display() {
  local deadline=$((SECONDS + 2)) now
  until now=$(mode) && [ "$now" = "$1" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$row: the display is $now, not $1"
    sleep 0.05
  done
  note "display at $1"
}

"$screen_mode" add-vga || fail "Xvfb refused a 640 x 480 mode"
original=$(mode)

# ---- Before any window: the program must end, and say why ------------------

startup_row() {
  mkdir -p "$work/run/Data"
  local display_env=() expected_status=1
  case $row in
    texture_fifo) mkfifo "$work/run/Data/quall.bmp" ;;
    texture_device) ln -s /dev/zero "$work/run/Data/quall.bmp" ;;
    texture_socket)
      /usr/bin/python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' \
        "$work/run/Data/quall.bmp"
      [ -S "$work/run/Data/quall.bmp" ] || fail "could not make a socket" ;;
    stderr_closed) ;;  # no Data/quall.bmp at all
    no_display)
      expected_status=0
      local free=$(( ${DISPLAY#:} + 1000 ))
      [ ! -e "/tmp/.X11-unix/X$free" ] || fail "display :$free exists"
      display_env=(DISPLAY=":$free") ;;
  esac
  if [ "$row" = stderr_closed ]; then
    # The program's stderr closed, as `2>&-` leaves it.
    (cd "$work/run" && exec env --default-signal=HUP,INT,QUIT,TERM "$program" 2>&-) &
    program_pid=$!
  else
    run_in "$work/run" "${display_env[@]}"
  fi
  end_after_fault "$(cpu_ticks)"
  [ "$status" -eq "$expected_status" ] \
    || fail "$row: status $status, expected $expected_status; stderr: $(cat "$work/stderr")"
  case $row in
    texture_*)
      expect_end 1 "flagdemo: Data/quall.bmp: not a regular file" ;;
    no_display)
      # SDL's own drivers may say more (libwayland looks for its socket).
      grep -qxF "win32 layer: no display: no X display could be opened at DISPLAY=:$free" \
        "$work/stderr" || fail "$row: no line names DISPLAY=:$free; stderr: $(cat "$work/stderr")"
      grep -qxF "Error: Window Creation Error." "$work/stderr" \
        || fail "$row: the program's message is missing; stderr: $(cat "$work/stderr")"
      # Without DISPLAY at all.
      status=0
      (cd "$work/run" && exec timeout -k 1 "$END_WITHIN" env -u DISPLAY "$program") \
        2>"$work/stderr" || status=$?
      [ "$status" -eq 0 ] || fail "$row: status $status without DISPLAY, expected 0"
      grep -qxF "win32 layer: no display: no X display could be opened (DISPLAY is not set)" \
        "$work/stderr" || fail "$row: unset DISPLAY is not named; stderr: $(cat "$work/stderr")"
      ;;
  esac
  note "$row: status $status; stderr: $(cat "$work/stderr" 2>/dev/null)"
  expect_display "$original"
  exit 0
}
case $row in texture_* | stderr_closed | no_display) startup_row ;; esac

# ---- Once the display is switched ------------------------------------------

# wait_switched: the program's window is up and the display at 640 x 480.
wait_switched() {
  wait_window 30
  local deadline=$((SECONDS + 10))
  until [ "$(mode)" = 640x480 ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the display is $(mode), not 640x480, while the program runs"
    sleep 0.05
  done
  # A few frames on the switched display before the fault.
  sleep 0.5
  running || fail "the program ended before the fault; stderr: $(cat "$work/stderr")"
}

if [ "$row" = sighup_ignored ]; then
  (cd "$(dirname "$program")" && exec env --ignore-signal=HUP "$program") 2>"$work/stderr" &
  program_pid=$!
else
  run_in "$(dirname "$program")"
fi
wait_switched

# Two instances: the second starts while the first holds the display at
# 640 x 480, which is then all SDL sees of the desktop for it.
if [ "$row" = first_ends_first ] || [ "$row" = last_ends_first ]; then
  first_pid=$program_pid
  mv "$work/stderr" "$work/stderr.first"
  run_in "$(dirname "$program")"
  second_pid=$program_pid
  deadline=$((SECONDS + 30))
  until [ "$(windows_with_title | wc -l)" -ge 2 ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "no second window within 30 s"
    kill -0 "$second_pid" 2>/dev/null || fail "the second instance ended: $(cat "$work/stderr")"
    sleep 0.05
  done
  sleep 0.5
  if [ "$row" = first_ends_first ]; then order="$first_pid $second_pid"; else order="$second_pid $first_pid"; fi
  for program_pid in $order; do
    kill -TERM "$program_pid"
    end_after_fault "$(cpu_ticks)"
    [ "$status" -eq 143 ] || fail "$row: an instance ended with $status, not by SIGTERM"
  done
  note "$row: both instances died of SIGTERM"
  expect_display "$original"
  exit 0
fi

# The CPU time and the clock as the fault comes.
fault_starts() {
  before=$(cpu_ticks)
  fault_at=${EPOCHREALTIME/./}
}

# runs_on_switched WHAT: a second after WHAT, which must not end the program
# nor undo its switch, it still runs at 640 x 480; the fault starts anew.
runs_on_switched() {
  sleep 1
  running || fail "$row: $1 ended the program; stderr: $(cat "$work/stderr")"
  [ "$(mode)" = 640x480 ] || fail "$row: $1 left the display at $(mode)"
  note "$1: still running, still at 640x480"
  fault_starts
}
fault_starts
case $row in
  server_ended)
    kill -TERM "${WITH_DISPLAY_XVFB_PID:?scripts/with-display --private gives the server}" ;;
  xkill) xkill -id "$window" >/dev/null ;;
  window_destroyed) xdotool windowclose "$window" ;;
  sighup) kill -HUP "$program_pid" ;;
  sigint) kill -INT "$program_pid" ;;
  sigquit) kill -QUIT "$program_pid" ;;
  sigterm) kill -TERM "$program_pid" ;;
  sigsegv) kill -SEGV "$program_pid" ;;
  sigabrt) kill -ABRT "$program_pid" ;;
  two_signals)
    # As close together as a shell sends them: the second arrives while
    # the first's restore is under way, or before it has begun.
    kill -INT "$program_pid"
    kill -TERM "$program_pid" ;;
  restore_blocks)
    # Nothing the program asks of the server is answered: its restore
    # through SDL waits for ever, and only the grace timer ends it. The
    # server goes on however the row ends, or nothing could end it.
    trap 'kill -CONT "$WITH_DISPLAY_XVFB_PID" 2>/dev/null || true; cleanup' EXIT
    kill -STOP "$WITH_DISPLAY_XVFB_PID"
    kill -TERM "$program_pid" ;;
  focus_lost)
    "$screen_mode" focus-root
    runs_on_switched "the focus on the root window"
    kill -TERM "$program_pid" ;;
  sighup_ignored)
    kill -HUP "$program_pid"
    runs_on_switched "SIGHUP, ignored"
    kill -TERM "$program_pid" ;;
  *) fail "no row named $row" ;;
esac
end_after_fault "$before"
note "$row: ended with status $status $(( (${EPOCHREALTIME/./} - fault_at) / 1000 )) ms" \
  "after the fault, with $((cpu_used * 100 / clock_ticks)) centiseconds of CPU"
[ "$row" = restore_blocks ] && kill -CONT "$WITH_DISPLAY_XVFB_PID"

[ "$cpu_used" -lt "$CPU_LIMIT_TICKS" ] \
  || fail "$row: $((cpu_used * 100 / clock_ticks)) centiseconds of CPU after the fault, more than 1 s"

lost_line="win32 layer: lost the connection to X display $DISPLAY (the X server ended or closed it)"
case $row in
  server_ended)
    expect_end 2 "$lost_line; if the display stays switched, \`xrandr --auto\` puts its own mode back; exit code 2" ;;
  xkill) expect_end 2 "$lost_line; exit code 2" ;;
  window_destroyed) expect_end 1 "" ;;
  sighup) expect_end $((128 + 1)) "" ;;
  sigint | two_signals) expect_end $((128 + 2)) "" ;;
  sigquit) expect_end $((128 + 3)) "" ;;
  sigabrt) expect_end $((128 + 6)) "" ;;
  sigsegv) expect_end $((128 + 11)) "" ;;
  sigterm | sighup_ignored | restore_blocks | focus_lost) expect_end $((128 + 15)) "" ;;
esac

# Only with the server gone is there no display to look at.
[ "$row" = server_ended ] || expect_display "$original"
