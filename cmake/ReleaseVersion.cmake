# What a build of this tree is called, and when it was made, from git.
#
# flagdemo_release_version(SOURCE_DIR VERSION) sets, in the caller's scope:
#   FLAGDEMO_PACKAGE_VERSION  the name of the packages' version: VERSION for
#       a clean checkout of the release tag v<VERSION>, and a snapshot name
#       for anything else. One string serves the archives and the Debian
#       package, so it is written to sort as dpkg sorts:
#         1.0.0~git20270101.223015.abc1234def  a commit before the release
#                                              1.0.0 (no tag v1.0.0 behind
#                                              it)
#         1.0.0+git20270101.223015.abc1234def  a commit after the tag
#                                              v1.0.0, before the version
#                                              is raised
#       the commit's date and time (UTC) keeping snapshots in order, the
#       first 10 digits of its hash, and .dirty added when the tree has
#       uncommitted changes; 1.0.0~nogit for a tree without its history.
#       (10 digits tell commits apart beside the time to the second, and
#       keep even a .dirty Debian package's file name within the 80
#       characters that lintian allows.)
#       The name comes from the commit and the tags alone, so every clone
#       names a commit the same: not git's abbreviation of the hash, which
#       grows with the repository and follows core.abbrev, and not what a
#       shallow clone happens to hold. A shallow clone fetches the release
#       tag, and the history between it and the commit, from origin; one
#       that cannot stops configuring and says why.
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
    execute_process(COMMAND ${GIT_EXECUTABLE} -c log.showSignature=false log -1 --format=%ct%n%H
      WORKING_DIRECTORY ${source_dir}
      OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE head_result ERROR_QUIET)
  endif()
  if(GIT_FOUND AND head_result EQUAL 0 AND head MATCHES "^([0-9]+)\n([0-9a-f]+)$")
    set(epoch ${CMAKE_MATCH_1})
    string(SUBSTRING ${CMAKE_MATCH_2} 0 10 hash)
    # Untracked files count too, whatever status.showUntrackedFiles says: a
    # file that the build picks up by its folder changes the program as much
    # as an edited one.
    execute_process(COMMAND ${GIT_EXECUTABLE} status --porcelain --untracked-files=normal
      WORKING_DIRECTORY ${source_dir}
      OUTPUT_VARIABLE changes OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    set(dirty FALSE)
    if(NOT changes STREQUAL "")
      set(dirty TRUE)
    endif()
    set(tag v${version})
    flagdemo_fetch_release_tag(${source_dir} ${tag})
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

# flagdemo_fetch_release_tag(SOURCE_DIR TAG): in a shallow clone, TAG and
# the history from it to HEAD, so that the clone can tell whether TAG comes
# before HEAD as a full clone can. A shallow clone holds only the tags of
# the commits it fetched, and its history ends where its depth does: without
# both, a commit after the release would be named as one before it. Nothing
# is fetched when the clone already shows TAG before HEAD, nor when origin
# has no TAG (no release yet: the history cannot change the name); a clone
# that cannot ask origin stops here, naming what git said.
function(flagdemo_fetch_release_tag source_dir tag)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --is-shallow-repository
    WORKING_DIRECTORY ${source_dir}
    OUTPUT_VARIABLE shallow OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT shallow STREQUAL "true")
    return()
  endif()
  execute_process(COMMAND ${GIT_EXECUTABLE} merge-base --is-ancestor refs/tags/${tag} HEAD
    WORKING_DIRECTORY ${source_dir}
    RESULT_VARIABLE before_head ERROR_QUIET OUTPUT_QUIET)
  if(before_head EQUAL 0)
    return()
  endif()
  set(stop "${source_dir} is a shallow clone: its history is too short to tell whether the release tag ${tag} comes before its commit, which changes the version's name")
  set(remedy "Fetch the tags and the history (git fetch --unshallow --tags origin), or clone in full.")
  execute_process(COMMAND ${GIT_EXECUTABLE} ls-remote --tags origin refs/tags/${tag}
    WORKING_DIRECTORY ${source_dir}
    RESULT_VARIABLE asked OUTPUT_VARIABLE at_origin ERROR_VARIABLE why
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE)
  if(NOT asked EQUAL 0)
    message(FATAL_ERROR "${stop}, and asking origin for the tag failed:\n${why}\n${remedy}")
  endif()
  execute_process(COMMAND ${GIT_EXECUTABLE} show-ref --verify --quiet refs/tags/${tag}
    WORKING_DIRECTORY ${source_dir}
    RESULT_VARIABLE known_here)
  if(at_origin STREQUAL "" AND NOT known_here EQUAL 0)
    return()
  endif()
  message(STATUS "Fetching ${tag} and the history before HEAD from origin (a shallow clone)")
  set(fetch ${GIT_EXECUTABLE} fetch --quiet --no-tags --unshallow origin)
  if(NOT at_origin STREQUAL "")
    list(APPEND fetch +refs/tags/${tag}:refs/tags/${tag})
  endif()
  execute_process(COMMAND ${fetch}
    WORKING_DIRECTORY ${source_dir}
    RESULT_VARIABLE fetched ERROR_VARIABLE why OUTPUT_QUIET ERROR_STRIP_TRAILING_WHITESPACE)
  if(NOT fetched EQUAL 0)
    message(FATAL_ERROR "${stop}, and fetching it from origin failed:\n${why}\n${remedy}")
  endif()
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
