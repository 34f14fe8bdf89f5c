# What each package's README.txt must say, and what it must not: each is
# read beside its own package, so a sentence for another is false there.
# Sourced, never run.

# expect_readme KIND FILE [PREFIX]: KIND is windows, tarball, web, debian
# or installed (cmake --install to PREFIX).
expect_readme() {
  local kind=$1 file=$2 prefix=${3:-}
  local text must=() never=()
  # One line, its spaces single, so that a sentence may wrap anywhere.
  text=$(tr -d '\r' <"$file" | tr '\n' ' ' | tr -s ' ')
  # What every package's README keeps: the keys, the exit codes, the
  # own-picture note and the licence.
  must=("Escape ends the demo" "Exit codes" "1 a normal end (Escape," "0 the window could not be registered"
    "the reverse of the usual rule" "Your own picture" "bits a pixel, run-length encoded" "Licence"
    "$(sed -n 's/^\(Permission is hereby granted[^,]*\),.*/\1/p' "$repo/LICENSE")")
  # What every Linux package's README says and no other's: exit code 0
  # without a display, where no box can open, and what brings the display
  # back when the demo could not after xkill.
  local linux=('captioned "Error" says which' 'without an X display, where no box can open, it prints "Error: Window Creation Error." on the terminal'
    "After xkill the demo first puts the desktop's display mode back" "When it cannot (the X server does not answer), the display stays at 640 x 480"
    '"xrandr --auto" in a terminal' "x11-xserver-utils")
  local not_linux=("Window Creation Error" "xkill" "xrandr")
  # Before the demo put the mode back itself after xkill.
  local old_linux=("After xkill the display stays at 640 x 480")
  case $kind in
    windows)
      must+=('"Extract All"' "Started from inside the zip" "only flagdemo.exe to a temporary folder"
        "ends at once, with no window and no message" "started from another folder" "SmartScreen"
        'click "More info", then "Run anyway"' "Replace Data\\quall.bmp" "start /wait flagdemo.exe"
        "Alt+F4 ends it too" "runs on Windows 7, 8, 8.1, 10 and 11" "32-bit and 64-bit Windows alike"
        "To remove the demo, delete the folder flagdemo-" "the demo writes no file and no setting of its own anywhere else"
        'or created (after a message box captioned "Error")')
      never=("apt " "sudo" "./flagdemo" "web server" "http.server" "flagdemo.html" "Data/quall.bmp" "/usr/" "man 6"
        "X display" "${not_linux[@]}") ;;
    tarball)
      must+=("sudo apt install libsdl2-2.0-0" "./flagdemo" "glibc 2.34" "started from another folder it ends at once"
        "Replace Data/quall.bmp" "Alt+F4 ends it too" "2 the connection to the X display was lost" "${linux[@]}"
        "To remove the demo, delete this folder: the demo writes no file and no setting of its own anywhere else")
      never=("flagdemo.exe" "double-click" "Extract All" "SmartScreen" "web server" "flagdemo.html" "apt purge"
        "/usr/libexec" "Data\\quall.bmp" "man 6" 'or created (after a message box' "${old_linux[@]}") ;;
    web)
      must+=("flagdemo.html the page" "flagdemo.wasm" "flagdemo.data the flag's picture" "flagdemo.png the page's icon" "any static web server"
        "must come over HTTP" "python3 -m http.server --bind 127.0.0.1 8000"
        "To remove the demo, delete its folder from the server" '"Use your own picture"' "Run again")
      never=("flagdemo.exe" "Data/quall.bmp" "Data\\quall.bmp" "Replace " "apt " "sudo" "./flagdemo" "double-click"
        "Alt+F4" "man 6" "Extract All" "SmartScreen" "terminal" "X display" "${not_linux[@]}") ;;
    debian)
      # /usr/games is on the PATH of ordinary users alone.
      must+=("desktop's menu (among the games)" "type flagdemo in a terminal, in any folder, as an ordinary user"
        "the command is /usr/games/flagdemo" "not on root's, nor on the one sudo gives"
        "As root, or under sudo, type /usr/games/flagdemo in full"
        "/usr/libexec/flagdemo/flagdemo, in /usr/share/flagdemo" "man 6 flagdemo" "sudo apt purge flagdemo"
        "start the program itself from the folder that holds Data" "Alt+F4 ends it too"
        "2 the connection to the X display was lost" "${linux[@]}")
      never=("flagdemo.exe" "double-click" "Extract All" "./flagdemo" "sudo apt install" "web server" "flagdemo.html"
        "Replace Data" "cmake" "@" "in any folder. It needs" 'or created (after a message box' "${old_linux[@]}") ;;
    installed)
      must+=("installed under $prefix." "The command is $prefix/games/flagdemo"
        "$prefix/libexec/flagdemo/flagdemo, in $prefix/share/flagdemo" "sudo apt install libsdl2-2.0-0"
        "man 6 flagdemo" "Alt+F4 ends it too" "2 the connection to the X display was lost" "${linux[@]}")
      never=("flagdemo.exe" "double-click" "Extract All" "apt purge" "web server" "flagdemo.html" "Replace Data"
        "@FLAGDEMO" 'or created (after a message box' "${old_linux[@]}") ;;
    *) fail "expect_readme: no package $kind" ;;
  esac
  local phrase
  for phrase in "${must[@]}"; do
    [[ $text == *"$phrase"* ]] || fail "the $kind package's README.txt does not say \"$phrase\""
  done
  for phrase in "${never[@]}"; do
    [[ $text != *"$phrase"* ]] || fail "the $kind package's README.txt says \"$phrase\", which is not true of it"
  done
  note "README.txt: the ${#must[@]} sentences of the $kind package, none of the ${#never[@]} of others"
}
