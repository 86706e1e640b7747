# The program's resource folder in a build tree: the source tree's resources/
# assembled under the build folder, with the editor page's CodeMirror copied
# from the system package so the page works from a file URL and from the
# resource scheme alike (a page may not link outside its site root).
set(ZOX_CODEMIRROR_DIR /usr/share/javascript/codemirror CACHE PATH "CodeMirror 5 (Debian's libjs-codemirror)")
if(NOT EXISTS ${ZOX_CODEMIRROR_DIR}/lib/codemirror.js)
    message(FATAL_ERROR "CodeMirror 5 not found in ${ZOX_CODEMIRROR_DIR}: install libjs-codemirror "
                        "(scripts/deps.sh) or set ZOX_CODEMIRROR_DIR")
endif()

set(ZOX_BUILD_RESOURCES ${CMAKE_BINARY_DIR}/resources)
set(zox_editor_site ${ZOX_BUILD_RESOURCES}/assets/zox-piece-document-editor)

# Once at configure time, so that tests run before any build find the folder...
file(COPY ${PROJECT_SOURCE_DIR}/resources/ DESTINATION ${ZOX_BUILD_RESOURCES})
foreach(part lib mode addon)
    file(COPY ${ZOX_CODEMIRROR_DIR}/${part} DESTINATION ${zox_editor_site}/codemirror)
endforeach()

# ...and at every build, so edits to the source resources reach it.
add_custom_target(zox_resources ALL
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/resources ${ZOX_BUILD_RESOURCES}
    COMMENT "Assembling the resource folder"
    VERBATIM)
