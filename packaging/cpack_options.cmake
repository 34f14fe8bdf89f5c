# CPack reads this once for each of its generators.

# Every file in every package carries the commit's time, whenever and
# wherever it is packed (CPack takes the time from here). The tree's own
# files keep theirs, so the build still sees what changed.
set(ENV{SOURCE_DATE_EPOCH} "${CPACK_FLAGDEMO_SOURCE_DATE_EPOCH}")

if(CPACK_GENERATOR STREQUAL "DEB")
  include(${CMAKE_CURRENT_LIST_DIR}/debian/cpack_deb_options.cmake)
endif()
