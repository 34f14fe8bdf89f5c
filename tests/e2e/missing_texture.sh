#!/usr/bin/env bash
# Started in a folder without Data/quall.bmp, the program ends with exit
# code 1 and never shows a window; the native one says why on stderr.
#
#   missing_texture.sh native|windows PROGRAM
set -euo pipefail
source "$(dirname "$0")/lib.sh"

use_program "$1" "$2"
mkdir "$work/empty"
start_program "$work/empty"

deadline=$((SECONDS + 30))
while running; do
  [ -z "$(windows_with_title)" ] || fail "a window appeared although the texture is missing"
  fail_on_error_box
  [ "$SECONDS" -lt "$deadline" ] || fail "still running after 30 s without its texture"
  sleep 0.02
done
wait_exit 0
[ "$exit_code" -eq 1 ] || { cat "$work/stderr" >&2; fail "exit code $exit_code, expected 1"; }
note "exit code 1, no window"

if [ "$kind" = native ]; then
  lines=$(grep -c 'Data/quall\.bmp' "$work/stderr" || true)
  [ "$lines" -eq 1 ] || { cat "$work/stderr" >&2; fail "stderr should name Data/quall.bmp on one line"; }
  note "stderr: $(grep 'Data/quall\.bmp' "$work/stderr")"
fi
