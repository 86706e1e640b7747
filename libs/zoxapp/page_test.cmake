# The packaged editor page in a real web view, under Xvfb.
find_package(nlohmann_json 3 REQUIRED)
pkg_check_modules(ZOXAPP_PAGE_WEBKIT REQUIRED IMPORTED_TARGET webkitgtk-6.0)
zox_gui_test(zoxapp_page_tests SOURCES tests/page_test.cpp DEPS PkgConfig::ZOXAPP_PAGE_WEBKIT nlohmann_json::nlohmann_json)
target_compile_definitions(zoxapp_page_tests PRIVATE ZOX_BUILD_RESOURCES="${ZOX_BUILD_RESOURCES}")
add_dependencies(zoxapp_page_tests zox_resources)

# The editor program in the test's own process, read through its page.
if(TARGET zoxapp_entry)
    zox_gui_test(zoxapp_live_tests SOURCES tests/live_test.cpp
        DEPS zoxapp_entry PkgConfig::ZOXAPP_PAGE_WEBKIT nlohmann_json::nlohmann_json)
    target_compile_definitions(zoxapp_live_tests PRIVATE ZOX_BUILD_RESOURCES="${ZOX_BUILD_RESOURCES}")
    add_dependencies(zoxapp_live_tests zox_resources)
    set_tests_properties(zoxapp_live_tests PROPERTIES TIMEOUT 180)
endif()
