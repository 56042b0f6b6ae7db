# add_unit_test(name SOURCES a.cpp b.cpp LIBS lib...): a GoogleTest executable
# add_gui_test(name SOURCES ... LIBS ...): a QtTest executable on the offscreen platform
# Both are registered with CTest and run with the staged tree in place.
set(CW_UNIT_TEST_ENVIRONMENT QT_QPA_PLATFORM=offscreen CW_STAGE_ROOT=${STAGE_ROOT} CW_SOURCE_DIR=${PROJECT_SOURCE_DIR}
    CW_BINARY_DIR=${PROJECT_BINARY_DIR} ${CW_TEST_ENVIRONMENT})

function(add_unit_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} test_support GTest::gtest GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${CW_UNIT_TEST_ENVIRONMENT}"
    TIMEOUT 300)
  add_dependencies(${name} stage)
endfunction()

function(add_gui_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} test_support Qt6::Test Qt6::Widgets)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${CW_UNIT_TEST_ENVIRONMENT}"
    TIMEOUT 300)
  add_dependencies(${name} stage)
endfunction()
