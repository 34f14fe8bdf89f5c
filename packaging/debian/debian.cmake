# The Debian package, flagdemo_<version>-<revision>_<architecture>.deb
# (flagdemo_1.0.0-1~debian12_amd64.deb), from the same
# install rules as `cmake --install`: the components program and desktop,
# and debian in place of licence (the licence as a machine-readable
# copyright file, and a changelog).

# The package's first revision, built on and for this system, whose
# libraries its Depends are computed from: 1~debian12 on Debian 12. The ~
# lets a package of the same version from the distribution itself win.
set(FLAGDEMO_DEBIAN_REVISION 1)
cmake_host_system_information(RESULT system_id QUERY DISTRIB_ID)
cmake_host_system_information(RESULT system_version QUERY DISTRIB_VERSION_ID)
cmake_host_system_information(RESULT FLAGDEMO_DEBIAN_SYSTEM QUERY DISTRIB_PRETTY_NAME)
string(REGEX REPLACE "[^a-z0-9.]" "" system_tag "${system_id}${system_version}")
if(system_tag)
  string(APPEND FLAGDEMO_DEBIAN_REVISION "~${system_tag}")
endif()
set(FLAGDEMO_DEBIAN_VERSION ${FLAGDEMO_PACKAGE_VERSION}-${FLAGDEMO_DEBIAN_REVISION})
set(debian_docs ${CMAKE_CURRENT_BINARY_DIR}/debian)

# The licence's paragraphs as a field of the copyright file: each line
# indented by one space, an empty line written as " .".
string(FIND "${FLAGDEMO_LICENSE_TEXT}" "${FLAGDEMO_COPYRIGHT_NOTICE}" notice_at)
string(LENGTH "${FLAGDEMO_COPYRIGHT_NOTICE}" notice_length)
math(EXPR terms_at "${notice_at} + ${notice_length}")
string(SUBSTRING "${FLAGDEMO_LICENSE_TEXT}" ${terms_at} -1 licence_terms)
string(STRIP "${licence_terms}" licence_terms)
string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" licence_terms "${licence_terms}")
string(REPLACE "\n" "\n " FLAGDEMO_LICENSE_PARAGRAPHS " ${licence_terms}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${debian_docs}/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${debian_docs}/changelog.Debian @ONLY)
flagdemo_compressed(${debian_docs}/changelog.Debian flagdemo_debian_changelog)
install(FILES ${debian_docs}/copyright ${debian_docs}/changelog.Debian.gz ${generated}/debian/README.txt
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_FLAGDEMO_DEB_INSTALL_CMAKE_PROJECTS
  "${CMAKE_BINARY_DIR};flagdemo;program;/"
  "${CMAKE_BINARY_DIR};flagdemo;desktop;/"
  "${CMAKE_BINARY_DIR};flagdemo;debian;/")
set(CPACK_DEBIAN_PACKAGE_NAME flagdemo)
set(CPACK_DEBIAN_PACKAGE_VERSION ${FLAGDEMO_PACKAGE_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${FLAGDEMO_DEBIAN_REVISION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A program to watch for the fun of it, with its manual page in section 6
# and its menu entry under Game;Amusement;: Debian's games, and its command
# in /usr/games as Debian's games have it.
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${FLAGDEMO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${FLAGDEMO_HOMEPAGE}")
# The synopsis is CPACK_PACKAGE_DESCRIPTION_SUMMARY, which CPack puts first.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[
flagdemo switches the display to 640 x 480, opens one borderless window
and shows a textured flag that waves and spins about all three axes until
Escape is pressed or the window is closed; then it puts the display mode
back.

The flag is a lattice of 45 x 45 vertices whose depth is a sine wave
travelling along it, drawn with OpenGL 1.1: the side that faces the viewer
at the start filled and textured, the other side as outlines. The program
is the Linux build of a small demo for 32-bit Windows, on SDL2 and Mesa.]])
# The libraries the program links, as dpkg-shlibdeps finds them (SDL2, Xlib,
# GLU, libOpenGL, the C and C++ runtimes)...
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# ...and what no scan of the program can see: SDL2 opens OpenGL only when
# the window asks for it. Each was measured missing from a new Debian 12:
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  # libGL.so.1, which SDL2 opens by name: without it "Failed loading
  # libGL.so.1", and the program stops at "Can't Set The PixelFormat".
  libgl1
  # Mesa's GLX, which libGL hands every call to: without it "Couldn't find
  # matching GLX visual", and the same stop. (Debian's libglx0 depends on
  # it, but libGL may take any vendor's GLX.)
  libglx-mesa0
  # Mesa's drivers, llvmpipe among them, which draws where there is no GPU
  # driver: without them "failed to load driver: swrast", and the context
  # is refused with an X error that ends the program.
  libgl1-mesa-dri)
list(JOIN CPACK_DEBIAN_PACKAGE_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
