# Installation layout, desktop integration and the Debian package.
#
#   lib/tovik/tovik.bin          the program (installed by app/)
#   lib/tovik/tovik.INI          its settings, or under /usr a link to /etc/tovik/tovik.INI
#   bin/tovik                    -> ../lib/tovik/tovik.bin; the settings path follows
#                                   /proc/self/exe, so the link finds them beside the real file
#   bin/tovik-check-time         whether a settings file holds a time the check acts on
#   share/applications/tovik.desktop, share/icons/hicolor/<size>/apps/tovik.png,
#   share/tovik/icons/hicolor/index.theme (the icon's sizes, its IconThemePath),
#   share/metainfo/com.dunmere.tovik.metainfo.xml, share/man/man1/tovik{,-check-time}.1.gz,
#   share/doc/tovik/{copyright,changelog.gz}, <sysconf>/xdg/autostart/tovik.desktop
#   (turned off); under /usr also lib/systemd/system/tovik-headless.service (disabled)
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

# The release date is the one of the newest changelog entry, for the manual
# page's .TH and the AppStream release; the entry must be for this version.
file(STRINGS ${tovik_pkg_dir}/changelog tovik_changelog_lines)
list(GET tovik_changelog_lines 0 tovik_changelog_head)
if(NOT tovik_changelog_head MATCHES "^tovik \\(${PROJECT_VERSION}\\) ")
  message(WARNING "packaging/changelog has no entry for ${PROJECT_VERSION} at the top")
endif()
foreach(line IN LISTS tovik_changelog_lines)
  if(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(day ${CMAKE_MATCH_1})
    set(year ${CMAKE_MATCH_3})
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND months "${CMAKE_MATCH_2}" month)
    math(EXPR month "${month} + 1")
    string(LENGTH "${day}" day_length)
    if(day_length EQUAL 1)
      set(day "0${day}")
    endif()
    if(month LESS 10)
      set(month "0${month}")
    endif()
    set(tovik_release_date "${year}-${month}-${day}")
    break()
  endif()
endforeach()
if(NOT tovik_release_date)
  message(FATAL_ERROR "packaging/changelog: no trailer line with a date in its first entry")
endif()

# AppStream wants the component's id in reverse-DNS form, and this file named
# after it. The desktop entry keeps the name "tovik" that the window's X class
# and Wayland app id carry, so a taskbar finds its icon; the metainfo's
# launchable links the two.
configure_file(${tovik_pkg_dir}/com.dunmere.tovik.metainfo.xml
               ${tovik_pkg_out}/com.dunmere.tovik.metainfo.xml @ONLY)
install(FILES ${tovik_pkg_out}/com.dunmere.tovik.metainfo.xml DESTINATION share/metainfo)

