#!/usr/bin/env bash
# The program in a folder that holds Data/quall.bmp: its window, optionally
# its picture, and the key that ends it with exit code 1.
#
#   window_run.sh native|windows PROGRAM KEY [--shot]
set -euo pipefail
source "$(dirname "$0")/lib.sh"

use_program "$1" "$2"
key=$3
shot=${4:-}

start_program "$(dirname "$program")"
wait_window 30
check_window_geometry
[ "$shot" = --shot ] && check_flag_shot 20

# No window manager: keys go to the window under the pointer.
press "$key"
wait_exit 10
[ "$exit_code" -eq 1 ] || { cat "$work/stderr" >&2; fail "exit code $exit_code after $key, expected 1"; }
note "$key ended it with exit code 1"
