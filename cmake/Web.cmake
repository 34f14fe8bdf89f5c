# Settings of the emscripten build, included before any target exists.

# emcc's JS optimizer needs node's acorn, which Debian keeps where only its
# own node looks.
set(FLAGDEMO_NODE_PATH /usr/share/nodejs CACHE PATH "Where node finds acorn for emcc")
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${FLAGDEMO_NODE_PATH})
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${FLAGDEMO_NODE_PATH})

# Test programs run under node. Its own fetch() cannot read a file path, and
# emscripten 3.1.6 would use it for the .wasm beside the program.
find_program(FLAGDEMO_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${FLAGDEMO_NODE} --no-experimental-fetch)

# No JS library is linked unless named: a GL or Win32 function that our
# layers do not define is then a link error naming it, rather than one of
# emscripten's own implementations.
add_link_options(-sAUTO_JS_LIBRARIES=0)
