#!/usr/bin/env bash
# One commit, built into packages by scripts/make-dist in two clones that
# differ in all that may differ between two builders, must give the same
# four packages, byte for byte: the .deb, the Linux tarball, the Windows zip
# and the web zip, and with them the programs inside. cpack run by hand
# under umask 077 on the second clone's build must give the same .deb and
# tarball again.
#
#   reproducible_check.sh [COMMIT]     (default HEAD; uncommitted changes
#                                       are not part of any commit, and so
#                                       not of this check)
#
# The two clones come through file:// from a scratch copy of the history in
# which the release tag sits behind COMMIT, as after a release: one clone
# holds the whole history; the other only COMMIT (depth 1), no tag, and
# git's hashes abbreviated longer, as in a repository with more objects.
# They differ too in their paths, the umask they were cloned and packed
# under, the time zone, the locale and the number of jobs, and the second
# build starts a minute after the first ends.
#
# On a difference it names the packages, the entries of their listings and
# the files inside them that differ (diffoscope's report too, where it is
# installed). About a minute and a half on 15 cores, a minute of it the
# wait: make release-check runs it.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
source "$here/check_lib.sh"
check_work reproducible

commit=$(git -C "$repo" rev-parse --verify "${1:-HEAD}^{commit}")
version=$(git -C "$repo" show "$commit:CMakeLists.txt" | sed -n 's/^project(flagdemo VERSION \([0-9.]*\) .*/\1/p')
[ -n "$version" ] || fail "the CMakeLists.txt of $commit names no project version"
git -C "$repo" rev-parse --verify --quiet "$commit^" >/dev/null || fail "$commit has no parent to put the release tag on"

# The origin: COMMIT's history, COMMIT its default branch, v<version> on
# COMMIT's parent whatever the repository's own tags say. Pushed, so that a
# commit on no branch can be checked too.
origin=$work/origin.git
git init --quiet --bare "$origin"
git -C "$repo" push --quiet "$origin" "$commit:refs/heads/release-check"
git -C "$origin" symbolic-ref HEAD refs/heads/release-check
git -C "$origin" -c user.name=flagdemo -c user.email=flagdemo@example.invalid -c tag.gpgSign=false \
  tag --force --annotate --message "flagdemo $version" "v$version" "$commit^" >/dev/null

# Two folders whose paths differ in name and in length.
first=$work/one
second=$work/the-second/checkout
mkdir -p "$(dirname "$second")"
(umask 022 && git clone --quiet "file://$origin" "$first")
(umask 077 && git clone --quiet --depth 1 "file://$origin" "$second")
git -C "$second" config core.abbrev 12
[ "$(git -C "$second" rev-parse --is-shallow-repository)" = true ] || fail "the clone of depth 1 is not shallow"
! git -C "$second" rev-parse --verify --quiet "refs/tags/v$version" >/dev/null || fail "the clone of depth 1 holds v$version"
[ "$(stat -c %a "$second/scripts")" = 700 ] || fail "the clone under umask 077 has folders of mode $(stat -c %a "$second/scripts")"
note "clones of $(git -C "$repo" rev-parse --short=10 "$commit"): the whole history with v$version behind it; depth 1, no tag, core.abbrev 12, cloned under umask 077"

# A locale of the check's own that is not C, so that it works on a machine
# that has generated no other; made to be seen to take effect, as a
# locale's collation sorts a capital after a small letter.
locales=$work/locales
mkdir "$locales"
localedef -i de_DE -f UTF-8 "$locales/de_DE.UTF-8" 2>"$work/localedef.log" \
  || { cat "$work/localedef.log" >&2; fail "cannot make the locale de_DE.UTF-8 (Debian's package locales)"; }
second_locale=(LOCPATH="$locales" LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 LANGUAGE=de)
[ "$(printf 'B\na\n' | env "${second_locale[@]}" sort | tr -d '\n')" = aB ] \
  || fail "the locale de_DE.UTF-8 does not take effect: sort puts B before a"
note "the second build's locale: de_DE.UTF-8, sorting a before B"

