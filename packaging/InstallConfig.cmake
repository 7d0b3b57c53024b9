# Install-time part of the layout: what depends on the prefix given to
# `cmake --install` (or CPack's /usr). Expects tovik_pkg_dir (packaging/ sources)
# and tovik_pkg_out (its build folder).
#
# Prefix /usr, the system install: the settings live in /etc/tovik and
# lib/tovik/tovik.INI links there; the autostart entry goes to /etc/xdg/autostart;
# the headless service goes to lib/systemd/system.
# Any other prefix: the settings file lies beside the executable and the
# autostart entry in <prefix>/etc/xdg/autostart.
#
# Configuration files are installed only where none is yet, so that installing
# again never undoes a time someone set or an autostart someone turned on.

string(REGEX REPLACE "(.)/+$" "\\1" prefix "${CMAKE_INSTALL_PREFIX}")
if(prefix STREQUAL "/usr")
  set(sysconf "/etc")
else()
  set(sysconf "${prefix}/etc")
endif()

function(tovik_install_config source destination name)
  set(target "$ENV{DESTDIR}${destination}/${name}")
  if(EXISTS "${target}" OR IS_SYMLINK "${target}")
    message(STATUS "Keeping: ${target}")
    return()
  endif()
  file(INSTALL DESTINATION "${destination}" TYPE FILE RENAME "${name}" FILES "${source}")
endfunction()

tovik_install_config("${tovik_pkg_dir}/tovik-autostart.desktop" "${sysconf}/xdg/autostart" tovik.desktop)
if(prefix STREQUAL "/usr")
  tovik_install_config("${tovik_pkg_dir}/tovik.INI" "/etc/tovik" tovik.INI)
  # A symbolic link to /etc/tovik/tovik.INI, made at configure time; reads and
  # writes follow it.
  file(INSTALL DESTINATION "${prefix}/lib/tovik" TYPE FILE FILES "${tovik_pkg_out}/system/tovik.INI")
  # The service runs /usr/lib/tovik/tovik.bin; it is installed, not enabled.
  file(INSTALL DESTINATION "${prefix}/lib/systemd/system" TYPE FILE
       FILES "${tovik_pkg_dir}/tovik-headless.service")
else()
  tovik_install_config("${tovik_pkg_dir}/tovik.INI" "${prefix}/lib/tovik" tovik.INI)
endif()
