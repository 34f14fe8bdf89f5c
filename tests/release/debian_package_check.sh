#!/usr/bin/env bash
# The Debian package as Debian's tools and its user see it, made afresh with
# CPack from the native build tree: its name and control fields, its exact
# files with their modes and owners, lintian with no error and no warning,
# desktop-file-validate and appstreamcli on its menu entry and metadata, its
# icons, manual page, copyright file and changelog; then its tree unpacked
# and the program started through usr/games/flagdemo from /, its window up and
# Escape ending it with exit code 1. Installing it into a new Debian system
# is debian_root_check.sh's (make release-check).
#
#   debian_package_check.sh BUILD_TREE PROJECT_VERSION
#
# Expects a display (scripts/with-display --private).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../e2e/lib.sh"
source "$here/libraries.sh"
source "$here/versions.sh"
source "$here/readmes.sh"

tree=$1
version=$2
[ -f "$tree/CPackConfig.cmake" ] || fail "$tree is not configured"

# Packed under the narrowest umask: the modes below must not depend on it.
(umask 077 && cpack --config "$tree/CPackConfig.cmake" -G DEB -B "$work/packages" >"$work/cpack.log") \
  || { cat "$work/cpack.log"; fail "cpack failed"; }
packages=$(cd "$work/packages" && find . -maxdepth 1 -type f | sed 's|^\./||')
[ "$(wc -l <<<"$packages")" -eq 1 ] || fail "cpack wrote more than one package: $packages"
# The release's version or a snapshot's (versions.sh), then the revision: 1,
# and the system it was built for.
architecture=$(dpkg --print-architecture)
package_version=$(cpack_setting CPACK_PACKAGE_VERSION)
expect_package_version "$package_version" "$version"
revision=$(cpack_setting CPACK_DEBIAN_PACKAGE_RELEASE)
[[ $revision =~ ^1(~[a-z0-9.]+)?$ ]] || fail "the Debian revision is $revision, expected 1[~SYSTEM]"
debian_version=$package_version-$revision
[ "$packages" = "flagdemo_${debian_version}_$architecture.deb" ] \
  || fail "the package is named $packages, expected flagdemo_${debian_version}_$architecture.deb"
deb=$work/packages/$packages
note "package $packages, $(stat -c %s "$deb") bytes"

# --- The control fields.
field() { dpkg-deb -f "$deb" "$1"; }
for expected in "Package flagdemo" "Version $debian_version" "Architecture $architecture" \
  "Section games" "Priority optional"; do
  [ "$(field "${expected%% *}")" = "${expected#* }" ] \
    || fail "${expected%% *} is \"$(field "${expected%% *}")\", expected \"${expected#* }\""
