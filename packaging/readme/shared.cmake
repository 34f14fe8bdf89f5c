# Paragraphs of README.txt that more than one package has, each written
# once; README.txt.in has those that every package has. @NAME@ in a
# package's own text (windows.cmake, ...) stands for one of these. The
# README_ values set at the end are the Linux programs', which a package's
# own file sets anew where it differs.

# The programs, not the page: Windows' and the Linux ones.
set(README_PROGRAM_KEYS [[    Alt+F4               ends it too, as does closing the window]])
set(README_PROGRAM_NORMAL_END "Alt+F4, the window closed")
# Windows' and the page's: the box is all there is.
set(README_BOX_NO_WINDOW [[the window could not be registered or created (after a message box
        captioned "Error")]])
set(README_PROGRAM_PICTURE_SIZE [[Give it sides that are powers of two (64, 128, 256, 512, ...): an OpenGL
that keeps to version 1.1, as Windows' own software OpenGL does, shows
another size as a plain white flag. A file that cannot be read ends the
demo at once with exit code 1, without a window.]])

# The Linux programs, from the tarball or an install of their own.
set(README_LINUX_LIBRARIES [[It needs an X display, SDL2 and OpenGL, and glibc 2.34 or newer. On
Debian 12 or Ubuntu 22.04 and later:

    sudo apt install libsdl2-2.0-0 libx11-6 libglu1-mesa libopengl0 libgl1 libglx-mesa0 libgl1-mesa-dri]])
# The launcher of an install: the command, the program and the folder of
# its picture, and the manual page.
set(README_LAUNCHER [[The command flagdemo is a small launcher: it starts the program,
@README_INSTALLED_PROGRAM@, in @README_INSTALLED_DATA@,
which holds its picture Data/quall.bmp, so it works from any folder.
"man 6 flagdemo" tells the keys and exit codes too.]])
set(README_INSTALLED_PICTURE [[Put yours, as Data/quall.bmp, in a folder of your own, and start the
program itself from the folder that holds Data:

    cd my-pictures
    @README_INSTALLED_PROGRAM@

(flagdemo, the launcher, always shows the flag's own picture.)]])

set(README_KEYS "@README_PROGRAM_KEYS@")
set(README_NORMAL_END "@README_PROGRAM_NORMAL_END@")
set(README_EXIT_INTRO [[The shell has the code in $? once the demo has ended.]])
set(README_NO_PICTURE [[Data/quall.bmp is missing or cannot be loaded; no window appears,
        and the reason is printed on the terminal]])
# Without an X display there is no box to show: the message goes to the
# terminal, as "Error: <text>".
set(README_NO_WINDOW [[the window could not be registered or created: a message box
        captioned "Error" says which, and the demo ends once it is closed;
        without an X display, where no box can open, it prints
        "Error: Window Creation Error." on the terminal instead]])
set(README_EXIT_CODES [[
    2   the connection to the X display was lost (the X server ended, or
        xkill); the demo ends at once and says so on the terminal

After xkill the demo first puts the desktop's display mode back. When it
cannot (the X server does not answer), the display stays at 640 x 480 and
the line on the terminal says so: "xrandr --auto" in a terminal (Debian's
package x11-xserver-utils) gives every screen its own mode again.
]])
set(README_PICTURE "@README_INSTALLED_PICTURE@")
set(README_PICTURE_SIZE "@README_PROGRAM_PICTURE_SIZE@")
