# README.txt of the Windows zip.
set(README_CONTENTS [[This folder holds flagdemo.exe, the demo, its picture Data\quall.bmp
and this file. flagdemo.exe runs on Windows 7, 8, 8.1, 10 and 11: a
32-bit program, it runs on 32-bit and 64-bit Windows alike. It needs no
installing and no other file.]])
set(README_START [[Unzip the package first: in Explorer, right-click the zip file, choose
"Extract All" and extract it. Then open the folder flagdemo-@FLAGDEMO_PACKAGE_VERSION@
that it made and double-click flagdemo.exe there.

Started from inside the zip, it does nothing you can see: Explorer copies
only flagdemo.exe to a temporary folder, without Data, and the demo, which
reads Data\quall.bmp from the folder it is started in, finds no picture and
ends at once, with no window and no message. The same happens when it is
started from another folder, for example from a shortcut whose "Start in"
is some other folder, or from a command prompt in another folder. Keep
flagdemo.exe and Data together, and start it from their folder.

flagdemo.exe is not signed. The first time you start it, Windows may show
a blue box, "Windows protected your PC" (Microsoft Defender SmartScreen,
which warns of programs downloaded from the internet that it does not
know). To start it, click "More info", then "Run anyway".

To remove the demo, delete the folder flagdemo-@FLAGDEMO_PACKAGE_VERSION@ (and the
zip file): the demo writes no file and no setting of its own anywhere
else.]])
set(README_EXIT_INTRO [[In a command prompt, "start /wait flagdemo.exe" waits for the demo to end,
and "echo %ERRORLEVEL%" then shows its code.]])
set(README_NO_WINDOW "@README_BOX_NO_WINDOW@")
set(README_EXIT_CODES "")
set(README_NO_PICTURE [[Data\quall.bmp is missing or cannot be loaded: the demo ends at
        once, with no window and no message]])
set(README_PICTURE [[Replace Data\quall.bmp with a bitmap (.bmp) of your own, keeping the
name quall.bmp.]])
