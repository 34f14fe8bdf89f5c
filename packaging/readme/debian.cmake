# README.txt of the Debian package, in /usr/share/doc/flagdemo.
set(README_INSTALLED_PROGRAM /usr/libexec/flagdemo/flagdemo)
set(README_INSTALLED_DATA /usr/share/flagdemo)
set(README_CONTENTS [[The Debian package installed flagdemo with the SDL2 and OpenGL
libraries it needs.]])
set(README_START [[Pick flagdemo in the desktop's menu (among the games), or type flagdemo
in a terminal, in any folder. It needs an X display.

@README_LAUNCHER@

"sudo apt purge flagdemo" removes every file the package installed.]])
set(README_KEYS "@README_PROGRAM_KEYS@")
set(README_NORMAL_END "@README_PROGRAM_NORMAL_END@")
set(README_EXIT_INTRO "@README_LINUX_EXIT_INTRO@")
set(README_NO_PICTURE "@README_LINUX_NO_PICTURE@")
set(README_EXIT_CODES "@README_LINUX_EXIT_CODES@")
set(README_PICTURE "@README_INSTALLED_PICTURE@")
set(README_PICTURE_SIZE "@README_PROGRAM_PICTURE_SIZE@")