done
maintainer=$(field Maintainer)
[[ $maintainer =~ ^[^\<\>]+\ \<[^\<\>@\ ]+@[^\<\>@\ ]+\>$ ]] || fail "Maintainer \"$maintainer\" is not \"Name <address>\""
[[ $(field Homepage) =~ ^https:// ]] || fail "no https Homepage"
description=$(field Description)
synopsis=$(head -n 1 <<<"$description")
first_long_line=$(sed -n '2s/^ //p' <<<"$description")
[ "$(wc -l <<<"$description")" -ge 3 ] || fail "the long description is missing or a single line"
! grep -Eqi '^(a|an|the) ' <<<"$synopsis" || fail "the synopsis \"$synopsis\" starts with an article"
[ "$first_long_line" != "$synopsis" ] || fail "the long description repeats the synopsis"
note "Description: $synopsis"

# Depends: the packages of the libraries the program links, as dpkg-shlibdeps
# found them, and the OpenGL that SDL2 opens at run time.
depends=$(field Depends)
depends_names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*)//; s/ //g' | grep .)
for package in libgl1 libglx-mesa0 libgl1-mesa-dri; do
  grep -qxF "$package" <<<"$depends_names" || fail "Depends does not name $package: $depends"
done
note "Depends: $depends"

# --- The files.
expected=()
folder() { expected+=("drwxr-xr-x root/root ./$1/"); }
file() { expected+=("-rw-r--r-- root/root ./$1"); }
program() { expected+=("-rwxr-xr-x root/root ./$1"); }
folder usr
folder usr/games
program usr/games/flagdemo
folder usr/libexec
folder usr/libexec/flagdemo
program usr/libexec/flagdemo/flagdemo
folder usr/share
folder usr/share/applications
file usr/share/applications/flagdemo.desktop
folder usr/share/doc
folder usr/share/doc/flagdemo
file usr/share/doc/flagdemo/README.txt
file usr/share/doc/flagdemo/changelog.Debian.gz
file usr/share/doc/flagdemo/copyright
folder usr/share/flagdemo
folder usr/share/flagdemo/Data
file usr/share/flagdemo/Data/quall.bmp
folder usr/share/icons
folder usr/share/icons/hicolor
icon_sizes=(16 24 32 48 64 128 256)
for size in "${icon_sizes[@]}"; do
  folder "usr/share/icons/hicolor/${size}x$size"
  folder "usr/share/icons/hicolor/${size}x$size/apps"
  file "usr/share/icons/hicolor/${size}x$size/apps/flagdemo.png"
done
folder usr/share/man
folder usr/share/man/man6
file usr/share/man/man6/flagdemo.6.gz
folder usr/share/metainfo
listing=$(dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }')
# The metadata file is named for its component id, a reverse domain name.
metainfo_entry=$(grep -o '\./usr/share/metainfo/[^/]\+$' <<<"$listing" || true)
[[ $metainfo_entry =~ ^\./usr/share/metainfo/([a-z0-9_]+(\.[a-z0-9_]+)+\.flagdemo)\.metainfo\.xml$ ]] \
  || fail "no metadata file usr/share/metainfo/<reverse domain>.flagdemo.metainfo.xml: ${metainfo_entry:-none}"
appstream_id=${BASH_REMATCH[1]}
file "${metainfo_entry#./}"
found=$(LC_ALL=C sort <<<"$listing")
wanted=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
[ "$found" = "$wanted" ] || fail "$(printf 'the files differ from those expected:\n%s' \
  "$(diff <(echo "$wanted") <(echo "$found") || true)")"
note "holds exactly the ${#expected[@]} files and folders expected, root's, with Debian's modes"
# The ar archive's own members, as dpkg-deb writes them.
members=$(ar tv "$deb" | awk '{ print $1, $2, $NF }')
[ "$members" = "$(printf 'rw-r--r-- 0/0 %s\n' debian-binary control.tar.gz data.tar.xz)" ] \
  || fail "the .deb's members are not root's with mode 644: $members"

# --- Debian's checkers.
lintian --fail-on error,warning --no-override --pedantic --display-info "$deb" >"$work/lintian.log" 2>&1 \
  || { cat "$work/lintian.log"; fail "lintian fails the package"; }
! grep -Eq '^[EW]: ' "$work/lintian.log" || { cat "$work/lintian.log"; fail "lintian reports errors or warnings"; }
note "lintian: $(grep -c '^[IPX]: ' "$work/lintian.log" || true) notes, no error or warning"

root=$work/root
dpkg-deb -x "$deb" "$root"
desktop=$root/usr/share/applications/flagdemo.desktop
desktop-file-validate "$desktop" >"$work/desktop.log" 2>&1 || { cat "$work/desktop.log"; fail "desktop-file-validate fails flagdemo.desktop"; }
[ ! -s "$work/desktop.log" ] || { cat "$work/desktop.log"; fail "desktop-file-validate has remarks on flagdemo.desktop"; }
for line in "Type=Application" "Exec=flagdemo" "Icon=flagdemo" "Terminal=false"; do
  grep -qxF "$line" "$desktop" || fail "flagdemo.desktop lacks $line"
done
for key in Name Comment Categories; do
  grep -Eq "^$key=.+" "$desktop" || fail "flagdemo.desktop has no $key"
done
note "desktop-file-validate: flagdemo.desktop is valid"

metainfo=$root/usr/share/metainfo/$appstream_id.metainfo.xml
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 \
  || { cat "$work/appstream.log"; fail "appstreamcli fails the metadata"; }
grep -qF "<id>$appstream_id</id>" "$metainfo" || fail "the metadata's id is not $appstream_id"
grep -qF '<launchable type="desktop-id">flagdemo.desktop</launchable>' "$metainfo" || fail "the metadata does not launch flagdemo.desktop"
grep -Eq '<image[^>]*>https://[^<]+\.png</image>' "$metainfo" || fail "the metadata has no screenshot"
grep -Eq "<release version=\"${package_version//./\\.}\" date=\"[0-9]{4}-[0-9]{2}-[0-9]{2}\"/>" "$metainfo" \
  || fail "the metadata names no release $package_version with its date"
note "appstreamcli: $appstream_id validates: $(tail -n 1 "$work/appstream.log")"

# --- What the files say.
# Each icon is the flag upright at its size, the corners red, green, blue
# and yellow as in Data/quall.bmp.
for size in "${icon_sizes[@]}"; do
  png=$root/usr/share/icons/hicolor/${size}x$size/apps/flagdemo.png
  last=$((size - 1))
  seen=$(convert "$png" -format "%w %h %[hex:p{0,0}] %[hex:p{$last,0}] %[hex:p{0,$last}] %[hex:p{$last,$last}]" info:)
  [ "$seen" = "$size $size FF0000 00FF00 0000FF FFFF00" ] || fail "the ${size}x$size icon is not the upright flag at that size: $seen"
done
note "icons: the flag at ${icon_sizes[*]} px"

page=$root/usr/share/man/man6/flagdemo.6.gz
manual=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>"$work/man.log")
[ ! -s "$work/man.log" ] || { cat "$work/man.log"; fail "man warns about flagdemo.6"; }
# One line a sentence, its spaces single and man's hyphenation undone, so
# that a sentence may wrap anywhere.
manual_text=$(tr '\n' ' ' <<<"$manual" | tr -s ' ' | sed 's/‐ //g')
for text in NAME SYNOPSIS KEYS "EXIT STATUS" FILES Escape Data/quall.bmp /usr/share/flagdemo /usr/libexec/flagdemo/flagdemo \
  "Without an X display, where no box can open, it prints “Error: Window Creation Error.” on standard error" \
  "After xkill the demo first puts the desktop's display mode back. When it cannot (the X server does not answer), the display stays at 640×480 and the line says so: xrandr --auto gives every screen its own mode again." \
  "README.txt More about the demo: how to start it, its keys and exit codes, and a picture of your own."; do
  grep -qF -- "$text" <<<"$manual_text" || fail "the manual page does not say $text"
