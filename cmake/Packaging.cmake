# The Debian package: `cpack -G DEB` in the build tree makes
# mallowick_VERSION_ARCH.deb from the install rules (the program, the desktop
# files, the manual page, the completions and the examples), installed under
# /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mallowick)
set(CPACK_PACKAGE_VENDOR "Brightfen Applications")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor and step simulator for small finite state machines")
set(CPACK_PACKAGE_DESCRIPTION
  "Mallowick edits small finite state machines as a tree and a laid-out graph,\n"
  "steps through them with the current state outlined, and runs, checks and\n"
  "draws them from the command line. States hold one number each; actions and\n"
  "transitions do arithmetic or run Python classes.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Brightfen Applications <mallowick@brightfen.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links are found by dpkg-shlibdeps. Besides them
# it needs at run time Python's standard library for the scripts, the fonts
# its pictures are measured and drawn in, and Qt's SVG plugins for the
# toolbar's icons; Graphviz's layout and text plugins come with libgvc6,
# which the linked libgvc brings.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libpython3.11-stdlib, fonts-liberation2, libqt6svg6")

# What Debian asks of every package: the copyright and the changelog.
set(package_doc ${PROJECT_BINARY_DIR}/package-doc)
file(WRITE ${package_doc}/copyright
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: Mallowick\n"
  "\n"
  "Files: *\n"
  "Copyright: 2027 Brightfen Applications\n"
  "License: proprietary\n"
  " All rights reserved.\n")
# The release's own date, so that the same tree makes the same package.
set(package_date "Fri, 01 Jan 2027 00:00:00 +0000")
file(WRITE ${package_doc}/changelog
  "mallowick (${PROJECT_VERSION}) stable; urgency=medium\n"
  "\n"
  "  * Release ${PROJECT_VERSION}.\n"
  "\n"
  " -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${package_date}\n")
execute_process(COMMAND gzip -9 -n -f ${package_doc}/changelog)
include(GNUInstallDirs)
install(FILES ${package_doc}/copyright ${package_doc}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/mallowick)

include(CPack)
