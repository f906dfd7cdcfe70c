# Runs the layering check on the fixture tree: it must fail and print exactly
# the expected report. cmake -DCHECK=program -DROOT=tree -DEXPECTED=file -P RunOnFixture.cmake
execute_process(COMMAND ${CHECK} ${ROOT} RESULT_VARIABLE status OUTPUT_VARIABLE report)
file(READ ${EXPECTED} expected)
if(NOT status EQUAL 1)
  message(FATAL_ERROR "the check exited with ${status}, expected 1; it printed:\n${report}")
endif()
if(NOT report STREQUAL expected)
  message(FATAL_ERROR "the report differs from ${EXPECTED}:\n${report}")
endif()
