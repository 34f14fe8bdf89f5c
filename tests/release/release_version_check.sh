#!/usr/bin/env bash
# What a build is called (cmake/ReleaseVersion.cmake), in a scratch history
# and in shallow clones of it: the release name only for a clean checkout of
# its tag, a snapshot name for everything else, the same name for a commit
# from every clone, and the names in the order dpkg sorts them, so that an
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
# name VERSION [TREE]: the package version TREE (default the scratch
# history) builds as VERSION.
name() {
  (unset SOURCE_DATE_EPOCH; cmake -DSOURCE_DIR="${2:-$tree}" -DVERSION="$1" -P "$module" 2>&1) | sed -n 's/^package //p'
}
# hash: the first 10 digits of HEAD's hash, as every name carries it.
hash() { git_ rev-parse HEAD | cut -c 1-10; }
# expect VERSION NAME WHY
expect() {
  local got
  got=$(name "$1")
  [ "$got" = "$2" ] || fail "$3: named $got, expected $2"
  note "$3: $got"
}

git_ init --quiet
commit "2027-01-01 10:00:00"
first=$(hash)
expect 1.0.0 "1.0.0~git20270101.100000.$first" "no release tag yet"
# git's own abbreviation grows with the repository and follows core.abbrev;
# the name's does neither.
git_ config core.abbrev 16
expect 1.0.0 "1.0.0~git20270101.100000.$first" "core.abbrev set to 16"
git_ config --unset core.abbrev
echo change >>"$tree/file"
expect 1.0.0 "1.0.0~git20270101.100000.$first.dirty" "an edited file"
git_ checkout --quiet -- file
touch "$tree/new-file"
expect 1.0.0 "1.0.0~git20270101.100000.$first.dirty" "a new file"
rm "$tree/new-file"

commit "2027-01-01 18:30:05"
second=$(hash)
before=$(name 1.0.0)
git_ tag -a -m "flagdemo 1.0.0" v1.0.0
expect 1.0.0 1.0.0 "the release tag v1.0.0"
expect 1.0.1 "1.0.1~git20270101.183005.$second" "a tag of another version"
echo change >>"$tree/file"
expect 1.0.0 "1.0.0+git20270101.183005.$second.dirty" "the release tag with an edited file"
git_ checkout --quiet -- file

commit "2027-01-02 09:15:00"
third=$(hash)
expect 1.0.0 "1.0.0+git20270102.091500.$third" "past the release tag"
after=$(name 1.0.0)
expect 1.1.0 "1.1.0~git20270102.091500.$third" "past the tag, the version raised"
next=$(name 1.1.0)
git_ tag v1.1.0
expect 1.1.0 1.1.0 "a lightweight release tag"

# Clones through file://: one of depth 1, which holds neither the tags nor
# the history behind its commit, names a commit past the release tag as the
# full history does, fetching the tag; and before any tag of its version it
# is a snapshot before that release, with nothing to fetch.
commit "2027-01-03 08:00:00"
fourth=$(hash)
expect 1.1.0 "1.1.0+git20270103.080000.$fourth" "past the tag v1.1.0"
shallow=$work/shallow
git clone --quiet --depth 1 "file://$tree" "$shallow"
got=$(name 1.2.0 "$shallow")
[ "$got" = "1.2.0~git20270103.080000.$fourth" ] || fail "a clone of depth 1, no tag v1.2.0 anywhere: named $got"
[ "$(git -C "$shallow" rev-parse --is-shallow-repository)" = true ] || fail "a clone of depth 1 was deepened for a tag that origin has not"
note "a clone of depth 1, no tag v1.2.0 anywhere: $got, still shallow"
got=$(name 1.1.0 "$shallow")
[ "$got" = "1.1.0+git20270103.080000.$fourth" ] || fail "a clone of depth 1, past the tag v1.1.0: named $got"
note "a clone of depth 1, past the tag v1.1.0: $got, as the full clone"
# One that cannot reach origin stops, and says why.
cut_off=$work/cut-off
git clone --quiet --depth 1 "file://$tree" "$cut_off"
git -C "$cut_off" remote set-url origin "file://$work/gone"
if said=$( (unset SOURCE_DATE_EPOCH; cmake -DSOURCE_DIR="$cut_off" -DVERSION=1.1.0 -P "$module" 2>&1) ); then
  fail "a clone of depth 1 without its origin was named: $(sed -n 's/^package //p' <<<"$said")"
fi
said=$(tr -s ' \n' '  ' <<<"$said")
for words in "is a shallow clone" "whether the release tag v1.1.0 comes before its commit" "asking origin for the tag failed" \
  "git fetch --unshallow --tags origin"; do
  [[ $said == *"$words"* ]] || fail "a clone of depth 1 without its origin stops without saying \"$words\": $said"
done
note "a clone of depth 1 without its origin stops: $(grep -o 'is a shallow clone.*comes before its commit' <<<"$said")"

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
