# The version names of the packages; sourced, never run.

# cpack_setting NAME: what the build tree $tree gave CPack as NAME.
cpack_setting() {
  local value
  value=$(sed -n "s/^set($1 \"\\(.*\\)\")\$/\\1/p" "$tree/CPackConfig.cmake")
  [ -n "$value" ] || fail "$tree/CPackConfig.cmake sets no $1"
  printf '%s\n' "$value"
}

# expect_package_version NAME VERSION: NAME is VERSION itself (a release) or
# a snapshot of it: VERSION~git<date>.<time>.<commit> before the release
# tag (the first 10 digits of its hash), + in place of ~ after it, .dirty
# for uncommitted changes.
expect_package_version() {
  local escaped=${2//./\\.}
  [[ $1 =~ ^$escaped([~+]git[0-9]{8}\.[0-9]{6}\.[0-9a-f]{10}(\.dirty)?)?$ || $1 == "$2~nogit" ]] \
    || fail "the version $1 is neither the release $2 nor a snapshot $2~git<date>.<time>.<commit>[.dirty]"
}