# Debian's documentation: the copyright file and the changelog, compressed.
find_program(TOVIK_GZIP NAMES gzip REQUIRED)
add_custom_command(
  OUTPUT ${tovik_pkg_out}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${tovik_pkg_dir}/changelog ${tovik_pkg_out}/changelog
  COMMAND ${TOVIK_GZIP} -9 -n -f ${tovik_pkg_out}/changelog
  DEPENDS ${tovik_pkg_dir}/changelog
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(tovik_changelog ALL DEPENDS ${tovik_pkg_out}/changelog.gz)
install(FILES ${tovik_pkg_dir}/copyright ${tovik_pkg_out}/changelog.gz DESTINATION share/doc/tovik)

# The manual pages, with the project's version, compressed as Debian expects.
# gzip -n leaves the time out of the file, so the same page gives the same file.
foreach(page tovik tovik-check-time)
  configure_file(${tovik_pkg_dir}/${page}.1 ${tovik_pkg_out}/${page}.1 @ONLY)
  add_custom_command(
    OUTPUT ${tovik_pkg_out}/${page}.1.gz
    COMMAND ${TOVIK_GZIP} -9 -n -k -f ${tovik_pkg_out}/${page}.1
    DEPENDS ${tovik_pkg_out}/${page}.1
    COMMENT "Compressing the manual page ${page}.1"
    VERBATIM)
  list(APPEND tovik_manual_pages ${tovik_pkg_out}/${page}.1.gz)
endforeach()
add_custom_target(tovik_manual ALL DEPENDS ${tovik_manual_pages})
install(FILES ${tovik_manual_pages} DESTINATION share/man/man1)

# The theme icons, for every size a panel asks for at one and at two device
# pixels a pixel: each a drawing at its own size, or scaled up by a whole factor
# with nearest-neighbour sampling, so the two-colour pixels stay sharp. Below 32
# the drawings made for those sizes (MAINICON_<size>), at 32 MAINICON's own. A
# folder@2 holds the picture for a panel at twice the scale (GTK looks there
# for 22 pixels at scale 2, say); 18x18 and 44x44 are beside them for hosts
# that look a size up by its folder. Entries are folder:drawing:pixels.
set(theme_icons
    16x16:MAINICON_16:16 18x18:MAINICON_18:18 22x22:MAINICON_22:22 24x24:MAINICON_24:24
    32x32:MAINICON:32 36x36:MAINICON_18:36 44x44:MAINICON_22:44 48x48:MAINICON_24:48
    64x64:MAINICON:64 128x128:MAINICON:128 16x16@2:MAINICON:32 22x22@2:MAINICON_22:44
    24x24@2:MAINICON_24:48 32x32@2:MAINICON:64)
find_program(TOVIK_CONVERT NAMES convert DOC "ImageMagick's convert, for the theme icons")
if(TOVIK_CONVERT)
  set(icon_pngs)
  foreach(entry IN LISTS theme_icons)
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 folder)
    list(GET parts 1 drawing)
    list(GET parts 2 size)
    if(drawing MATCHES "_([0-9]+)$")
      set(side ${CMAKE_MATCH_1})
    else()
      set(side 32)
    endif()
    math(EXPR factor "${size} % ${side}")
    if(NOT factor EQUAL 0)
      message(FATAL_ERROR "${folder}: ${size} pixels is no whole multiple of ${drawing}'s ${side}")
    endif()
    set(icon_text ${PROJECT_SOURCE_DIR}/resources/${drawing}.icon)
    set(icon_xpm ${tovik_pkg_out}/${drawing}.xpm)
    if(NOT xpm_made_${drawing})
      set(xpm_made_${drawing} ON)
      add_custom_command(
        OUTPUT ${icon_xpm}
        COMMAND ${CMAKE_COMMAND} -DINPUT=${icon_text} -DOUTPUT=${icon_xpm} -DSIDE=${side} -P
                ${tovik_pkg_dir}/IconToXpm.cmake
        DEPENDS ${icon_text} ${tovik_pkg_dir}/IconToXpm.cmake
        COMMENT "Converting ${drawing} to XPM"
        VERBATIM)
    endif()
    set(png ${tovik_pkg_out}/icons/${folder}/tovik.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${tovik_pkg_out}/icons/${folder}
      # -strip and no date chunks: the same drawing gives the same file.
      COMMAND ${TOVIK_CONVERT} xpm:${icon_xpm} -sample ${size}x${size} -strip -define
              png:exclude-chunks=date,time PNG32:${png}
      DEPENDS ${icon_xpm}
      COMMENT "Rendering the ${folder} icon"
      VERBATIM)
    list(APPEND icon_pngs ${png})
    install(FILES ${png} DESTINATION share/icons/hicolor/${folder}/apps)
  endforeach()
  # An index of those folders, each of the one size it holds, where the
  # notification icon names it as its theme path (IconThemePath): a host that
  # looks the icon up at 44 pixels (xfce4-panel at scale 2) finds the 44-pixel
  # picture instead of hicolor's 48 scaled down, hicolor itself having no
  # folder for 18 or 44. The pictures stay in hicolor.
  set(theme_index "[Icon Theme]\nName=Hicolor\nComment=The sizes Tovik's icon is drawn at\nDirectories=")
  set(theme_dirs)
  set(theme_folders "")
  foreach(entry IN LISTS theme_icons)
    string(REGEX MATCH "^[^:]*" folder "${entry}")
    string(REGEX MATCH "^[0-9]+" side "${folder}")
    set(scale 1)
    if(folder MATCHES "@2$")
      set(scale 2)
    endif()
    list(APPEND theme_dirs ${folder}/apps)
    string(APPEND theme_folders
           "\n[${folder}/apps]\nSize=${side}\nScale=${scale}\nContext=Applications\nType=Fixed\n")
  endforeach()
  list(JOIN theme_dirs "," theme_dirs)
  file(CONFIGURE OUTPUT ${tovik_pkg_out}/icon-theme/hicolor/index.theme
       CONTENT "${theme_index}${theme_dirs}\n${theme_folders}" @ONLY)
  install(FILES ${tovik_pkg_out}/icon-theme/hicolor/index.theme
          DESTINATION share/tovik/icons/hicolor)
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
set(CPACK_PRE_BUILD_SCRIPTS ${tovik_pkg_dir}/StripNotes.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Dunmere Inc. <tovik@dunmere.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${tovik_pkg_dir}/conffiles ${tovik_pkg_dir}/postinst
                                      ${tovik_pkg_dir}/prerm
                                      ${tovik_pkg_dir}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

# The package is made from a plain build; sanitizer builds do not install it.
if(TOVIK_TESTS AND NOT TOVIK_SANITIZE AND NOT TOVIK_FUZZ)
  add_test(NAME packaging.package
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/packaging/package.sh ${PROJECT_BINARY_DIR}
                   ${PROJECT_SOURCE_DIR}/resources ${PROJECT_VERSION}
                   $<IF:$<BOOL:${TOVIK_QT}>,ON,OFF>)
  set_tests_properties(packaging.package PROPERTIES TIMEOUT 300 LABELS packaging
                                                    SKIP_RETURN_CODE 77 RESOURCE_LOCK install_manifest)
endif()
