# Helpers shared by every library's CMakeLists.txt.

# zox_library(<name> SOURCES ... [DEPS ...])
# One static library per folder; the include root is libs/ (and the repository
# root for platform/), so includes read "zox_core/tree/node_store.h".
function(zox_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/libs ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} Threads::Threads)
endfunction()

# Every test program's home and XDG folders are its own scratch folders, and
# GSettings keeps its values in memory, so no test reads or writes the
# settings of whoever runs it (a desktop session sets XDG_CONFIG_HOME).
macro(zox_test_homes_of scratch)
    set(zox_test_homes "ZOX_TEST_SCRATCH=${scratch};XDG_RUNTIME_DIR=${scratch}/run;HOME=${scratch}/home;XDG_CONFIG_HOME=${scratch}/config;XDG_DATA_HOME=${scratch}/data;XDG_CACHE_HOME=${scratch}/cache;XDG_STATE_HOME=${scratch}/state;GSETTINGS_BACKEND=memory")
endmacro()

# zox_test(<name> SOURCES ... [DEPS ...])
# One GoogleTest program per library, registered with CTest as one test.
# Tests never touch the real home: ZOX_DATA_DIR points at a scratch folder.
function(zox_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
    add_test(NAME ${name} COMMAND ${name})
    set(scratch ${CMAKE_BINARY_DIR}/test-scratch/${name})
    zox_test_homes_of(${scratch})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "${zox_test_homes}"
        TIMEOUT 300)
endfunction()

# zox_test_probe(<test> SOURCES ... [DEPS ...])
# A small program that the test program copies and runs, for instance laid out
# as an installed program; the test finds it through ZOX_TEST_PROBE.
function(zox_test_probe test)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    set(probe ${test}_probe)
    add_executable(${probe} ${ARG_SOURCES})
    target_link_libraries(${probe} PRIVATE ${ARG_DEPS})
    add_dependencies(${test} ${probe})
    target_compile_definitions(${test} PRIVATE ZOX_TEST_PROBE="$<TARGET_FILE:${probe}>")
endfunction()

# zox_gui_test(<name> SOURCES ... [DEPS ...])
# A GoogleTest program that needs a display: CTest runs it under its own Xvfb
# server, with the cairo renderer and no accessibility bus (which would ask for
# a session bus the test machine does not have).
function(zox_gui_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    find_program(XVFB_RUN xvfb-run REQUIRED)
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
    add_test(NAME ${name} COMMAND ${XVFB_RUN} -a $<TARGET_FILE:${name}>)
    set(scratch ${CMAKE_BINARY_DIR}/test-scratch/${name})
    zox_test_homes_of(${scratch})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "${zox_test_homes};GSK_RENDERER=cairo;GTK_A11Y=none"
        TIMEOUT 300)
endfunction()

# zox_desktop_entry(<tool> SOURCES ... ENTRY <entry> OUTPUT <entry out> [DEPS ...])
# Builds <tool>, whose main calls zox::write_desktop_entry, and writes the
# application's desktop entry with its declared launcher shortcuts as desktop
# actions. The sources declare the shortcuts (and the catalog that titles them).
function(zox_desktop_entry tool)
    cmake_parse_arguments(ARG "" "ENTRY;OUTPUT" "SOURCES;DEPS" ${ARGN})
    add_executable(${tool} ${ARG_SOURCES})
    target_link_libraries(${tool} PRIVATE zox ${ARG_DEPS})
    add_custom_command(OUTPUT ${ARG_OUTPUT}
                       COMMAND ${tool} ${ARG_ENTRY} ${ARG_OUTPUT}
                       DEPENDS ${tool} ${ARG_ENTRY}
                       COMMENT "Writing ${ARG_OUTPUT} with its launcher shortcuts" VERBATIM)
    add_custom_target(${tool}_output ALL DEPENDS ${ARG_OUTPUT})
endfunction()
