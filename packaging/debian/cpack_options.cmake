# CPack reads this once for each of its generators. The archive carries the
# portable folder; the Debian package lays the program out under /usr, with
# the Debian forms of its documents (debian.cmake).
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_FLAGDEMO_DEB_INSTALL_CMAKE_PROJECTS}")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()
