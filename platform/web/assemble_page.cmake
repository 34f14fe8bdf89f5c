# cmake -DSOURCE=<flagdemo.html> -DOUTPUT=<file> -P assemble_page.cmake
# The page is one file: the stylesheet and the scripts that flagdemo.html
# names beside it (inside.css, inside.js, launcher.js) are written into it,
# so that the page's folder keeps its five files (prune_page_folder.cmake).
cmake_minimum_required(VERSION 3.20)
get_filename_component(dir "${SOURCE}" DIRECTORY)
file(READ "${SOURCE}" page)
foreach(pair "inside.css|<link rel=\"stylesheet\" href=\"inside.css\">|<style>|</style>"
             "inside.js|<script src=\"inside.js\"></script>|<script>|</script>"
             "launcher.js|<script src=\"launcher.js\"></script>|<script>|</script>")
  string(REPLACE "|" ";" parts "${pair}")
  list(GET parts 0 name)
  list(GET parts 1 tag)
  list(GET parts 2 open)
  list(GET parts 3 close)
  string(FIND "${page}" "${tag}" at)
  if(at LESS 0)
    message(FATAL_ERROR "assemble_page: ${SOURCE} does not name ${name} as ${tag}")
  endif()
  file(READ "${dir}/${name}" content)
  string(REPLACE "${tag}" "${open}\n${content}${close}" page "${page}")
endforeach()
file(WRITE "${OUTPUT}" "${page}")
