# orbitra_add_test(NAME name SOURCES ... [LIBS ...] [LABELS ...])
# Every test runs offscreen, with a fixed locale and a fresh private HOME and XDG folders, so no
# test sees or touches the developer's own data, and no test depends on what an earlier run left.
function(orbitra_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  orbitra_set_warnings(${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE testsupport ${T_LIBS})
  add_test(NAME ${T_NAME}
    COMMAND ${PROJECT_SOURCE_DIR}/cmake/run-test.sh ${CMAKE_BINARY_DIR}/testhome/${T_NAME} $<TARGET_FILE:${T_NAME}>)
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8;TZ=UTC;ORBITRA_TEST_DATA_DIR=${PROJECT_SOURCE_DIR}/tests/data;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    LABELS "${T_LABELS}")
endfunction()
