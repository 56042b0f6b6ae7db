# add_unit_test(name SOURCES a.cpp b.cpp LIBS lib...): a GoogleTest executable
# add_gui_test(name SOURCES ... LIBS ...): a QtTest executable on the offscreen platform
# Both are registered with CTest and run with the staged tree in place.
set(CW_UNIT_TEST_ENVIRONMENT QT_QPA_PLATFORM=offscreen CW_STAGE_ROOT=${STAGE_ROOT} CW_SOURCE_DIR=${PROJECT_SOURCE_DIR}
    CW_BINARY_DIR=${PROJECT_BINARY_DIR} ${CW_TEST_ENVIRONMENT})

set(CW_DESKTOP_TEST_ENVIRONMENT CW_STAGE_ROOT=${STAGE_ROOT} CW_SOURCE_DIR=${PROJECT_SOURCE_DIR}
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

# add_desktop_test(name SOURCES ... LIBS ... [RUNS "label|desktop.sh options" ...]):
# a QtTest executable that needs a window manager's frames. Each run starts
# its own Xvfb with openbox (tests/support/desktop.sh) and is skipped only
# when Xvfb is missing. Without RUNS it runs once at 96 dpi. Tests with a
# real X server take the lock "xserver" in turn: side by side under a full
# parallel run their servers and window managers started too slowly.
function(add_desktop_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;RUNS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} test_support Qt6::Test Qt6::Widgets)
  add_dependencies(${name} stage)
  if(NOT T_RUNS)
    set(T_RUNS "|")
  endif()
  foreach(run IN LISTS T_RUNS)
    string(REPLACE "|" ";" parts "${run}")
    list(GET parts 0 label)
    list(LENGTH parts count)
    set(options "")
    if(count GREATER 1)
      list(GET parts 1 optionText)
      separate_arguments(options UNIX_COMMAND "${optionText}")
    endif()
    set(test_name ${name})
    if(label)
      set(test_name ${name}_${label})
    endif()
    add_test(NAME ${test_name}
             COMMAND ${PROJECT_SOURCE_DIR}/tests/support/desktop.sh ${options} -- $<TARGET_FILE:${name}>)
    set_tests_properties(${test_name} PROPERTIES
      ENVIRONMENT "${CW_DESKTOP_TEST_ENVIRONMENT}"
      SKIP_RETURN_CODE 77
      RESOURCE_LOCK xserver
      TIMEOUT 300)
  endforeach()
endfunction()
