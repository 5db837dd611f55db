# A suite, benchmark or probe that needs a part of the tree stops the
# configure when that part is missing, instead of dropping out of the build
# without a word.
#   mallowick_require(<what needs it> [TARGETS target...] [FILES path...])
function(mallowick_require what)
  cmake_parse_arguments(R "" "" "TARGETS;FILES" ${ARGN})
  foreach(target ${R_TARGETS})
    if(NOT TARGET ${target})
      message(FATAL_ERROR "${what} needs the target ${target}, which this tree does not define")
    endif()
  endforeach()
  foreach(path ${R_FILES})
    if(NOT EXISTS ${path})
      message(FATAL_ERROR "${what} needs ${path}, which is missing")
    endif()
  endforeach()
endfunction()

# Adds every folder under the current one as a subdirectory; a folder without
# a CMakeLists.txt stops the configure, since whatever it holds would never
# be built or run.
function(mallowick_add_every_folder)
  file(GLOB entries LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(entry ${entries})
    if(IS_DIRECTORY ${entry})
      mallowick_require("The folder ${entry}" FILES ${entry}/CMakeLists.txt)
      add_subdirectory(${entry})
    endif()
  endforeach()
endfunction()
