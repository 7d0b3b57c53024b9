# The Windows edition's tests, run under Wine: the unit tests that need nothing
# of the stand-in's test seams, the differential test of the Win32 functions the
# program relies on, and the end-to-end run of tovik.exe. One Wine prefix, one
# wineserver and one Xvfb serve the whole run (windows/wine-run.sh).
set(wine_state ${CMAKE_BINARY_DIR}/wine)
set(wine_run ${PROJECT_SOURCE_DIR}/windows/wine-run.sh)
set(CMAKE_CROSSCOMPILING_EMULATOR bash ${wine_run} ${wine_state})

set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
include(GoogleTest)

# The end of the run: wineserver and Xvfb go, whichever tests ran.
add_test(NAME wine.stop COMMAND bash ${wine_run} ${wine_state} --stop)
set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine)

function(tovik_wine_tests name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE app gtest_main)
  target_link_options(${name} PRIVATE -static)
  # The first discovery of a run may create the prefix (wineboot -i).
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 180
                       PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 120)
endfunction()

tovik_wine_tests(framework_tests
                 framework/form_win32_test.cpp
                 framework/format_settings_test.cpp
                 framework/inifiles_test.cpp
                 framework/layout_parser_test.cpp
                 framework/layout_reader_test.cpp
                 framework/lists_test.cpp
                 framework/sysutils_test.cpp)
tovik_wine_tests(app_tests app/layout_test.cpp $<TARGET_OBJECTS:tovik_resources>)

# The table of Win32 cases that also runs against the stand-in, once per LANG
# (Wine's GetLocaleInfoA follows LANG).
add_executable(differential_tests differential/win32_functions_test.cpp)
target_link_libraries(differential_tests PRIVATE platform gtest_main)
target_link_options(differential_tests PRIVATE -static)
foreach(lang C C.UTF-8 en_US.UTF-8 fi_FI.UTF-8)
  add_test(NAME differential.${lang} COMMAND differential_tests)
  # Wine keeps the user's locale in the registry that all processes of the
  # wineserver share, each taking it from its environment as it starts: two at
  # once with different locales would see each other's.
  set_tests_properties(differential.${lang} PROPERTIES ENVIRONMENT "LC_ALL=${lang}"
                       FIXTURES_REQUIRED wine RUN_SERIAL ON TIMEOUT 120)
endforeach()

add_executable(wine_probe windows/probe.c)
target_link_options(wine_probe PRIVATE -static)
add_test(NAME wine.e2e
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/e2e_wine.sh ${wine_run} ${wine_state}
                 $<TARGET_FILE:tovik> $<TARGET_FILE:wine_probe>)
# Alone on the shared display and wineserver: it clicks, types and ends the session.
set_tests_properties(wine.e2e PROPERTIES FIXTURES_REQUIRED wine RUN_SERIAL ON TIMEOUT 300)

add_test(NAME wine.restart_refused
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/restart_refused_wine.sh ${wine_run}
                 ${wine_state} $<TARGET_FILE:tovik>)
# Alone: it takes wineboot.exe out of the shared prefix for a while, and sets
# the locale that every process of the wineserver shares.
set_tests_properties(wine.restart_refused PROPERTIES FIXTURES_REQUIRED wine RUN_SERIAL ON
                     TIMEOUT 120)
