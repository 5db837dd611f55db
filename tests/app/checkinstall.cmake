# Installs the build into an empty folder and checks that the desktop sees
# Mallowick: the program, its desktop entry, the .stm type and the icons.
#   cmake -DBUILD_DIR=... -DPREFIX=... -P checkinstall.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "install failed: ${result}")
endif()

foreach(path
    bin/mallowick
    lib/mallowick/libmallowick_traceplot.so
    lib/mallowick/libmallowick_scripteditor.so
    lib/mallowick/libmallowick_python.so
    share/applications/mallowick.desktop
    share/mime/packages/mallowick.xml
    share/icons/hicolor/scalable/apps/mallowick.svg
    share/icons/hicolor/scalable/mimetypes/application-x-mallowick-document.svg
    share/icons/hicolor/16x16/apps/mallowick.png
    share/icons/hicolor/32x32/apps/mallowick.png
    share/icons/hicolor/48x48/apps/mallowick.png
    share/icons/hicolor/64x64/apps/mallowick.png
    share/icons/hicolor/128x128/apps/mallowick.png
    share/icons/hicolor/256x256/apps/mallowick.png
    share/icons/hicolor/48x48/mimetypes/application-x-mallowick-document.png
    share/man/man1/mallowick.1.gz
    share/bash-completion/completions/mallowick
    share/zsh/vendor-completions/_mallowick
    share/metainfo/io.github.brightfen.mallowick.metainfo.xml
    share/mallowick/examples/worked-example.stm
    share/mallowick/examples/README.md)
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

# The installed program finds its Python scripting beside it: a machine with
# scripts runs from the installed examples.
execute_process(COMMAND ${PREFIX}/bin/mallowick --run ${PREFIX}/share/mallowick/examples/thermostat.stm --steps 1
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT output MATCHES "^0\t")
  message(FATAL_ERROR "the installed program does not run a machine with scripts: ${result} ${errors}")
endif()

file(READ ${PREFIX}/share/applications/mallowick.desktop entry)
foreach(line "Exec=mallowick %f" "Icon=mallowick" "MimeType=application/x-mallowick-document;")
  string(FIND "${entry}" "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the desktop entry lacks ${line}")
  endif()
endforeach()

file(READ ${PREFIX}/share/mime/packages/mallowick.xml mime)
foreach(text "type=\"application/x-mallowick-document\"" "<glob pattern=\"*.stm\"/>" "<comment>Mallowick state machine</comment>"
    "<match type=\"string\" value=\"&lt;states&gt;\" offset=\"0\"/>")
  string(FIND "${mime}" "${text}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the MIME type lacks ${text}")
  endif()
endforeach()

# Where the shared MIME database is installed, build it from the package and
# ask it which type a .stm file has.
find_program(UPDATE_MIME update-mime-database)
if(UPDATE_MIME)
  execute_process(COMMAND ${UPDATE_MIME} ${PREFIX}/share/mime RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  file(READ ${PREFIX}/share/mime/globs globs)
  string(FIND "${globs}" "application/x-mallowick-document:*.stm" at)
  if(NOT result EQUAL 0 OR at LESS 0)
    message(FATAL_ERROR "the MIME database does not map *.stm to application/x-mallowick-document")
  endif()
endif()
file(REMOVE_RECURSE ${PREFIX})
