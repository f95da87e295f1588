# The source files of a tree, as the layer check reads them and the build's check step depends on
# them: every .h, .cpp and .c under the root, leaving out hidden folders and build trees (a folder
# holding a CMakeCache.txt or a CMakeFiles folder) and any folder given in SKIP.
#
# tess_tree_sources(<root> <out> [SKIP folder ...]): <out> gets the paths relative to <root>.
# Outside script mode the listings are CONFIGURE_DEPENDS, so a new file or folder reruns CMake.

function(tess_tree_sources root out)
  cmake_parse_arguments(T "" "" "SKIP" ${ARGN})
  set(depends CONFIGURE_DEPENDS)
  if(CMAKE_SCRIPT_MODE_FILE)
    set(depends "")
  endif()
  set(found "")
  set(pending ${root})
  while(pending)
    list(POP_FRONT pending folder)
    if(EXISTS ${folder}/CMakeCache.txt OR IS_DIRECTORY ${folder}/CMakeFiles OR folder IN_LIST T_SKIP)
      continue()
    endif()
    file(GLOB entries LIST_DIRECTORIES true ${depends} ${folder}/*)
    foreach(entry IN LISTS entries)
      get_filename_component(name ${entry} NAME)
      if(name MATCHES "^\\.")
        continue()
      elseif(IS_DIRECTORY ${entry})
        list(APPEND pending ${entry})
      elseif(name MATCHES "\\.(h|cpp|c)$")
        file(RELATIVE_PATH relative ${root} ${entry})
        list(APPEND found ${relative})
      endif()
    endforeach()
  endwhile()
  list(SORT found)
  set(${out} ${found} PARENT_SCOPE)
endfunction()
