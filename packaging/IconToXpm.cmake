# Writes OUTPUT, an XPM image of the icon text in INPUT: one ';' comment line, then
# 32 lines of 32 characters, '#' black, '.' white, ' ' transparent. ImageMagick reads
# XPM natively, so this is the only step that has to understand our text format.
file(STRINGS "${INPUT}" lines)
list(POP_FRONT lines comment)
if(NOT comment MATCHES "^;")
  message(FATAL_ERROR "${INPUT}: the first line must be a ';' comment")
endif()
list(LENGTH lines height)
if(NOT height EQUAL 32)
  message(FATAL_ERROR "${INPUT}: ${height} image lines, expected 32")
endif()
set(rows "")
set(number 2)
foreach(line IN LISTS lines)
  string(LENGTH "${line}" width)
  if(NOT width EQUAL 32 OR NOT line MATCHES "^[#. ]*$")
    message(FATAL_ERROR "${INPUT}:${number}: expected 32 characters of '#', '.' and ' '")
  endif()
  string(APPEND rows ",\n\"${line}\"")
  math(EXPR number "${number} + 1")
endforeach()
file(WRITE "${OUTPUT}"
     "/* XPM */\nstatic char *tovik[] = {\n\"32 32 3 1\",\n\"# c #000000\",\n\". c #FFFFFF\",\n\"  c None\""
     "${rows}\n};\n")
