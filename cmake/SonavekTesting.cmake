# sonavek_add_test(NAME SOURCES file... [LIBS lib...] [LABELS label...] [LOCKS lock...]
#                  [TIMEOUT seconds])
# One QtTest executable per test. Labels: "core" (logic, no display), "gui" (widgets under
# the test desktop's X server), "real" (the test desktop's tray host, sound server or keys).
# LOCKS names shared parts of the test desktop the test must have to itself while it runs:
#   sound  - records or sets the null sink (its volume, what plays on it)
#   desktop - grabs desktop-wide keys, uses the tray, or needs the input focus
function(sonavek_add_test name)
    cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS;LOCKS" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test sonavek_test_support ${T_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "SONAVEK_SOURCE_DIR=${PROJECT_SOURCE_DIR};SONAVEK_BINARY_DIR=${PROJECT_BINARY_DIR}")
    if(T_LOCKS)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${T_LOCKS}")
    endif()
endfunction()
