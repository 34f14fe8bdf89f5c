# README.txt of the Debian package, in /usr/share/doc/flagdemo.
set(README_INSTALLED_PROGRAM /usr/libexec/flagdemo/flagdemo)
set(README_INSTALLED_DATA /usr/share/flagdemo)
set(README_CONTENTS [[The Debian package installed flagdemo with the SDL2 and OpenGL
libraries it needs.]])
set(README_START [[Pick flagdemo in the desktop's menu (among the games), or type flagdemo
in a terminal, in any folder, as an ordinary user: the command is
/usr/games/flagdemo, and Debian puts /usr/games on the PATH of ordinary
users but not on root's, nor on the one sudo gives. As root, or under
sudo, type /usr/games/flagdemo in full. It needs an X display.

@README_LAUNCHER@

"sudo apt purge flagdemo" removes every file the package installed.]])
