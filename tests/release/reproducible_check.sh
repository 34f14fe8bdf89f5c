#!/usr/bin/env bash
# One commit, built twice into packages by scripts/make-dist, in two clones
# at different depths, at different times, in different time zones, with
# different umasks and numbers of jobs, must give the same four
# packages, byte for byte: the .deb, the Linux tarball, the Windows zip and
# the web zip, and with them the programs inside.
#
#   reproducible_check.sh [COMMIT]     (default HEAD; uncommitted changes
#                                       are not part of any commit, and so
#                                       not of this check)
#
# On a difference it names the packages and the files inside them that
# differ (diffoscope's report too, where it is installed). A few minutes:
# make release-check runs it.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
source "$here/check_lib.sh"
check_work reproducible

commit=$(git -C "$repo" rev-parse --verify "${1:-HEAD}^{commit}")
# Two folders whose paths differ in name and in length.
first=$work/one
second=$work/the-second/checkout
for clone in "$first" "$second"; do
  mkdir -p "$(dirname "$clone")"
  git clone --quiet --no-checkout "$repo" "$clone"
  git -C "$clone" checkout --quiet --detach "$commit"
done

# build CLONE LOG ENV...: make-dist in CLONE, with ENV added.
build() {
  local clone=$1 log=$2
  shift 2
  (cd "$clone" && env "$@" scripts/make-dist) >"$log" 2>&1 || { tail -n 40 "$log" >&2; fail "make-dist failed in $clone"; }
}
build "$first" "$work/first.log" TZ=UTC
# Whole seconds apart at least, so that no time of building can hide; and
# what else differs between two machines that build it: the time zone (zip
# files keep local times), the umask (archives keep modes), the language,
# the number of jobs (the order files are written in).
sleep 1
(umask 0002 && build "$second" "$work/second.log" TZ=Pacific/Kiritimati LANG=de_DE.UTF-8 LC_ALL=C.UTF-8 \
  CMAKE_BUILD_PARALLEL_LEVEL=3)

names() { (cd "$1/dist" && find . -type f | sed 's|^\./||' | LC_ALL=C sort); }
[ "$(names "$first")" = "$(names "$second")" ] \
  || fail "the builds wrote different packages: $(diff <(names "$first") <(names "$second") || true)"
[ "$(names "$first" | wc -l)" -eq 4 ] || fail "make-dist wrote $(names "$first" | wc -l) packages, expected 4: $(names "$first")"

# unpack PACKAGE DIR: every file in it, the .deb's control part as well.
unpack() {
  mkdir -p "$2"
  case $1 in
    *.deb) dpkg-deb -R "$1" "$2" ;;
    *) (cd "$2" && cmake -E tar xf "$1") ;;
  esac
}

different=0
while read -r name; do
  if cmp -s "$first/dist/$name" "$second/dist/$name"; then
    note "$name: the same $(stat -c %s "$first/dist/$name") bytes"
    continue
  fi
  different=$((different + 1))
  echo "DIFFERENT: $name" >&2
  unpack "$first/dist/$name" "$work/unpacked/1/$name"
  unpack "$second/dist/$name" "$work/unpacked/2/$name"
  diff -rq "$work/unpacked/1/$name" "$work/unpacked/2/$name" >&2 || true
  if command -v diffoscope >/dev/null; then
    diffoscope --text - "$first/dist/$name" "$second/dist/$name" 2>&1 | head -n 200 >&2 || true
  fi
done < <(names "$first")
[ "$different" -eq 0 ] || fail "$different of 4 packages differ between the two builds of $commit"
note "$(git -C "$repo" log -1 --format='%h (%cd)' --date=iso-strict "$commit"): the four packages are byte-identical, built in two folders at two times, time zones and umasks"
