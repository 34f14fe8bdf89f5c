#!/usr/bin/env bash
# A release as its user gets it: a package made afresh with CPack from a
# build tree and unpacked into a new folder, or the tree that
# `cmake --install` lays out; its exact files, and the program started
# from there, its window up and Escape ending it with exit code 1.
#
#   package_check.sh windows|native|web BUILD_TREE PROJECT_VERSION SYSTEM
#   package_check.sh installed BUILD_TREE
#
# Expects a display (scripts/with-display --private) for the programs,
# FLAGDEMO_PE_RESOURCES for the Windows package, and for the web package,
# served on 127.0.0.1 and opened in the web tests' headless browser, the
# python that has Selenium in FLAGDEMO_PYTHON (by default Debian's).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
source "$here/check_lib.sh"
check_work release
source "$here/libraries.sh"
source "$here/versions.sh"
source "$here/readmes.sh"

kind=$1
tree=$2

if [ ! -f "$tree/CPackConfig.cmake" ]; then
  if [ "$kind" = windows ] && [ -z "${FLAGDEMO_E2E_REQUIRE_WINDOWS:-}" ]; then
    echo "SKIP: $tree is not configured (cmake --preset windows && cmake --build --preset windows)"
    exit 77
  fi
  fail "$tree is not configured"
fi

# expect_files DIR LIST...: DIR holds exactly these files and folders.
expect_files() {
  local dir=$1
  shift
  local found expected
  found=$(cd "$dir" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort)
  expected=$(printf '%s\n' "$@" | LC_ALL=C sort)
  [ "$found" = "$expected" ] || fail "$(printf 'the files differ from those expected:\n%s' \
    "$(diff <(echo "$expected") <(echo "$found") || true)")"
  note "holds exactly: $*"
}

# expect_line_ends FILE crlf|lf
expect_line_ends() {
  local lines crlf
  lines=$(wc -l <"$1")
  crlf=$(grep -c $'\r$' "$1" || true)
  case $2 in
    crlf) [ "$lines" -gt 0 ] && [ "$crlf" -eq "$lines" ] || fail "$1: $crlf of $lines lines end in CRLF" ;;
    lf) [ "$crlf" -eq 0 ] || fail "$1: $crlf lines end in CRLF" ;;
  esac
  note "$(basename "$1") has $2 line ends"
}

# The program was built with no run path, and each library it names comes
# from a Debian package that README.txt's install line for the tarball
# names, or from the C and C++ runtimes that every Debian system has.
expect_readme_libraries() {
  local program=$1 readme=$2
  local named
  named=$(sed -n 's/^ *sudo apt install //p' "$readme" | { grep -v '^\./' || true; } | tr -d '\r')
  [ -n "$named" ] || fail "README.txt names no packages to install"
  # shellcheck disable=SC2086  # the names, split on purpose
  expect_system_libraries "$program" README.txt $named libc6 libstdc++6 libgcc-s1
}

# run_escape KIND PROGRAM: the end-to-end run of tests/e2e, from PROGRAM's
# folder.
run_escape() {
  "$here/../e2e/window_run.sh" "$1" "$2" Escape
}

