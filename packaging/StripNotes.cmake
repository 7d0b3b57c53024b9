# Run by CPack on the staged tree before it is packed: the executable, already
# stripped of symbols, loses the compiler's .comment and .note sections too,
# which nothing reads at run time (lintian: binary-has-unneeded-section).
find_program(strip NAMES strip REQUIRED)
file(GLOB_RECURSE binaries "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/lib/tovik/tovik.bin")
foreach(binary IN LISTS binaries)
  execute_process(COMMAND "${strip}" --remove-section=.comment --remove-section=.note "${binary}"
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "strip failed on ${binary}")
  endif()
endforeach()
