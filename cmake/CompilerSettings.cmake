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
