# What the release checks share; sourced, never run. check_work NAME makes
# $work, a folder of the check's own that goes when the check ends.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
note() { echo "-- $*"; }

check_work() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/flagdemo-$1.XXXXXX")
  trap 'rm -rf "$work"' EXIT
}