done
! grep -qF "other systems" <<<"$manual_text" || fail "the manual page sends the reader to other systems, which README.txt does not cover"
# The footer at 80 columns: the version, the date and the page's name, each
# whole, none running into the next.
footer=$(grep . <<<"$manual" | tail -n 1)
date=$(cpack_setting CPACK_FLAGDEMO_SOURCE_DATE_EPOCH)
date=$(date -u -d "@$date" +%F)
footer_version=$package_version
[[ $package_version =~ ^([^~+]+[~+]git)[0-9] ]] && footer_version=${BASH_REMATCH[1]}
[ "$(tr -s ' ' <<<"$footer")" = "flagdemo $footer_version $date FLAGDEMO(6)" ] \
  || fail "the manual page's footer at 80 columns is \"$footer\", expected flagdemo $footer_version, $date and FLAGDEMO(6) apart"
note "flagdemo(6): $(head -n 1 <<<"$manual" | tr -s ' ')"

# One classification, as Debian policy and freedesktop.org's desktop menu
# standard read it: a program for the fun of watching it is one of
# Debian's games (Section games, the command in /usr/games, checked with the
# files above), its manual page in section 6, "Games", and its menu entry
# under the main category Game, with only additional categories that go with
# it.
[ "$(field Section)" = games ] || fail "the Section is $(field Section), not games"
man_section=$(zcat "$page" | sed -n 's/^\.TH [^ ]* \([^ ]*\) .*/\1/p')
[ "$man_section" = 6 ] || fail "the manual page's .TH names section $man_section, not 6"
categories=$(sed -n 's/^Categories=//p' "$desktop")
main_categories=$(tr ';' '\n' <<<"$categories" | grep -xE 'AudioVideo|Audio|Video|Development|Education|Game|Graphics|Network|Office|Science|Settings|System|Utility' || true)
[ "$main_categories" = Game ] || fail "the menu entry's main categories are \"$main_categories\" ($categories), expected Game alone"
for category in $(tr ';' ' ' <<<"$categories"); do
  case $category in
    Game | ActionGame | AdventureGame | ArcadeGame | BoardGame | BlocksGame | CardGame | KidsGame | LogicGame | \
      RolePlaying | Shooter | Simulation | SportsGame | StrategyGame | Amusement) ;;
    *) fail "the menu entry's category $category does not go with Game" ;;
  esac
done
note "classified as a game throughout: Section games, /usr/games/flagdemo, flagdemo(6), Categories=$categories"

copyright=$root/usr/share/doc/flagdemo/copyright
notice=$(sed -n 's/^Copyright (c) //p' "$repo/LICENSE")
[[ $notice =~ ^[0-9]{4} ]] || fail "LICENSE's copyright notice has no year: $notice"
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  || fail "the copyright file is not in the machine-readable format"
for line in "Files: *" "Copyright: $notice" "License: Expat"; do
  grep -qxF "$line" "$copyright" || fail "the copyright file lacks \"$line\""
done
# The licence's terms, word for word.
diff <(sed -n '/^Permission/,$p' "$repo/LICENSE") \
  <(sed -n '/^ Permission/,$p' "$copyright" | sed 's/^ //; s/^\.$//') >/dev/null \
  || fail "the copyright file's licence text differs from LICENSE"
changelog=$(zcat "$root/usr/share/doc/flagdemo/changelog.Debian.gz")
head -n 1 <<<"$changelog" | grep -qF "flagdemo ($debian_version) " || fail "the changelog's entry is not for $debian_version"
grep -qF " -- $maintainer  " <<<"$changelog" || fail "the changelog's entry is not signed by $maintainer"
grep -qxF "Version $package_version" "$root/usr/share/doc/flagdemo/README.txt" \
  || fail "README.txt does not name version $package_version"
expect_readme debian "$root/usr/share/doc/flagdemo/README.txt"
note "copyright: $notice, Expat; changelog: $debian_version"

# --- The program, its libraries from the packages Depends names, started
# through the launcher from a folder without Data/.
# shellcheck disable=SC2086  # the names, split on purpose
expect_system_libraries "$root/usr/libexec/flagdemo/flagdemo" Depends $depends_names
use_program native "$root/usr/games/flagdemo"
start_program /
wait_window 30
check_window_geometry
press Escape
wait_exit 10
[ "$exit_code" -eq 1 ] || { cat "$work/stderr" >&2; fail "exit code $exit_code after Escape, expected 1"; }
note "usr/games/flagdemo started from /: its window, and Escape ended it with exit code 1"
