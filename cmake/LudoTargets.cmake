# Small helpers so every folder declares its targets the same way.

# ludo_test(NAME SOURCES... LIBS ... [LABELS ...]): a GoogleTest binary registered
# with CTest, its cases labelled as given ("server": the server's cores and
# network threads, which the tsan preset runs).
function(ludo_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" LABELS "${T_LABELS}")
endfunction()

# ludo_fuzz(NAME SOURCE LIBS ...): a libFuzzer target with LUDO_FUZZ and clang;
# otherwise a plain program that feeds each file named on its command line to
# the same entry point. Either way a CTest case runs it over the seed corpus
# (fuzz/corpus/NAME/); a libFuzzer target also reads its dictionary
# (fuzz/dict/NAME.dict: the input's tags and keys), which the case checks.
function(ludo_fuzz name source)
  cmake_parse_arguments(F "" "" "LIBS" ${ARGN})
  set(corpus ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
  set(dictionary ${CMAKE_SOURCE_DIR}/fuzz/dict/${name}.dict)
  if(LUDO_FUZZ)
    add_executable(${name} ${source})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set(flags -runs=0)
    if(EXISTS ${dictionary})
      list(APPEND flags -dict=${dictionary})
    endif()
    if(EXISTS ${corpus})
      add_test(NAME fuzz.${name}.corpus COMMAND ${name} ${flags} ${corpus})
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

# ludo_add_subfolders(FOLDER...): add_subdirectory for each named subfolder, in
# the order given, which is the order of their dependencies (a folder comes
# after every folder whose targets it links). A subfolder with a CMakeLists.txt
# that the list does not name is an error, so a new area takes its place in
# the order on purpose.
function(ludo_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child ${children})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt AND NOT child IN_LIST ARGN)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${child} has a CMakeLists.txt but is not in the "
                          "ludo_add_subfolders() list of ${CMAKE_CURRENT_SOURCE_DIR}/CMakeLists.txt: "
                          "add it after the folders it links")
    endif()
  endforeach()
  foreach(child ${ARGN})
    add_subdirectory(${child})
  endforeach()
endfunction()

# ludo_write_link_graph(FILE): writes one line "target -> linked target" for
# every link between two of the project's targets (the link libraries and the
# interface link libraries of each, generator expressions unwrapped), read by
# the cycle test after the whole tree is configured.
function(ludo_write_link_graph file)
  ludo_collect_targets(${CMAKE_SOURCE_DIR} targets)
  set(lines "")
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    set(linked "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${target} LINK_LIBRARIES)
      if(direct)
        list(APPEND linked ${direct})
      endif()
    endif()
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND linked ${interface})
    endif()
    foreach(item ${linked})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
      if(item IN_LIST targets AND NOT item STREQUAL target)
        list(APPEND lines "${target} -> ${item}")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES lines)
  list(SORT lines)
  list(JOIN lines "\n" text)
  file(WRITE ${file} "${text}\n")
endfunction()

function(ludo_collect_targets dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    ludo_collect_targets(${subdirectory} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
