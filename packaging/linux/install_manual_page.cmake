# Run by `cmake --install` and CPack: writes flagdemo(6) for the prefix being
# installed to and installs it, compressed, under its man6 folder. The
# variables come from the install rule in CMakeLists.txt beside this file.

# The footer's version: the release, or the snapshot's kind (1.0.0+git,
# 1.1.0~git) without its date, which the footer shows beside it, and its
# hash, which would run into that date at 80 columns.
string(REGEX REPLACE "^([^~+]+[~+]git)[0-9].*$" "\\1" FLAGDEMO_MANUAL_VERSION "${FLAGDEMO_PACKAGE_VERSION}")

# Paths go into macro arguments in double quotes, where a backslash starts
# an escape, a double quote ends the argument, and a plain - may print as a
# hyphen that a reader cannot paste into a shell.
function(flagdemo_roff_path variable path)
  string(REPLACE "\\" "\\e" path "${path}")
  string(REPLACE "\"" "\\(dq" path "${path}")
  string(REPLACE "-" "\\-" path "${path}")
  set(${variable} "${path}" PARENT_SCOPE)
endfunction()
flagdemo_roff_path(FLAGDEMO_MANUAL_LAUNCHER "${CMAKE_INSTALL_PREFIX}/${FLAGDEMO_INSTALL_GAMESDIR}/flagdemo")
flagdemo_roff_path(FLAGDEMO_MANUAL_PROGRAM "${CMAKE_INSTALL_PREFIX}/${FLAGDEMO_INSTALL_LIBEXECDIR}/flagdemo/flagdemo")
flagdemo_roff_path(FLAGDEMO_MANUAL_DATA_DIR "${CMAKE_INSTALL_PREFIX}/${FLAGDEMO_INSTALL_DATADIR}/flagdemo")
flagdemo_roff_path(FLAGDEMO_MANUAL_DOC_DIR "${CMAKE_INSTALL_PREFIX}/${FLAGDEMO_INSTALL_DOCDIR}")

# Installs from one build tree can run at once (a tarball, a .deb and a
# plain install, each for its own prefix), so each writes its page in a
# folder of its own: a shared one would let one install rename its page over
# another's, or pack a page that names the other's paths.
string(RANDOM LENGTH 16 scratch)
set(scratch "${FLAGDEMO_MANUAL_OUTPUT_DIR}/${scratch}")
set(page "${scratch}/flagdemo.6")
configure_file("${FLAGDEMO_MANUAL_TEMPLATE}" "${page}" @ONLY)
execute_process(COMMAND "${GZIP_EXECUTABLE}" -9nkf "${page}" COMMAND_ERROR_IS_FATAL ANY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${FLAGDEMO_INSTALL_MANDIR}/man6" TYPE FILE FILES "${page}.gz")
file(REMOVE_RECURSE "${scratch}")
