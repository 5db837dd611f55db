# Compiler settings shared by every target of the project.

# Undefined behaviour stops a run through UBSAN_OPTIONS=halt_on_error=1
# (scripts/run-sanitizer-tests); building with -fno-sanitize-recover instead
# makes g++ 12 miscompile calls into Boost.Python (a crash inside the library
# with no report).
if(MALLOWICK_SANITIZE STREQUAL "thread")
  # ThreadSanitizer (-DMALLOWICK_SANITIZE=thread; scripts/run-sanitizer-tests
  # --thread). It cannot be combined with AddressSanitizer.
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(MALLOWICK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Warnings for the project's own code; generated and third-party code is
# compiled without them where noted by the target.
function(mallowick_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()

# Adds a GoogleTest executable, registered with CTest test by test.
#   mallowick_add_test(NAME name SOURCES ... LIBS ... [PROPERTIES ...])
function(mallowick_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  mallowick_warnings(${T_NAME})
  set(T_PROPERTIES_ARG)
  if(T_PROPERTIES)
    set(T_PROPERTIES_ARG PROPERTIES ${T_PROPERTIES})
  endif()
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  # The test environment goes in front of the command (kept layouts go to a
  # folder of the build tree, never the user's cache): gtest_discover_tests
  # flattens a list-valued ENVIRONMENT property, which would also swallow the
  # properties that follow it. A parameterised case is listed by its name
  # alone (NO_PRETTY_VALUES): a parameter's printed bytes hold addresses that
  # change from run to run.
  set_property(TARGET ${T_NAME} PROPERTY CROSSCOMPILING_EMULATOR
    ${CMAKE_COMMAND} -E env MALLOWICK_SOURCE_DIR=${PROJECT_SOURCE_DIR} QT_QPA_PLATFORM=offscreen
    XDG_CACHE_HOME=${PROJECT_BINARY_DIR}/tests/cache)
  gtest_discover_tests(${T_NAME}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    DISCOVERY_TIMEOUT 60
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    ${T_PROPERTIES_ARG})
endfunction()

# The fontconfig configuration with only the fonts scripts/install-deps
# provides, which tests/fonts writes.
set(MALLOWICK_TEST_FONTS_CONF ${PROJECT_BINARY_DIR}/tests/fonts/fonts.conf)

# Registers the tests of a test executable made by mallowick_add_test once
# more, named "OwnFonts." and the test's name, under that configuration:
# pictures must come out right with the fonts the project installs as well as
# with this machine's own.
#   mallowick_test_with_own_fonts(target [property value ...])
function(mallowick_test_with_own_fonts target)
  gtest_discover_tests(${target}
    TEST_PREFIX "OwnFonts."
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    DISCOVERY_TIMEOUT 60
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "FONTCONFIG_FILE=${MALLOWICK_TEST_FONTS_CONF}" ${ARGN})
endfunction()
