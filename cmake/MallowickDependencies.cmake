# Every external part the project builds against, found once for all targets.

# Debian's CPython 3.11, never another python3 that may be first on PATH.
set(Python3_EXECUTABLE /usr/bin/python3.11 CACHE FILEPATH "The Python interpreter to embed")
find_package(Python3 3.11 EXACT REQUIRED COMPONENTS Interpreter Development.Embed)

find_package(Boost 1.74 REQUIRED COMPONENTS python311)
add_library(mallowick_boost_python INTERFACE)
target_link_libraries(mallowick_boost_python INTERFACE Boost::python311 Python3::Python)
target_compile_definitions(mallowick_boost_python INTERFACE
  BOOST_BIND_GLOBAL_PLACEHOLDERS BOOST_ALLOW_DEPRECATED_HEADERS)

find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Svg PrintSupport Test Charts)

# QScintilla ships neither a CMake package nor a pkg-config file.
find_path(QSCI_INCLUDE_DIR Qsci/qsciscintilla.h PATHS /usr/include/x86_64-linux-gnu/qt6 REQUIRED)
find_library(QSCI_LIBRARY NAMES qscintilla2_qt6 REQUIRED)
add_library(QScintilla::QScintilla UNKNOWN IMPORTED)
set_target_properties(QScintilla::QScintilla PROPERTIES
  IMPORTED_LOCATION ${QSCI_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${QSCI_INCLUDE_DIR})
target_link_libraries(QScintilla::QScintilla INTERFACE Qt6::Widgets Qt6::PrintSupport)

find_package(PkgConfig REQUIRED)
pkg_check_modules(GVC REQUIRED IMPORTED_TARGET libgvc libcgraph)

find_package(FLEX REQUIRED)
find_package(BISON 3.8 REQUIRED)

find_package(GTest REQUIRED)
include(GoogleTest)
if(MALLOWICK_BENCH)
  find_package(benchmark REQUIRED)
endif()
