#!/usr/bin/env bash
# What a build is called (cmake/ReleaseVersion.cmake), in a scratch history:
# the release name only for a clean checkout of its tag, a snapshot name for
# everything else, and the names in the order dpkg sorts them, so that an
# upgrade never goes from a release to the snapshot before it.
#
#   release_version_check.sh
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
module=$here/../../cmake/ReleaseVersion.cmake
source "$here/check_lib.sh"
check_work versions

tree=$work/tree
mkdir "$tree"
git_() {
  git -C "$tree" -c user.name=flagdemo -c user.email=flagdemo@example.invalid -c tag.gpgSign=false \
    -c commit.gpgSign=false "$@"
}
# commit WHEN: a commit of a changed file, made at WHEN (UTC).
commit() {
  echo "$1" >>"$tree/file"
  git_ add file
  GIT_COMMITTER_DATE="$1 +0000" GIT_AUTHOR_DATE="$1 +0000" git_ commit --quiet -m "at $1"
}
# name VERSION: the package version the tree builds as VERSION.
name() {
  (unset SOURCE_DATE_EPOCH; cmake -DSOURCE_DIR="$tree" -DVERSION="$1" -P "$module" 2>&1) | sed -n 's/^package //p'
}
# expect VERSION NAME WHY
expect() {
  local got
  got=$(name "$1")
  [ "$got" = "$2" ] || fail "$3: named $got, expected $2"
  note "$3: $got"
}

git_ init --quiet
commit "2027-01-01 10:00:00"
first=$(git_ rev-parse --short HEAD)
expect 1.0.0 "1.0.0~git20270101.100000.$first" "no release tag yet"
echo change >>"$tree/file"
expect 1.0.0 "1.0.0~git20270101.100000.$first.dirty" "an edited file"
git_ checkout --quiet -- file
touch "$tree/new-file"
expect 1.0.0 "1.0.0~git20270101.100000.$first.dirty" "a new file"
rm "$tree/new-file"

commit "2027-01-01 18:30:05"
second=$(git_ rev-parse --short HEAD)
before=$(name 1.0.0)
git_ tag -a -m "flagdemo 1.0.0" v1.0.0
expect 1.0.0 1.0.0 "the release tag v1.0.0"
expect 1.0.1 "1.0.1~git20270101.183005.$second" "a tag of another version"
echo change >>"$tree/file"
expect 1.0.0 "1.0.0+git20270101.183005.$second.dirty" "the release tag with an edited file"
git_ checkout --quiet -- file

commit "2027-01-02 09:15:00"
third=$(git_ rev-parse --short HEAD)
expect 1.0.0 "1.0.0+git20270102.091500.$third" "past the release tag"
after=$(name 1.0.0)
expect 1.1.0 "1.1.0~git20270102.091500.$third" "past the tag, the version raised"
next=$(name 1.1.0)
git_ tag v1.1.0
expect 1.1.0 1.1.0 "a lightweight release tag"

# A tree copied without its history, here into another checkout, whose
# commits are not its own.
mkdir "$tree/copy"
cp "$tree/file" "$tree/copy/"
got=$( (unset SOURCE_DATE_EPOCH; cmake -DSOURCE_DIR="$tree/copy" -DVERSION=1.1.0 -P "$module" 2>&1) | sed -n 's/^package //p')
[ "$got" = "1.1.0~nogit" ] || fail "a tree without its history, inside another checkout: named $got, expected 1.1.0~nogit"
note "a tree without its history, inside another checkout: $got"

# Each below the next, as Debian versions with the revision the package adds.
order=("1.0.0~git20270101.100000.$first" "$before" "$before.dirty" 1.0.0 "$after" "$next" 1.1.0)
for i in $(seq 0 $((${#order[@]} - 2))); do
  lower=${order[$i]}-1~debian12 higher=${order[$((i + 1))]}-1~debian12
  dpkg --compare-versions "$lower" lt "$higher" || fail "dpkg sorts $lower after $higher"
done
note "dpkg sorts them: ${order[*]}"
