# The Debian packages that the Linux program's libraries come from; sourced
# by the release checks, which define fail and note (check_lib.sh, or the
# end-to-end tests' lib.sh).

# package_of PATH: the Debian package that holds a library, whichever of
# its merged-/usr names dpkg knows it by.
package_of() {
  local real candidate
  real=$(readlink -f "$1")
  for candidate in "$1" "$real" "${real#/usr}" "/usr$real"; do
    dpkg -S "$candidate" 2>/dev/null | sed -n '1s/[:,].*//p' | grep . && return 0
  done
  fail "no Debian package holds $1"
}

# expect_system_libraries PROGRAM WHERE PACKAGE...: PROGRAM was built with
# no run path, and each library it names comes from one of the packages,
# which WHERE (README.txt, the package's Depends) names.
expect_system_libraries() {
  local program=$1 where=$2
  shift 2
  local dynamic
  dynamic=$(readelf -d "$program")
  ! grep -Eq '\((RPATH|RUNPATH)\)' <<<"$dynamic" || fail "$program has a run path: $(grep -E 'R(UN)?PATH' <<<"$dynamic")"
  local library path package
  for library in $(sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' <<<"$dynamic"); do
    path=$(ldd "$program" | awk -v l="$library" '$1 == l { print $3 }')
    [ -n "$path" ] && [ "$path" != "not" ] || fail "$library is not found on this system"
    package=$(package_of "$path")
    case " $* " in
      *" $package "*) note "$library from $package" ;;
      *) fail "$library comes from $package, which $where does not name" ;;
    esac
  done
}
