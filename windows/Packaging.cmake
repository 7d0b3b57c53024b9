# The Windows edition's package: a zip of tovik.exe with README.txt, the
# Windows user's instructions (docs/WINDOWS.md with CRLF line ends). The
# settings file tovik.INI is not shipped: the program makes it beside itself at
# the first start, with the default time.
set(windows_readme ${CMAKE_BINARY_DIR}/README.txt)
add_custom_command(
  OUTPUT ${windows_readme}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/docs/WINDOWS.md -DOUTPUT=${windows_readme}
          -P ${PROJECT_SOURCE_DIR}/windows/crlf.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/WINDOWS.md ${PROJECT_SOURCE_DIR}/windows/crlf.cmake
  COMMENT "Making README.txt"
  VERBATIM)
add_custom_target(windows_readme ALL DEPENDS ${windows_readme})
install(FILES ${windows_readme} DESTINATION .)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tovik)
set(CPACK_PACKAGE_VENDOR "Dunmere Inc.")
set(CPACK_SYSTEM_NAME windows-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_FILE_NAME tovik-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
include(CPack)
