# cmake -DFOLDER=<folder> -P name_page_data.cmake
# emscripten's file packager names flagdemo.data in flagdemo.js with a
# random UUID, which only its IndexedDB cache (not used here) reads, and
# which alone would make each build of the page differ from the last. It
# becomes a UUID named by the data's own hash: the same picture, the same
# name, a new picture, a new one.
cmake_minimum_required(VERSION 3.20)
if(NOT FOLDER OR NOT EXISTS "${FOLDER}/flagdemo.js" OR NOT EXISTS "${FOLDER}/flagdemo.data")
  message(FATAL_ERROR "name_page_data: '${FOLDER}' holds no page with its data")
endif()
file(READ "${FOLDER}/flagdemo.js" script)
file(SHA256 "${FOLDER}/flagdemo.data" data_hash)
# The URL namespace of RFC 4122, for a name that is no URL: any fixed one serves.
string(UUID data_uuid NAMESPACE 6ba7b811-9dad-11d1-80b4-00c04fd430c8 NAME "flagdemo.data ${data_hash}" TYPE SHA1)
string(REGEX REPLACE "\"package_uuid\":\"[0-9a-f-]+\"" "\"package_uuid\":\"${data_uuid}\"" named "${script}")
if(NOT named STREQUAL script)
  file(WRITE "${FOLDER}/flagdemo.js" "${named}")
endif()
