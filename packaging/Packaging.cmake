# Installation layout, desktop integration and the Debian package.
#
#   lib/tovik/tovik.bin          the program (installed by app/)
#   lib/tovik/tovik.INI          its settings, or under /usr a link to /etc/tovik/tovik.INI
#   bin/tovik                    -> ../lib/tovik/tovik.bin; the settings path follows
#                                   /proc/self/exe, so the link finds them beside the real file
#   share/applications/tovik.desktop, share/icons/hicolor/<size>/apps/tovik.png,
#   share/man/man1/tovik.1.gz, <sysconf>/xdg/autostart/tovik.desktop (turned off)
#
# Include from the top-level CMakeLists.txt after app/.

set(tovik_pkg_dir ${CMAKE_CURRENT_LIST_DIR})
set(tovik_pkg_out ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${tovik_pkg_out}/system)

# Folders 0755, in the package whatever the umask of whoever builds it (CPack's
# setting below); a plain install still narrows them by the installer's umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The launcher and the system settings link, made here and installed as links.
file(CREATE_LINK ../lib/tovik/tovik.bin ${tovik_pkg_out}/tovik SYMBOLIC)
file(CREATE_LINK /etc/tovik/tovik.INI ${tovik_pkg_out}/system/tovik.INI SYMBOLIC)
install(FILES ${tovik_pkg_out}/tovik DESTINATION bin)

install(FILES ${tovik_pkg_dir}/tovik.desktop DESTINATION share/applications)

# The manual page, with the project's version, compressed as Debian expects.
# gzip -n leaves the time out of the file, so the same page gives the same file.
configure_file(${tovik_pkg_dir}/tovik.1 ${tovik_pkg_out}/tovik.1 @ONLY)
find_program(TOVIK_GZIP NAMES gzip REQUIRED)
add_custom_command(
  OUTPUT ${tovik_pkg_out}/tovik.1.gz
  COMMAND ${TOVIK_GZIP} -9 -n -k -f ${tovik_pkg_out}/tovik.1
  DEPENDS ${tovik_pkg_out}/tovik.1
  COMMENT "Compressing the manual page"
  VERBATIM)
add_custom_target(tovik_manual ALL DEPENDS ${tovik_pkg_out}/tovik.1.gz)
install(FILES ${tovik_pkg_out}/tovik.1.gz DESTINATION share/man/man1)

# The theme icons: MAINICON's drawing, at its own 32x32 and scaled up by whole
# factors with nearest-neighbour sampling, so the two-colour pixels stay sharp.
find_program(TOVIK_CONVERT NAMES convert DOC "ImageMagick's convert, for the theme icons")
if(TOVIK_CONVERT)
  set(icon_text ${PROJECT_SOURCE_DIR}/resources/MAINICON.icon)
  set(icon_xpm ${tovik_pkg_out}/tovik.xpm)
  add_custom_command(
    OUTPUT ${icon_xpm}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${icon_text} -DOUTPUT=${icon_xpm} -P
            ${tovik_pkg_dir}/IconToXpm.cmake
    DEPENDS ${icon_text} ${tovik_pkg_dir}/IconToXpm.cmake
    COMMENT "Converting MAINICON to XPM"
    VERBATIM)
  set(icon_pngs)
  foreach(size 32 64 128)
    set(png ${tovik_pkg_out}/icons/${size}x${size}/tovik.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${tovik_pkg_out}/icons/${size}x${size}
      # -strip and no date chunks: the same drawing gives the same file.
      COMMAND ${TOVIK_CONVERT} xpm:${icon_xpm} -sample ${size}x${size} -strip -define
              png:exclude-chunks=date,time PNG32:${png}
      DEPENDS ${icon_xpm}
      COMMENT "Rendering the ${size}x${size} icon"
      VERBATIM)
    list(APPEND icon_pngs ${png})
    install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(tovik_icons ALL DEPENDS ${icon_pngs})
else()
  message(WARNING "ImageMagick's convert was not found: the theme icons are not installed")
endif()

# What depends on the install prefix is decided when installing.
install(CODE "set(tovik_pkg_dir [[${tovik_pkg_dir}]])
set(tovik_pkg_out [[${tovik_pkg_out}]])
include([[${tovik_pkg_dir}/InstallConfig.cmake]])")

# The Debian package. CPack installs with DESTDIR and the prefix /usr, so the
# package gets the system layout of InstallConfig.cmake.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tovik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Dunmere Inc.")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "restarts the computer every day at a set time")
# CPack puts the summary in front as the first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tovik lives as an icon in the notification area and restarts the machine
every day at the time of day stored in its settings file, through
systemd-logind. It is meant for kiosks, lab and build machines and shared
desktops that must come back fresh every morning. It also runs without a
display.")
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Dunmere Inc.")
set(CPACK_DEBIAN_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${tovik_pkg_dir}/conffiles ${tovik_pkg_dir}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

# The package is made from a plain build; sanitizer builds do not install it.
if(TOVIK_TESTS AND NOT TOVIK_SANITIZE AND NOT TOVIK_FUZZ)
  add_test(NAME packaging.package
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/packaging/package.sh ${PROJECT_BINARY_DIR}
                   ${PROJECT_SOURCE_DIR}/resources/MAINICON.icon ${PROJECT_VERSION}
                   $<IF:$<BOOL:${TOVIK_QT}>,ON,OFF>)
  set_tests_properties(packaging.package PROPERTIES TIMEOUT 300 LABELS packaging
                                                    SKIP_RETURN_CODE 77)
endif()
