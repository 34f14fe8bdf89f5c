# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) on the tree it has installed for a
# package, before it packs it: every folder 755, every file 755 if its owner
# may run it and 644 otherwise, as the archives and the .deb carry them.
#
# The install rules ask for 755 folders, but CMake makes each folder with
# mkdir(), which the umask of whoever packs it narrows: under umask 077
# every folder of every package would be drwx------. Files get their modes
# from the rules by chmod, which no umask narrows; they are set here too so
# that no rule can let one slip through.

file(GLOB_RECURSE entries LIST_DIRECTORIES TRUE "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
set(folders "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
set(programs "")
set(files "")
foreach(entry IN LISTS entries)
  if(IS_SYMLINK "${entry}")
    # A link has no mode of its own; its target is listed in its own right.
  elseif(IS_DIRECTORY "${entry}")
    list(APPEND folders "${entry}")
  else()
    # Executable or not decides: the rules made programs so.
    execute_process(COMMAND test -x "${entry}" RESULT_VARIABLE not_executable)
    if(not_executable EQUAL 0)
      list(APPEND programs "${entry}")
    else()
      list(APPEND files "${entry}")
    endif()
  endif()
endforeach()
set(rwxr_xr_x OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(CHMOD ${folders} DIRECTORY_PERMISSIONS ${rwxr_xr_x})
if(programs)
  file(CHMOD ${programs} FILE_PERMISSIONS ${rwxr_xr_x})
endif()
if(files)
  file(CHMOD ${files} FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()
