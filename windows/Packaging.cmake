# The Windows edition's package: a zip of tovik.exe with the README. The settings
# file tovik.INI is not shipped: the program makes it beside itself at the first
# start, with the default time.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tovik)
set(CPACK_PACKAGE_VENDOR "Dunmere Inc.")
set(CPACK_SYSTEM_NAME windows-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_FILE_NAME tovik-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
include(CPack)
