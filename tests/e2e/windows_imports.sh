#!/usr/bin/env bash
# flagdemo.exe runs on a bare Windows: a 32-bit GUI program whose imports
# are all DLLs that come with Windows, the C and C++ runtimes linked in.
#
#   windows_imports.sh PROGRAM
set -euo pipefail

program=$1
if [ ! -f "$program" ]; then
  [ -n "${FLAGDEMO_E2E_REQUIRE_WINDOWS:-}" ] && { echo "FAIL: $program was not built" >&2; exit 1; }
  echo "SKIP: $program was not built (cmake --preset windows && cmake --build --preset windows)"
  exit 77
fi

headers=$(i686-w64-mingw32-objdump -p "$program")
grep -q '^Magic[[:space:]]*010b' <<<"$headers" || { echo "FAIL: not a PE32 (32-bit) image" >&2; exit 1; }
grep -q '^Subsystem[[:space:]]*00000002' <<<"$headers" || { echo "FAIL: not a Windows GUI program" >&2; exit 1; }

status=0
while read -r dll; do
  case "${dll,,}" in
    kernel32.dll | user32.dll | gdi32.dll | opengl32.dll | glu32.dll | msvcrt.dll) echo "-- imports $dll" ;;
    *) echo "FAIL: imports $dll, which a bare Windows does not have" >&2; status=1 ;;
  esac
done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")
exit "$status"
