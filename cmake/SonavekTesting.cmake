# sonavek_add_test(NAME SOURCES file... [LIBS lib...] [LABELS label...] [LOCKS lock...]
#                  [TIMEOUT seconds] [ALSO_ON_PIPEWIRE [PIPEWIRE_ON_REQUEST]]
#                  [DESKTOP option...])
# One QtTest executable per test. Labels: "core" (logic, no display), "gui" (widgets under
# the test desktop's X server), "real" (the test desktop's tray host, sound server or keys),
# "tsan" (threads meet: a ThreadSanitizer build, SONAVEK_TSAN, builds these alone as target
# tsan_tests, and `make test-tsan` runs them by this label).
# LOCKS names shared parts of the test desktop the test must have to itself while it runs:
#   sound  - records or sets the null sink (its volume, what plays on it), stops the sound
#            server, or starts the whole program, whose mixer warns when the server is away
#   desktop - grabs desktop-wide keys, uses the tray, or needs the input focus
# ALSO_ON_PIPEWIRE runs the test a second time, as NAME_on_pipewire, in a test desktop of its
# own whose sound server is PipeWire's rather than PulseAudio. PIPEWIRE_ON_REQUEST labels that
# run "pipewire-on-request", which `make test` leaves out and `make test-pipewire` runs: without
# the real-time scheduling a desktop gives it, PipeWire's graph breaks up on a busy machine, and
# recordings of it then show gaps that are not the program's.
# DESKTOP runs the test in a test desktop of its own, started with these options of
# scripts/with-test-desktop.sh (--no-x, --portal FILE, ...), instead of the shared one.
function(sonavek_add_test name)
    cmake_parse_arguments(T "ALSO_ON_PIPEWIRE;PIPEWIRE_ON_REQUEST" "TIMEOUT"
        "SOURCES;LIBS;LABELS;LOCKS;DESKTOP" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test sonavek_test_support ${T_LIBS})
    if(T_DESKTOP)
        add_test(NAME ${name}
            COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-test-desktop.sh ${T_DESKTOP}
                    $<TARGET_FILE:${name}>)
    else()
        add_test(NAME ${name} COMMAND ${name})
    endif()
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "SONAVEK_SOURCE_DIR=${PROJECT_SOURCE_DIR};SONAVEK_BINARY_DIR=${PROJECT_BINARY_DIR}")
    if(T_LOCKS)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${T_LOCKS}")
    endif()
    if("tsan" IN_LIST T_LABELS)
        set_property(GLOBAL APPEND PROPERTY SONAVEK_TSAN_TESTS ${name})
    endif()
    if(T_ALSO_ON_PIPEWIRE)
        add_test(NAME ${name}_on_pipewire
            COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-test-desktop.sh --pipewire
                    $<TARGET_FILE:${name}>)
        # The ThreadSanitizer runs stay on the desktop's own sound server.
        set(pipewire_labels ${T_LABELS} pipewire)
        list(REMOVE_ITEM pipewire_labels tsan)
        if(T_PIPEWIRE_ON_REQUEST)
            list(APPEND pipewire_labels pipewire-on-request)
        endif()
        set_tests_properties(${name}_on_pipewire PROPERTIES LABELS "${pipewire_labels}"
            TIMEOUT ${T_TIMEOUT}
            ENVIRONMENT "SONAVEK_SOURCE_DIR=${PROJECT_SOURCE_DIR};SONAVEK_BINARY_DIR=${PROJECT_BINARY_DIR}")
    endif()
endfunction()
