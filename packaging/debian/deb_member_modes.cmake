# Run by CPack (CPACK_POST_BUILD_SCRIPTS) on the packages it has just made:
# in each .deb, the modes of the ar archive's members (debian-binary,
# control.tar.*, data.tar.*) become 100644, as dpkg-deb writes them.
#
# CPack gives each member the mode of the file it wrote it from, which the
# umask of whoever packs it decides: 100600 under umask 077, so the same
# package would be other bytes. What the members hold already has its modes
# set (package_modes.cmake, CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION).

# An ar member's header is 60 bytes after the 8 of "!<arch>\n": name (16),
# time (12), owner (6), group (6), mode (8), size (10), "`\n"; its data
# follows, padded to an even length.
set(mode_field_offset 40)
set(mode "100644  ")
find_program(FLAGDEMO_DD dd REQUIRED)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(READ "${package}" magic LIMIT 8)
  if(NOT magic STREQUAL "!<arch>\n")
    message(FATAL_ERROR "${package} is not an ar archive")
  endif()
  file(SIZE "${package}" size)
  set(header_mode_file "${CPACK_TOPLEVEL_DIRECTORY}/deb-member-mode")
  file(WRITE "${header_mode_file}" "${mode}")
  set(offset 8)
  while(offset LESS size)
    file(READ "${package}" header OFFSET ${offset} LIMIT 60)
    string(SUBSTRING "${header}" 48 10 member_size)
    string(STRIP "${member_size}" member_size)
    string(SUBSTRING "${header}" 58 2 header_end)
    if(NOT member_size MATCHES "^[0-9]+$" OR NOT header_end STREQUAL "`\n")
      message(FATAL_ERROR "${package}: no ar member header at byte ${offset}")
    endif()
    math(EXPR at "${offset} + ${mode_field_offset}")
    execute_process(COMMAND ${FLAGDEMO_DD} of=${package} bs=1 seek=${at} conv=notrunc status=none
      INPUT_FILE "${header_mode_file}" COMMAND_ERROR_IS_FATAL ANY)
    math(EXPR offset "${offset} + 60 + ${member_size} + ${member_size} % 2")
  endwhile()
  file(REMOVE "${header_mode_file}")
endforeach()
