# The Windows edition's resources, compiled by windres from tovik.rc: the icon
# group MAINICON (an .ico made here from MAINICON.icon), the layout TFORM1 as
# RCDATA, the version resource made from version.txt and the application
# manifest made from tovik.manifest.in.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(ico ${CMAKE_CURRENT_BINARY_DIR}/MAINICON.ico)
add_custom_command(
  OUTPUT ${ico}
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/icon_to_ico.py
          ${CMAKE_CURRENT_SOURCE_DIR}/MAINICON.icon ${ico}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/MAINICON.icon ${CMAKE_CURRENT_SOURCE_DIR}/icon_to_ico.py
  COMMENT "Making MAINICON.ico"
  VERBATIM)

# version.txt: Key=Value lines; FileVersion and ProductVersion also give the
# binary version numbers (missing parts are 0).
file(STRINGS version.txt version_lines REGEX "^[A-Za-z]+=")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS version.txt)
set(values "")
foreach(line IN LISTS version_lines)
  string(REGEX MATCH "^([A-Za-z]+)=(.*)$" _ "${line}")
  set(key "${CMAKE_MATCH_1}")
  string(REPLACE "\"" "\"\"" value "${CMAKE_MATCH_2}")
  string(APPEND values "      VALUE \"${key}\", \"${value}\\0\"\n")
  set(version_${key} "${CMAKE_MATCH_2}")
endforeach()
foreach(kind File Product)
  string(REGEX MATCHALL "[0-9]+" parts "${version_${kind}Version}")
  list(APPEND parts 0 0 0 0)
  list(SUBLIST parts 0 4 parts)
  list(JOIN parts "," ${kind}_numbers)
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/version.rc CONTENT [[
// Made from version.txt; do not edit.
1 VERSIONINFO
FILEVERSION ${File_numbers}
PRODUCTVERSION ${Product_numbers}
FILEFLAGSMASK 0x3F
FILEFLAGS 0
FILEOS VOS_NT_WINDOWS32
FILETYPE VFT_APP
FILESUBTYPE 0
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040904E4"
    BEGIN
${values}      VALUE "InternalName", "tovik\0"
      VALUE "OriginalFilename", "tovik.exe\0"
    END
  END
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x409, 1252
  END
END
]])

# The application manifest: execution level, supported systems, DPI awareness.
string(REGEX MATCHALL "[0-9]+" parts "${version_FileVersion}")
list(APPEND parts 0 0 0 0)
list(SUBLIST parts 0 4 parts)
list(JOIN parts "." File_dotted)
string(REPLACE "&" "&amp;" version_FileDescription "${version_FileDescription}")
string(REPLACE "<" "&lt;" version_FileDescription "${version_FileDescription}")
configure_file(tovik.manifest.in ${CMAKE_CURRENT_BINARY_DIR}/tovik.manifest @ONLY)

add_library(tovik_resources OBJECT tovik.rc)
target_include_directories(tovik_resources PRIVATE ${CMAKE_CURRENT_BINARY_DIR}
                                                   ${CMAKE_CURRENT_SOURCE_DIR})
set_source_files_properties(
  tovik.rc PROPERTIES OBJECT_DEPENDS
  "${ico};${CMAKE_CURRENT_BINARY_DIR}/version.rc;${CMAKE_CURRENT_BINARY_DIR}/tovik.manifest;${CMAKE_CURRENT_SOURCE_DIR}/TFORM1.layout")
