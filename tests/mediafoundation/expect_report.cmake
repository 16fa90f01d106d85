# Runs a test program and judges it by the report it prints rather than by how it ends: for a program whose last
# moments Wine's media threads may disturb (see CMakeLists.txt). Started with an argument list, no shell.
#   cmake -DEMULATOR=wine -DPROGRAM=file -DFILTER=pattern -P expect_report.cmake
execute_process(COMMAND ${EMULATOR} ${PROGRAM} --gtest_filter=${FILTER}
  OUTPUT_VARIABLE report ERROR_VARIABLE complaints RESULT_VARIABLE status)
message("${report}")
if(NOT report MATCHES "\\[  PASSED  \\] [1-9][0-9]* test" OR report MATCHES "\\[  FAILED  \\]")
  message(FATAL_ERROR "the tests did not all pass (ended with ${status})\n${complaints}")
endif()
