# README.txt of the Linux tarball.
set(README_CONTENTS [[This folder holds flagdemo, the demo for 64-bit PC Linux, its picture
Data/quall.bmp and this file. It needs no installing.]])
set(README_START [[@README_LINUX_LIBRARIES@

Then, in a terminal, from this folder:

    ./flagdemo

The demo reads its picture, Data/quall.bmp, from the folder it is started
in: started from another folder it ends at once, with exit code 1, and
says on the terminal that it found no picture.

To remove the demo, delete this folder: the demo writes no file and no
setting of its own anywhere else. The libraries that apt installed stay,
as other programs use them too.]])
set(README_PICTURE [[Replace Data/quall.bmp with a Windows bitmap (.bmp) of your own, keeping
the name quall.bmp.]])
