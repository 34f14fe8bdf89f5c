# cmake -DSOURCE=<flagdemo.html> -DOUTPUT=<file> -P assemble_page.cmake
# The page is one file: the stylesheet and the scripts that flagdemo.html
# names (loader.js and launcher.js beside it, and Look inside's in platform/look_inside)
# are written into it, so that the page's folder keeps its five files
# (prune_page_folder.cmake). Look inside's scripts stay inert
# (text/x-look-inside) until the launcher runs them.
cmake_minimum_required(VERSION 3.20)
get_filename_component(dir "${SOURCE}" DIRECTORY)
file(READ "${SOURCE}" page)
foreach(pair "loader.js|<script src=\"loader.js\"></script>|<script>|</script>"
             "../look_inside/panel.css|<link rel=\"stylesheet\" href=\"../look_inside/panel.css\">|<style>|</style>"
             "../look_inside/record_model.js|<script type=\"text/x-look-inside\" src=\"../look_inside/record_model.js\"></script>|<script type=\"text/x-look-inside\">|</script>"
             "../look_inside/words.js|<script type=\"text/x-look-inside\" src=\"../look_inside/words.js\"></script>|<script type=\"text/x-look-inside\">|</script>"
             "../look_inside/panel.js|<script type=\"text/x-look-inside\" src=\"../look_inside/panel.js\"></script>|<script type=\"text/x-look-inside\">|</script>"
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
