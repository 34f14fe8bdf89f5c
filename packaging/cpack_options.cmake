# CPack reads this once for each of its generators.

# Every file in every package carries the commit's time, whenever and
# wherever it is packed (CPack takes the time from here). The tree's own
# files keep theirs, so the build still sees what changed.
set(ENV{SOURCE_DATE_EPOCH} "${CPACK_FLAGDEMO_SOURCE_DATE_EPOCH}")
# Zip files keep local times: UTC's, so that the time zone of the machine
# that packs them does not show.
set(ENV{TZ} UTC)

if(CPACK_GENERATOR STREQUAL "DEB")
  include(${CMAKE_CURRENT_LIST_DIR}/debian/cpack_deb_options.cmake)
endif()
