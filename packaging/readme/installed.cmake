# README.txt of an install of its own (cmake --install), in share/doc/flagdemo
# under the prefix, which the install names.
set(README_INSTALLED_PROGRAM @FLAGDEMO_README_PREFIX@/libexec/flagdemo/flagdemo)
set(README_INSTALLED_DATA @FLAGDEMO_README_PREFIX@/share/flagdemo)
set(README_CONTENTS [[flagdemo is installed under @FLAGDEMO_README_PREFIX@.]])
set(README_START [[@README_LINUX_LIBRARIES@

Then type flagdemo in a terminal, in any folder, or pick it in the
desktop's menu (among the games). The command is
@FLAGDEMO_README_PREFIX@/games/flagdemo; if the shell does not find it,
add @FLAGDEMO_README_PREFIX@/games to your PATH.

@README_LAUNCHER@]])
