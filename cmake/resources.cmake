# The program's resource folder in a build tree: the source tree's resources/
# (the editor page's CodeMirror bundle among them) assembled under the build folder.

set(ZOX_BUILD_RESOURCES ${CMAKE_BINARY_DIR}/resources)

# Once at configure time, so that tests run before any build find the folder...
file(COPY ${PROJECT_SOURCE_DIR}/resources/ DESTINATION ${ZOX_BUILD_RESOURCES})

# ...and at every build, so edits to the source resources reach it.
add_custom_target(zox_resources ALL
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/resources ${ZOX_BUILD_RESOURCES}
    COMMENT "Assembling the resource folder"
    VERBATIM)
