# Writes OUTPUT, an XPM image of the icon text in INPUT: one ';' comment line, then
# SIDE (default 32) lines of SIDE characters, '#' black, '.' white, ' ' transparent. ImageMagick reads
# XPM natively, so this is the only step that has to understand our text format.
if(NOT SIDE)
  set(SIDE 32)
endif()
file(STRINGS "${INPUT}" lines)
list(POP_FRONT lines comment)
if(NOT comment MATCHES "^;")
  message(FATAL_ERROR "${INPUT}: the first line must be a ';' comment")
endif()
list(LENGTH lines height)
if(NOT height EQUAL SIDE)
  message(FATAL_ERROR "${INPUT}: ${height} image lines, expected ${SIDE}")
endif()
set(rows "")
set(number 2)
foreach(line IN LISTS lines)
  string(LENGTH "${line}" width)
  if(NOT width EQUAL SIDE OR NOT line MATCHES "^[#. ]*$")
    message(FATAL_ERROR "${INPUT}:${number}: expected ${SIDE} characters of '#', '.' and ' '")
  endif()
  string(APPEND rows ",\n\"${line}\"")
  math(EXPR number "${number} + 1")
endforeach()
file(WRITE "${OUTPUT}"
     "/* XPM */\nstatic char *tovik[] = {\n\"${SIDE} ${SIDE} 3 1\",\n\"# c #000000\",\n\". c #FFFFFF\",\n\"  c None\""
     "${rows}\n};\n")
