# The archive carries the portable folder; the Debian package lays the
# program out under /usr, with the Debian forms of its documents
# (debian.cmake).

# Without it CPack would write a Depends that lacks every library.
find_program(FLAGDEMO_SHLIBDEPS dpkg-shlibdeps)
if(NOT FLAGDEMO_SHLIBDEPS)
  message(FATAL_ERROR "The Debian package needs dpkg-shlibdeps for its Depends (scripts/install-deps dist)")
endif()
set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_FLAGDEMO_DEB_INSTALL_CMAKE_PROJECTS}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
