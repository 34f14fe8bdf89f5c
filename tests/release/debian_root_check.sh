#!/usr/bin/env bash
# The Debian package as the user of a brand-new Debian 12 gets it, in a new
# copy of a minimal system (scripts/debian-root) with nothing else installed:
# `apt-get install ./flagdemo_*.deb` brings every library the program
# needs; flagdemo, started by an ordinary user from / and from the user's
# home, opens its window, and Escape ends it with exit code 1; and
# `apt-get purge flagdemo` leaves none of its files behind.
#
#   debian_root_check.sh DEB           that package
#   debian_root_check.sh BUILD_TREE    the tree's package, made afresh with CPack
#
# Expects a display (scripts/with-display --private): the program in the
# new system draws on it, over the X server's socket, so nothing that draws
# has to be installed there. Needs root, or sudo without a password, as
# scripts/debian-root does; without either it is skipped. Debian's archive
# must be reachable: apt downloads SDL2 and Mesa into every new system, and
# the first run makes the minimal system with debootstrap.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../e2e/lib.sh"

if [ "$(id -u)" -ne 0 ] && ! sudo -n true 2>/dev/null; then
  echo "SKIP: a new Debian system needs root, or sudo without a password"
  exit "$SKIP"
fi

if [ -d "$1" ]; then
  cpack --config "$1/CPackConfig.cmake" -G DEB -B "$work/packages" >"$work/cpack.log" \
    || { cat "$work/cpack.log"; fail "cpack failed"; }
  deb=$(find "$work/packages" -maxdepth 1 -type f -name 'flagdemo_*.deb')
else
  deb=$(realpath -e "$1")
fi
debian_root=$repo/scripts/debian-root
root=$repo/build/debian-root/check-$$
user=newcomer

trap '"$debian_root" remove "$root" || true; cleanup' EXIT
in_root() { "$debian_root" run "$root" "$@"; }

start=$SECONDS
"$debian_root" new "$root"
note "a new Debian system in $root ($((SECONDS - start)) s)"

cp "$deb" "$root/root/"
package_file=/root/$(basename "$deb")
in_root apt-get -o Acquire::Retries=3 update -qq >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get update failed"; }
# Recommends left out: what Depends names must be enough on its own.
start=$SECONDS
in_root apt-get -o Acquire::Retries=3 install -y -q --no-install-recommends "$package_file" >"$work/install.log" 2>&1 \
  || { cat "$work/install.log"; fail "apt-get install $package_file failed"; }
rm "$root$package_file"
note "apt-get install ./$(basename "$deb"): $(grep -Eo '[0-9]+ newly installed' "$work/install.log") ($((SECONDS - start)) s)"

# What the package put there, for the purge to take away.
in_root dpkg-query -L flagdemo >"$work/files" || fail "flagdemo is not installed"
missing=$(in_root ldd /usr/libexec/flagdemo/flagdemo | grep 'not found' || true)
[ -z "$missing" ] || fail "libraries the new system lacks: $missing"
note "every library the program links is there"

in_root useradd --create-home --shell /bin/sh "$user"
home=/home/$user

# run_from FOLDER: flagdemo started by the user from FOLDER, as typed in a
# terminal: the user's own environment, and the display; the login shell
# takes its PATH from the system's /etc/profile, which names /usr/games.
run_from() {
  local folder=$1
  (exec timeout -k 5 "$RUN_TIMEOUT" "$debian_root" run "$root" runuser -u "$user" -- \
    env -i HOME="$home" USER="$user" LOGNAME="$user" DISPLAY="$DISPLAY" \
    /bin/sh -l -c 'cd "$1" && exec flagdemo' sh "$folder") 2>"$work/stderr" &
  program_pid=$!
  wait_window 30
  check_window_geometry
  press Escape
  wait_exit 10
  [ "$exit_code" -eq 1 ] || { cat "$work/stderr" >&2; fail "exit code $exit_code after Escape from $folder, expected 1"; }
  note "flagdemo from $folder: its window, and Escape ended it with exit code 1"
}
run_from /
run_from "$home"

in_root apt-get purge -y -q flagdemo >"$work/purge.log" 2>&1 || { cat "$work/purge.log"; fail "apt-get purge flagdemo failed"; }
status=$(in_root dpkg-query -W -f '${db:Status-Status}' flagdemo 2>/dev/null || true)
[ -z "$status" ] || [ "$status" = not-installed ] || fail "after the purge dpkg still knows flagdemo as $status"
left=()
while IFS= read -r path; do
  [ -e "$root$path" ] || [ -L "$root$path" ] || continue
  # A folder stays while another package has files in it.
  if [ -d "$root$path" ] && [ ! -L "$root$path" ] && in_root dpkg-query -S "$path" >/dev/null 2>&1; then continue; fi
  left+=("$path")
done <"$work/files"
[ ${#left[@]} -eq 0 ] || fail "the purge left these behind: ${left[*]}"
named=$(cd "$root" && find . -xdev \( -path ./proc -o -path ./sys -o -path ./dev \) -prune -o -iname '*flagdemo*' -print)
[ -z "$named" ] || fail "files named for flagdemo after the purge: $named"
note "apt-get purge flagdemo: none of its $(wc -l <"$work/files") files and folders are left"
