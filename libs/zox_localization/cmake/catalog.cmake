# zox_embed_catalog(<out var> NAMESPACE <ns> FUNCTION <fn> NAME <name>
#                   SOURCE_LOCALE <tag> DIR <folder> FILE <file.ftl> LOCALES <tag>...)
# Compiles <folder>/<tag>/<file.ftl> for each tag into a generated source that
# defines `const zox_localization::Catalog& <ns>::<fn>()`; sets <out var> to it.
function(zox_embed_catalog out_var)
    cmake_parse_arguments(ARG "" "NAMESPACE;FUNCTION;NAME;SOURCE_LOCALE;DIR;FILE" "LOCALES" ${ARGN})
    set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/embed_catalog.cmake)
    set(entries "")
    set(files "")
    foreach(tag IN LISTS ARG_LOCALES)
        list(APPEND entries "${tag}=${ARG_DIR}/${tag}/${ARG_FILE}")
        list(APPEND files "${ARG_DIR}/${tag}/${ARG_FILE}")
    endforeach()
    string(REPLACE ";" "|" entries_arg "${entries}")
    set(output ${CMAKE_CURRENT_BINARY_DIR}/generated/${ARG_FUNCTION}.cpp)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} -DNAMESPACE=${ARG_NAMESPACE} -DFUNCTION=${ARG_FUNCTION}
                -DNAME=${ARG_NAME} -DSOURCE_LOCALE=${ARG_SOURCE_LOCALE} "-DENTRIES=${entries_arg}"
                -P ${script}
        DEPENDS ${files} ${script}
        COMMENT "Embedding catalog ${ARG_NAME}"
        VERBATIM)
    set(${out_var} ${output} PARENT_SCOPE)
endfunction()
