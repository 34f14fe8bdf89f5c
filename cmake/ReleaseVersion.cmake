# What a build of this tree is called, and when it was made, from git.
#
# flagdemo_release_version(SOURCE_DIR VERSION) sets, in the caller's scope:
#   FLAGDEMO_PACKAGE_VERSION  the name of the packages' version: VERSION for
#       a clean checkout of the release tag v<VERSION>, and a snapshot name
#       for anything else. One string serves the archives and the Debian
#       package, so it is written to sort as dpkg sorts:
#         1.0.0~git20270101.223015.abc1234   a commit before the release
#                                            1.0.0 (no tag v1.0.0 behind it)
#         1.0.0+git20270101.223015.abc1234   a commit after the tag v1.0.0,
#                                            before the version is raised
#       the commit's date and time (UTC) keeping snapshots in order, and
#       .dirty added when the tree has uncommitted changes; 1.0.0~nogit for
#       a tree without its history.
#   FLAGDEMO_RELEASE  TRUE for a release, FALSE for a snapshot.
#   FLAGDEMO_SOURCE_DATE_EPOCH  the commit's time, seconds since 1970: the
#       time every file of the packages carries, and the Windows program's
#       link time stamp, so that one commit always builds the same bytes.
#       SOURCE_DATE_EPOCH from the environment wins, as reproducible builds
#       expect; without git or it, the time of configuring.
#   FLAGDEMO_RELEASE_DATE  that time as 2027-01-01, for the changelog, the
#       metadata and the manual page; FLAGDEMO_RELEASE_TIME_RFC2822 as
#       "Fri, 01 Jan 2027 22:30:15 +0000", for the Debian changelog.
#
# Script mode, for the tests: cmake -DSOURCE_DIR=<dir> -DVERSION=<v> -P this
# file prints "package <name>" and "release TRUE|FALSE".

function(flagdemo_release_version source_dir version)
  set(package ${version})
  set(release FALSE)
  set(epoch "")
  find_package(Git QUIET)
  if(GIT_FOUND)
    # Only the tree's own history: a copy unpacked inside another checkout
    # is not that checkout's commit.
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel
      WORKING_DIRECTORY ${source_dir}
      OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE head_result ERROR_QUIET)
    file(REAL_PATH "${source_dir}" source_real)
    if(head_result EQUAL 0)
      file(REAL_PATH "${top}" top)
    endif()
  endif()
  if(GIT_FOUND AND head_result EQUAL 0 AND top STREQUAL source_real)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct%n%h
      WORKING_DIRECTORY ${source_dir}
      OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE head_result ERROR_QUIET)
  endif()
  if(GIT_FOUND AND head_result EQUAL 0 AND head MATCHES "^([0-9]+)\n([0-9a-f]+)$")
    set(epoch ${CMAKE_MATCH_1})
    set(hash ${CMAKE_MATCH_2})
    # Untracked files count too: a file that the build picks up by its
    # folder changes the program as much as an edited one.
    execute_process(COMMAND ${GIT_EXECUTABLE} status --porcelain
      WORKING_DIRECTORY ${source_dir}
      OUTPUT_VARIABLE changes OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    set(dirty FALSE)
    if(NOT changes STREQUAL "")
      set(dirty TRUE)
    endif()
    set(tag v${version})
    execute_process(COMMAND ${GIT_EXECUTABLE} tag --points-at HEAD --list ${tag}
      WORKING_DIRECTORY ${source_dir}
      OUTPUT_VARIABLE tag_here OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(tag_here STREQUAL tag AND NOT dirty)
      set(release TRUE)
    else()
      # Past the release tag the snapshot sorts above the release, before it
      # below: "~" sorts before anything, even the end of the version.
      execute_process(COMMAND ${GIT_EXECUTABLE} merge-base --is-ancestor refs/tags/${tag} HEAD
        WORKING_DIRECTORY ${source_dir}
        RESULT_VARIABLE released ERROR_QUIET OUTPUT_QUIET)
      set(sign "~")
      if(released EQUAL 0)
        set(sign "+")
      endif()
      flagdemo_utc_time(when "%Y%m%d.%H%M%S" ${epoch})
      set(package "${version}${sign}git${when}.${hash}")
      if(dirty)
        string(APPEND package ".dirty")
      endif()
    endif()
  else()
    # No history to name it by (a tree copied without .git): never the
    # release.
    set(package "${version}~nogit")
  endif()
  if(DEFINED ENV{SOURCE_DATE_EPOCH} AND "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
    set(epoch $ENV{SOURCE_DATE_EPOCH})
  endif()
  if(epoch STREQUAL "")
    string(TIMESTAMP epoch "%s" UTC)
  endif()
  flagdemo_utc_time(date "%Y-%m-%d" ${epoch})
  flagdemo_utc_time(rfc2822 "%a, %d %b %Y %H:%M:%S +0000" ${epoch})
  set(FLAGDEMO_PACKAGE_VERSION ${package} PARENT_SCOPE)
  set(FLAGDEMO_RELEASE ${release} PARENT_SCOPE)
  set(FLAGDEMO_SOURCE_DATE_EPOCH ${epoch} PARENT_SCOPE)
  set(FLAGDEMO_RELEASE_DATE ${date} PARENT_SCOPE)
  set(FLAGDEMO_RELEASE_TIME_RFC2822 "${rfc2822}" PARENT_SCOPE)
endfunction()

# flagdemo_utc_time(VARIABLE FORMAT EPOCH): the time EPOCH (now if empty)
# in FORMAT, as string(TIMESTAMP) writes it. string(TIMESTAMP) takes its
# time from SOURCE_DATE_EPOCH, so it is set for the call alone.
function(flagdemo_utc_time variable format epoch)
  set(saved_set FALSE)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(saved_set TRUE)
    set(saved "$ENV{SOURCE_DATE_EPOCH}")
  endif()
  if(epoch STREQUAL "")
    unset(ENV{SOURCE_DATE_EPOCH})
  else()
    set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  endif()
  string(TIMESTAMP text "${format}" UTC)
  if(saved_set)
    set(ENV{SOURCE_DATE_EPOCH} "${saved}")
  else()
    unset(ENV{SOURCE_DATE_EPOCH})
  endif()
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  flagdemo_release_version("${SOURCE_DIR}" "${VERSION}")
  message("package ${FLAGDEMO_PACKAGE_VERSION}")
  message("release ${FLAGDEMO_RELEASE}")
endif()
