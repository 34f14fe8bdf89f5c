# cmake -DFOLDER=<folder> -P prune_page_folder.cmake
# The page's folder is served as it is (make serve, the web package), so it
# keeps the page's five files and nothing else: what an older build left
# there (test programs, a loose Data/) would otherwise be served with it.
cmake_minimum_required(VERSION 3.20)
# Only ever a folder that already holds the page just linked.
if(NOT FOLDER OR NOT EXISTS "${FOLDER}/flagdemo.js")
  message(FATAL_ERROR "prune_page_folder: '${FOLDER}' is not a page's folder")
endif()
set(page_files flagdemo.html flagdemo.js flagdemo.wasm flagdemo.data flagdemo.png)
file(GLOB entries LIST_DIRECTORIES true "${FOLDER}/*" "${FOLDER}/.*")
foreach(entry IN LISTS entries)
  get_filename_component(name "${entry}" NAME)
  if(NOT name IN_LIST page_files AND NOT name MATCHES "^\\.\\.?$")
    file(REMOVE_RECURSE "${entry}")
  endif()
endforeach()