# build CLONE LOG ENV...: make-dist in CLONE, with ENV added.
build() {
  local clone=$1 log=$2
  shift 2
  (cd "$clone" && env "$@" scripts/make-dist) >"$log" 2>&1 || { tail -n 40 "$log" >&2; fail "make-dist failed in $clone"; }
}
# What differs between two machines that build it: the time zone (zip
# files keep local times), the umask (archives keep modes), the locale (the
# order and form of what tools write), the number of jobs (the order files
# are written in), and the time, by more than a minute, so that no time of
# building can hide in a field that counts minutes.
(umask 022 && build "$first" "$work/first.log" TZ=UTC LC_ALL=C.UTF-8 CMAKE_BUILD_PARALLEL_LEVEL=$(($(nproc) + 1)))
first_end=$(date +%s)
sleep 60
second_start=$(date +%s)
(umask 077 && build "$second" "$work/second.log" TZ=Pacific/Kiritimati "${second_locale[@]}" CMAKE_BUILD_PARALLEL_LEVEL=2)
note "the first build in UTC, C.UTF-8, umask 022, $(($(nproc) + 1)) jobs; the second $((second_start - first_end)) s after it ended, in UTC+14, de_DE.UTF-8, umask 077, 2 jobs"
# cpack by hand on the second build, as make-dist is not there to set
# anything: the .deb and the tarball.
(umask 077 && cd "$second" && env TZ=Pacific/Kiritimati "${second_locale[@]}" \
  cpack --config build/demo/CPackConfig.cmake -B "$work/by-hand" >"$work/by-hand.log" 2>&1) \
  || { tail -n 40 "$work/by-hand.log" >&2; fail "cpack by hand failed in $second"; }

names() { (cd "$1" && find . -maxdepth 1 -type f -name 'flagdemo[-_]*' | sed 's|^\./||' | LC_ALL=C sort); }
[ "$(names "$first/dist")" = "$(names "$second/dist")" ] \
  || fail "the builds wrote different packages: $(diff <(names "$first/dist") <(names "$second/dist") || true)"
[ "$(names "$first/dist" | wc -l)" -eq 4 ] || fail "make-dist wrote $(names "$first/dist" | wc -l) packages, expected 4: $(names "$first/dist")"
# A commit past the release tag: the snapshot after it, named by 10 digits
# of its hash.
hash=$(git -C "$repo" rev-parse "$commit" | cut -c 1-10)
while read -r name; do
  [[ $name =~ ^flagdemo[-_]${version//./\\.}\+git[0-9]{8}\.[0-9]{6}\.$hash[-_] ]] \
    || fail "$name is not named as the snapshot after v$version: $version+git<date>.<time>.$hash"
done < <(names "$first/dist")
note "named $(names "$first/dist" | head -n 1)"

# unpack PACKAGE DIR: every file in it, the .deb's control part as well.
unpack() {
  mkdir -p "$2"
  case $1 in
    *.deb) dpkg-deb -R "$1" "$2" ;;
    *) (cd "$2" && cmake -E tar xf "$1") ;;
  esac
}

# listing PACKAGE: its entries with their modes, owners, sizes and times,
# the .deb's own members too.
listing() {
  case $1 in
    *.deb) ar tv "$1" && dpkg-deb -c "$1" ;;
    *) cmake -E tar tvf "$1" ;;
  esac
}

# compare NAME DIR1 DIR2: counts a difference in $different.
different=0
compare() {
  local name=$1 one=$2 two=$3
  if cmp -s "$one/$name" "$two/$name"; then
    note "$name: the same $(stat -c %s "$one/$name") bytes"
    return
  fi
  different=$((different + 1))
  echo "DIFFERENT: $name ($one, $two)" >&2
  rm -rf "$work/unpacked"
  unpack "$one/$name" "$work/unpacked/1/$name"
  unpack "$two/$name" "$work/unpacked/2/$name"
  diff <(listing "$one/$name") <(listing "$two/$name") | head -n 40 >&2 || true
  diff -rq "$work/unpacked/1/$name" "$work/unpacked/2/$name" >&2 || true
  if command -v diffoscope >/dev/null; then
    diffoscope --text - "$one/$name" "$two/$name" 2>&1 | head -n 200 >&2 || true
  fi
}
while read -r name; do
  compare "$name" "$first/dist" "$second/dist" </dev/null
done < <(names "$first/dist")
[ "$(names "$work/by-hand" | wc -l)" -eq 2 ] || fail "cpack by hand wrote $(names "$work/by-hand" | wc -l) packages, expected 2"
while read -r name; do
  [ -f "$first/dist/$name" ] || fail "cpack by hand wrote $name, which make-dist did not"
  compare "$name" "$first/dist" "$work/by-hand" </dev/null
done < <(names "$work/by-hand")
[ "$different" -eq 0 ] || fail "$different packages differ between the builds of $commit"
note "$(git -C "$repo" log -1 --format='%h (%cd)' --date=iso-strict "$commit"): the four packages are byte-identical from a full clone and one of depth 1, built in two folders at two times, time zones, locales, umasks and job counts, and cpack by hand under umask 077 gives the .deb and the tarball again"
