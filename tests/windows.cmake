# The Windows edition's tests, run under Wine: the unit tests that need nothing
# of the stand-in's test seams, the differential test of the Win32 functions the
# program relies on, and the end-to-end run of tovik.exe. One Wine prefix, one
# wineserver and one Xvfb serve the whole run (windows/wine-run.sh).
# Another build (the other width) may name the same state, so that both run
# their suites in one prefix with one wineserver.
set(TOVIK_WINE_STATE ${CMAKE_BINARY_DIR}/wine CACHE PATH "Wine prefix, wineserver and Xvfb state")
set(wine_state ${TOVIK_WINE_STATE})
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

# The reboot window against zone records as Windows keeps them; and Wine's own
# record, one run per zone (Wine takes the zone from TZ).
tovik_wine_tests(reboot_window_tests app/reboot_window_test.cpp)
add_executable(zone_record_tests windows/zone_record_test.cpp)
target_link_libraries(zone_record_tests PRIVATE app gtest_main)
target_link_options(zone_record_tests PRIVATE -static)
foreach(zone Europe/Berlin America/New_York)
  add_test(NAME wine.zone_record.${zone} COMMAND zone_record_tests)
  set_tests_properties(wine.zone_record.${zone} PROPERTIES ENVIRONMENT "TZ=${zone}"
                       FIXTURES_REQUIRED wine TIMEOUT 120)
endforeach()

tovik_wine_tests(framework_tests
                 framework/form_win32_test.cpp
                 framework/format_settings_test.cpp
                 framework/inifiles_test.cpp
                 framework/layout_parser_test.cpp
                 framework/layout_reader_test.cpp
                 framework/lists_test.cpp
                 framework/sysutils_test.cpp)
tovik_wine_tests(app_tests app/layout_test.cpp windows/main_icon_test.cpp
                 $<TARGET_OBJECTS:tovik_resources>)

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

# tovik.exe as a Windows user meets it: a shell that comes back, a settings
# folder its user cannot write, Close while an error box is open, the restart
# at the default time. window_probe.exe looks at its windows from inside Wine.
add_executable(window_probe windows/window_probe.c)
target_link_libraries(window_probe PRIVATE gdi32 shell32)
target_link_options(window_probe PRIVATE -static)
foreach(name taskbar readonly_settings default_restart manifest_dpi)
  add_test(NAME wine.${name}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/${name}_wine.sh ${wine_run} ${wine_state}
                   $<TARGET_FILE:tovik> $<TARGET_FILE:window_probe>)
  set_tests_properties(wine.${name} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 180
                       SKIP_RETURN_CODE 77)
endforeach()
# trayer owns the display's tray, the restart ends the whole Wine session, and
# LogPixels is read by every program that starts.
set_tests_properties(wine.taskbar wine.default_restart wine.manifest_dpi PROPERTIES RUN_SERIAL ON)

# The zip a Windows user downloads, made by cpack from this build.
add_test(NAME windows.zip COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/zip_test.sh
                                  ${CMAKE_BINARY_DIR} $<TARGET_FILE:tovik>)
set_tests_properties(windows.zip PROPERTIES TIMEOUT 120)
