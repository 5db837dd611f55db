# Builds the Debian package from the build tree, reads what it depends on,
# unpacks it into an empty folder and runs the program from there; lintian
# must find no error in it.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DVERSION=... -P checkpackage.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${result}):\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

foreach(tool cpack dpkg-deb dpkg-shlibdeps lintian)
  find_program(found_${tool} ${tool})
  if(NOT found_${tool})
    message(FATAL_ERROR "${tool} is missing: run scripts/install-deps")
  endif()
endforeach()

run(${found_cpack} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR})
set(package ${WORK_DIR}/mallowick_${VERSION}_amd64.deb)
if(NOT EXISTS ${package})
  file(GLOB made ${WORK_DIR}/*.deb)
  message(FATAL_ERROR "no ${package}; cpack made: ${made}")
endif()

run(${found_dpkg-deb} --field ${package} Depends)
string(REPLACE ", " ";" depends "${out}")
string(STRIP "${depends}" depends)
foreach(needed "libpython3\\.11|python3\\.11" "libpython3\\.11-stdlib" "libgvc6" "fonts-liberation2")
  set(met FALSE)
  foreach(entry ${depends})
    if(entry MATCHES "^(${needed})( |$)")
      set(met TRUE)
    endif()
  endforeach()
  if(NOT met)
    message(FATAL_ERROR "Depends names no ${needed}: ${out}")
  endif()
endforeach()

set(root ${WORK_DIR}/root)
run(${found_dpkg-deb} -x ${package} ${root})
foreach(path
    usr/bin/mallowick
    usr/share/applications/mallowick.desktop
    usr/share/mime/packages/mallowick.xml
    usr/share/icons/hicolor/scalable/apps/mallowick.svg
    usr/share/icons/hicolor/16x16/apps/mallowick.png
    usr/share/icons/hicolor/256x256/apps/mallowick.png
    usr/share/man/man1/mallowick.1.gz
    usr/share/bash-completion/completions/mallowick
    usr/share/zsh/vendor-completions/_mallowick
    usr/share/metainfo/io.github.brightfen.mallowick.metainfo.xml
    usr/share/mallowick/examples/worked-example.stm
    usr/share/mallowick/examples/counter.stm)
  if(NOT EXISTS ${root}/${path})
    message(FATAL_ERROR "the package lacks /${path}")
  endif()
endforeach()

# The unpacked program runs on the system's libraries alone.
set(program ${root}/usr/bin/mallowick)
run(${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH QT_QPA_PLATFORM=offscreen ${program} --version)
if(NOT out STREQUAL "mallowick ${VERSION}\n")
  message(FATAL_ERROR "--version said: ${out}${err}")
endif()
run(${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH --unset=DISPLAY ${program}
    --render ${WORK_DIR}/worked.png ${root}/usr/share/mallowick/examples/worked-example.stm --steps 2)
file(READ ${WORK_DIR}/worked.png signature LIMIT 8 HEX)
if(NOT signature STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "--render wrote no PNG: ${signature} ${err}")
endif()

# Errors only: warnings and notes are advice.
execute_process(COMMAND ${found_lintian} --no-tag-display-limit ${package}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX MATCHALL "(^|\n)E: [^\n]*" errors "${out}")
if(errors)
  message(FATAL_ERROR "lintian finds errors:\n${out}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