if [ "$kind" = installed ]; then
  # A prefix with a space, and the program started from games/, where there
  # is no Data/: the launcher must quote its paths and change folder itself.
  prefix="$work/a prefix"
  # Installs from one tree can run at once (the tarball and the .deb are
  # packed from this tree beside this test), so others into prefixes of
  # their own run beside this one, and each must end with its own files.
  others=()
  for i in 1 2 3 4 5 6; do
    cmake --install "$tree" --prefix "$work/beside $i" >"$work/beside-$i.log" 2>&1 &
    others+=($!)
  done
  cmake --install "$tree" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install failed"; }
  for i in "${!others[@]}"; do
    wait "${others[$i]}" || { cat "$work/beside-$((i + 1)).log"; fail "cmake --install beside another failed"; }
    grep -qF "beside $((i + 1))/share/flagdemo" <<<"$(zcat "$work/beside $((i + 1))/share/man/man6/flagdemo.6.gz")" \
      || fail "the manual page installed beside another names the other's files"
  done
  icons=(share/icons share/icons/hicolor)
  for size in 16 24 32 48 64 128 256; do
    icons+=("share/icons/hicolor/${size}x$size" "share/icons/hicolor/${size}x$size/apps"
      "share/icons/hicolor/${size}x$size/apps/flagdemo.png")
  done
  metainfo=$(cd "$prefix" && echo share/metainfo/*.metainfo.xml)
  expect_files "$prefix" games games/flagdemo libexec libexec/flagdemo libexec/flagdemo/flagdemo \
    share share/flagdemo share/flagdemo/Data share/flagdemo/Data/quall.bmp \
    share/doc share/doc/flagdemo share/doc/flagdemo/README.txt share/doc/flagdemo/LICENSE \
    share/applications share/applications/flagdemo.desktop share/metainfo "$metainfo" \
    share/man share/man/man6 share/man/man6/flagdemo.6.gz "${icons[@]}"
  # The manual names the files where this prefix has them.
  grep -qF "${prefix//-/\\-}/share/flagdemo" <<<"$(zcat "$prefix/share/man/man6/flagdemo.6.gz")" \
    || fail "the manual page does not name $prefix/share/flagdemo"
  cmp "$prefix/share/flagdemo/Data/quall.bmp" "$tree/bin/Data/quall.bmp" || fail "the installed texture differs from the build's"
  expect_readme_libraries "$prefix/libexec/flagdemo/flagdemo" "$prefix/share/doc/flagdemo/README.txt"
  expect_readme installed "$prefix/share/doc/flagdemo/README.txt" "$prefix"
  run_escape native "$prefix/games/flagdemo"
  exit 0
fi

version=$3
system=$4
case $kind in
  windows) generator=ZIP extension=zip program_name=flagdemo.exe line_ends=crlf ;;
  native) generator=TGZ extension=tar.gz program_name=flagdemo line_ends=lf ;;
  web) generator=ZIP extension=zip program_name= line_ends=lf ;;
  *) fail "unknown kind $kind" ;;
esac

# Packed under the narrowest umask, whose modes must not show in the archive.
(umask 077 && cpack --config "$tree/CPackConfig.cmake" -G "$generator" -B "$work/packages" >"$work/cpack.log") \
  || { cat "$work/cpack.log"; fail "cpack failed"; }
packages=$(cd "$work/packages" && find . -maxdepth 1 -type f | sed 's|^\./||')
[ "$(wc -l <<<"$packages")" -eq 1 ] || fail "cpack wrote more than one package: $packages"
# The version the build tree names its packages with: the project's for a
# release, a snapshot of it otherwise (release_version_check.sh).
package_version=$(cpack_setting CPACK_PACKAGE_VERSION)
expect_package_version "$package_version" "$version"
[ "$packages" = "flagdemo-$package_version-$system.$extension" ] \
  || fail "the package is named $packages, expected flagdemo-$package_version-$system.$extension"
folder=flagdemo-$package_version
note "package $packages"

# Folders 755, the program 755, every other file 644.
modes=$(cmake -E tar tvf "$work/packages/$packages" | awk '{ print $1, $NF }' | sed 's|/$||' | LC_ALL=C sort)
expected_modes=$(cmake -E tar tf "$work/packages/$packages" | sed 's|/$||' | while read -r entry; do
  case $entry in
    "$folder" | "$folder/Data") echo "drwxr-xr-x $entry" ;;
    "$folder/$program_name") echo "-rwxr-xr-x $entry" ;;
    *) echo "-rw-r--r-- $entry" ;;
  esac
done | LC_ALL=C sort)
[ "$modes" = "$expected_modes" ] || fail "$(printf 'the modes differ from those expected:\n%s' \
  "$(diff <(echo "$expected_modes") <(echo "$modes") || true)")"
note "modes: folders 755, the program 755, the rest 644, packed under umask 077"

mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$work/packages/$packages")
unpacked=$work/unpacked/$folder
if [ "$kind" = web ]; then
  expect_files "$work/unpacked" "$folder" "$folder/flagdemo.html" "$folder/flagdemo.js" "$folder/flagdemo.wasm" \
    "$folder/flagdemo.data" "$folder/flagdemo.png" "$folder/README.txt"
else
  expect_files "$work/unpacked" "$folder" "$folder/$program_name" "$folder/Data" "$folder/Data/quall.bmp" "$folder/README.txt"
  cmp "$unpacked/Data/quall.bmp" "$tree/bin/Data/quall.bmp" || fail "the packed texture differs from the build's"
fi
expect_line_ends "$unpacked/README.txt" "$line_ends"
# grep -q reads from a string, never from a pipe: it stops at its first
# match, and under pipefail a writer still writing would fail the check.
grep -qxF "Version $package_version" <<<"$(tr -d '\r' <"$unpacked/README.txt")" \
  || fail "README.txt does not name version $package_version; it begins:"$'\n'"$(head -6 "$unpacked/README.txt")"
case $kind in
  native) expect_readme tarball "$unpacked/README.txt" ;;
  *) expect_readme "$kind" "$unpacked/README.txt" ;;
esac

if [ "$kind" = windows ]; then
  "$here/../e2e/windows_imports.sh" "$unpacked/flagdemo.exe"
  resources=$("${FLAGDEMO_PE_RESOURCES:?the PE resource reader is not built}" "$unpacked/flagdemo.exe") \
    || fail "flagdemo.exe's resources cannot be read"
  expected_flags=0x00000002  # VS_FF_PRERELEASE: no release
  [ "$package_version" != "$version" ] || expected_flags=0x00000000
  for fact in "FixedFileVersion $version.0" "FixedProductVersion $version.0" "FixedFileFlags $expected_flags" \
    "String FileVersion $package_version" "String ProductVersion $package_version" "String ProductName flagdemo"; do
    grep -qxF "$fact" <<<"$resources" || fail "flagdemo.exe's version resource lacks \"$fact\"; it holds:"$'\n'"$resources"
  done
  grep -q '^String FileDescription .' <<<"$resources" || fail "flagdemo.exe has no file description"
  note "version resource: $package_version, $(sed -n 's/^String FileDescription //p' <<<"$resources")"
  # Linked at the commit's time, whenever it was built, with a checksum
  # that Windows' own CheckSumMappedFile agrees with.
  epoch=$(cpack_setting CPACK_FLAGDEMO_SOURCE_DATE_EPOCH)
  grep -qxF "TimeDateStamp $epoch" <<<"$resources" \
    || fail "flagdemo.exe's time stamp is not the commit's ($epoch): $(grep '^TimeDateStamp' <<<"$resources")"
  grep -qxF "CheckSum ok" <<<"$resources" || fail "flagdemo.exe's checksum is wrong: $(grep '^CheckSum' <<<"$resources")"
  # The build's own program too, which the end-to-end tests run, not only
  # the packed one, which CPack's strip stamps again.
  built=$("$FLAGDEMO_PE_RESOURCES" "$tree/bin/flagdemo.exe" | grep '^TimeDateStamp')
  [ "$built" = "TimeDateStamp $epoch" ] || fail "the build's flagdemo.exe is not stamped with the commit's time ($epoch): $built"
  note "time stamp $(date -u -d "@$epoch" '+%F %T') UTC, the commit's; checksum right"
  # Explorer picks the size it needs; each one shows the flag upright, its
  # corners red, green, blue and yellow as in Data/quall.bmp. The 256 px
  # image is a PNG, the smaller ones bitmaps, which every Windows reads.
  for icon in 16:bmp 24:bmp 32:bmp 48:bmp 256:png; do
    size=${icon%:*} form=${icon#*:}
    grep -qxF "Icon ${size}x$size 32 $form ff0000 00ff00 0000ff ffff00" <<<"$resources" \
      || fail "flagdemo.exe has no upright ${size}x$size flag icon as $form; it holds:"$'\n'"$(grep '^Icon' <<<"$resources")"
  done
  note "icon: the flag at $(grep -c '^Icon' <<<"$resources") sizes, 256 px as PNG ($(stat -c %s "$unpacked/flagdemo.exe") bytes of program)"
  grep -qxF "Manifest 1" <<<"$resources" || fail "flagdemo.exe has no manifest (RT_MANIFEST 1)"
  "$FLAGDEMO_PE_RESOURCES" --manifest "$unpacked/flagdemo.exe" | "${FLAGDEMO_PYTHON:-/usr/bin/python3}" \
    "$here/manifest_check.py" "$version.0" x86
elif [ "$kind" = web ]; then
  "${FLAGDEMO_PYTHON:-/usr/bin/python3}" "$here/web_package_run.py" "$unpacked"
  exit 0
else
  expect_readme_libraries "$unpacked/flagdemo" "$unpacked/README.txt"
fi

run_escape "$kind" "$unpacked/$program_name"
