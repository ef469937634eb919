# Runs the include check on a small tree with one fault of every kind and wants exactly the
# report in fixture/expected.txt, with the failing status.
execute_process(COMMAND ${EMULATOR} ${CHECK} ${FIXTURE}/src ${FIXTURE}/table.txt
                RESULT_VARIABLE status ERROR_VARIABLE report OUTPUT_QUIET)
file(READ ${FIXTURE}/expected.txt expected)
if(NOT status EQUAL 1)
  message(FATAL_ERROR "the check ended with ${status}, not 1; it said:\n${report}")
endif()
if(NOT report STREQUAL expected)
  message(FATAL_ERROR "the check said:\n${report}\ninstead of:\n${expected}")
endif()
