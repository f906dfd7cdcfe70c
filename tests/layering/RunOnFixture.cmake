# Runs a checker on a fixture: it must fail and print exactly the expected
# report. cmake -DCHECK=program [-DMODE=--flag] -DROOT=tree-or-file -DEXPECTED=file -P RunOnFixture.cmake
execute_process(COMMAND ${CHECK} ${MODE} ${ROOT} RESULT_VARIABLE status OUTPUT_VARIABLE report)
file(READ ${EXPECTED} expected)
if(NOT status EQUAL 1)
  message(FATAL_ERROR "the check exited with ${status}, expected 1; it printed:\n${report}")
endif()
if(NOT report STREQUAL expected)
  message(FATAL_ERROR "the report differs from ${EXPECTED}:\n${report}")
endif()
