# Flags every target shares.

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-Wall -Wextra)
  # The grid's single-precision counters must round exactly as written:
  # no fused multiply-add across statements.
  add_compile_options(-ffp-contract=off)
  # x87 keeps excess precision in its registers, which moves the grid's last
  # loop counter (9.00000013 instead of 8.99999619) and with it a write to
  # index 45. SSE2 rounds every float as stored. (WebAssembly's floats are
  # IEEE single precision already, though emscripten names its processor x86.)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86|X86|AMD64|x86_64)$"
     AND NOT EMSCRIPTEN)
    add_compile_options(-msse2 -mfpmath=sse)
  endif()
  # The folder the tree was checked out in stays out of the programs (their
  # debug information, file names in messages, the build ID computed from
  # both), so that a checkout anywhere builds the same bytes. A build tree
  # outside the source tree gets a name of its own.
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)
  file(RELATIVE_PATH binary_in_source ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  if(binary_in_source MATCHES "^\\.\\.")
    add_compile_options(-ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
  endif()
endif()

if(FLAGDEMO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# MSVC: the static C and C++ runtimes, as the MinGW build links them, so the
# program needs no redistributable beside it.
if(MSVC)
  set(CMAKE_MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
endif()

# The Linux programs get Debian's hardening: what dpkg-buildflags gives a
# package built on this system with every hardening feature on (stack
# protector, fortified libc calls, format checks, a read-only GOT bound at
# start). The build type keeps choosing the optimisation and debug flags,
# and dpkg-buildflags' path map, which names the folder it was asked from,
# gives way to the one above. Position-independent executables are CMake's own to ask for.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT CMAKE_CROSSCOMPILING AND NOT FLAGDEMO_SANITIZE
   AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  find_program(DPKG_BUILDFLAGS dpkg-buildflags)
  if(DPKG_BUILDFLAGS)
    foreach(kind CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
      execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
          ${DPKG_BUILDFLAGS} --get ${kind}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
      separate_arguments(flags UNIX_COMMAND "${flags}")
      list(FILTER flags EXCLUDE REGEX "^-(O|g|ffile-prefix-map=|fdebug-prefix-map=)")
      set(debian_${kind} ${flags})
    endforeach()
    # _FORTIFY_SOURCE needs the optimiser, and says so in every file without it.
    list(TRANSFORM debian_CPPFLAGS REPLACE "^(-D_FORTIFY_SOURCE=.*)$" "$<$<NOT:$<CONFIG:Debug>>:\\1>")
    add_compile_options(${debian_CPPFLAGS}
      "$<$<COMPILE_LANGUAGE:C>:${debian_CFLAGS}>" "$<$<COMPILE_LANGUAGE:CXX>:${debian_CXXFLAGS}>")
    add_link_options(${debian_LDFLAGS})
  endif()
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()
