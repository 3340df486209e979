# Small helpers shared by every folder's CMakeLists.txt.

# Adds every direct subfolder of DIR that has a CMakeLists.txt, in name order.
function(tnv_add_subdirs dir)
  file(GLOB children RELATIVE ${CMAKE_SOURCE_DIR}/${dir} ${CMAKE_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${dir}/${child} AND EXISTS ${CMAKE_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${CMAKE_SOURCE_DIR}/${dir}/${child} ${CMAKE_BINARY_DIR}/${dir}/${child})
    endif()
  endforeach()
endfunction()

# tnv_library(name SOURCES ... LIBS ...): a static library of the core, include root is src/.
function(tnv_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_LIBS})
endfunction()

# tnv_test(name SOURCES ... LIBS ... [LABELS ...]): a GoogleTest program registered with CTest.
# Tests run with the program directory as working directory and a private HOME/XDG tree, so that
# they never touch the settings of the person running them. A test that runs longer than 300 s has
# hung: it fails instead of stalling the run.
function(tnv_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    TNV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TNV_BIN_DIR="${TNV_BIN_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "TARNOVW_UI=headless;TNV_TEST_TMP=${CMAKE_BINARY_DIR}/testtmp/${name}"
    LABELS "${A_LABELS}"
    TIMEOUT 300)
endfunction()

# tnv_fuzzer(name SOURCES ... LIBS ...): a libFuzzer harness in build/fuzz/ (only with
# -DTNV_BUILD_FUZZ=ON and clang). A seed corpus may stand in fuzz/<folder>/corpus/<name>/.
function(tnv_fuzzer name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  # bench/ for support/private_folder.h, the scratch folder removed at the end
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()
