# Helpers that every test folder uses.
#   hl_add_gtest(NAME SOURCES a.cpp b.cpp LIBS hl_x hl_y)   logic tests (GoogleTest)
#   hl_add_qttest(NAME SOURCES a.cpp LIBS hl_x)              screen tests (QtTest, offscreen)
#   hl_add_plain_writes_run(NAME)   NAME once more as NAME_plain_writes, with no file mappings
# Each test runs with its own temporary HOME, so nothing can reach a real user's files;
# the shared fixture in tests/support makes the program and data folders.
set(HL_TEST_BIN_DIR ${CMAKE_BINARY_DIR}/tests/bin)

function(_hl_test_env name)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HOME=${CMAKE_BINARY_DIR}/tests/home;HL_PROGRAM_DIR=${HL_PROGRAM_DIR};HL_SOURCE_DIR=${CMAKE_SOURCE_DIR};HL_TEST_TMP=${CMAKE_BINARY_DIR}/tests/tmp"
    TIMEOUT 600)
endfunction()

function(_hl_add_test name libs)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} hl_testsupport ${libs})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${HL_TEST_BIN_DIR})
  add_test(NAME ${name} COMMAND ${name})
  _hl_test_env(${name})
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

function(hl_add_gtest name)
  _hl_add_test(${name} "hl_gtest_main;GTest::gtest;GTest::gmock" ${ARGN})
endfunction()

function(hl_add_plain_writes_run name)
  add_test(NAME ${name}_plain_writes COMMAND ${name})
  _hl_test_env(${name}_plain_writes)
  get_test_property(${name}_plain_writes ENVIRONMENT env)
  set_tests_properties(${name}_plain_writes PROPERTIES ENVIRONMENT "${env};HL_TEST_PLAIN_WRITES=1")
endfunction()

function(hl_add_qttest name)
  _hl_add_test(${name} "Qt6::Test;Qt6::Widgets" ${ARGN})
endfunction()

file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/tests/home ${CMAKE_BINARY_DIR}/tests/tmp)
