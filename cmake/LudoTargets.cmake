# Small helpers so every folder declares its targets the same way.

# ludo_test(NAME SOURCES... LIBS ...): a GoogleTest binary registered with CTest.
function(ludo_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endfunction()

# ludo_fuzz(NAME SOURCE LIBS ...): a libFuzzer target with LUDO_FUZZ and clang;
# otherwise a plain program that feeds each file named on its command line to
# the same entry point. Either way a CTest case runs it over the seed corpus.
function(ludo_fuzz name source)
  cmake_parse_arguments(F "" "" "LIBS" ${ARGN})
  set(corpus ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
  if(LUDO_FUZZ)
    add_executable(${name} ${source})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    if(EXISTS ${corpus})
      add_test(NAME fuzz.${name}.corpus COMMAND ${name} -runs=0 ${corpus})
    endif()
  else()
    add_executable(${name} ${source} ${CMAKE_SOURCE_DIR}/fuzz/support/StandaloneFuzzMain.cpp)
    if(EXISTS ${corpus})
      add_test(NAME fuzz.${name}.corpus COMMAND ${name} ${corpus})
    endif()
  endif()
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()

# ludo_add_subfolders(): add_subdirectory for every direct subfolder that has
# a CMakeLists.txt. Shared folders (tests/, bench/, fuzz/, server/, platform/)
# use it so each area owns its own subfolder.
macro(ludo_add_subfolders)
  file(GLOB _ludo_children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _ludo_children)
  foreach(_child ${_ludo_children})
    if(IS_DIRECTORY ${_child} AND EXISTS ${_child}/CMakeLists.txt)
      add_subdirectory(${_child})
    endif()
  endforeach()
endmacro()
