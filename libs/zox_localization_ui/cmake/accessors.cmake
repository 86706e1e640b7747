# zox_catalog_accessors(<target> FTL <source-locale file> INCLUDE <path/of/header.h>
#                       NAMESPACE <ns> [CATALOG <fn> CATALOG_HEADER <header>])
# Generates, at build time, one accessor `LocalizedText <key>()` per message
# without arguments and adds it to <target>; the header is included as INCLUDE.
function(zox_catalog_accessors target)
    cmake_parse_arguments(ARG "" "FTL;INCLUDE;NAMESPACE;CATALOG;CATALOG_HEADER" "" ${ARGN})
    set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/generate_accessors.cmake)
    set(root ${CMAKE_CURRENT_BINARY_DIR}/generated/include)
    set(header ${root}/${ARG_INCLUDE})
    string(REGEX REPLACE "\\.h$" ".cpp" source_name "${ARG_INCLUDE}")
    set(source ${CMAKE_CURRENT_BINARY_DIR}/generated/${source_name})
    add_custom_command(
        OUTPUT ${header} ${source}
        COMMAND ${CMAKE_COMMAND} -DFTL=${ARG_FTL} -DHEADER=${header} -DSOURCE=${source}
                -DINCLUDE=${ARG_INCLUDE} -DNAMESPACE=${ARG_NAMESPACE} -DCATALOG=${ARG_CATALOG}
                -DCATALOG_HEADER=${ARG_CATALOG_HEADER} -P ${script}
        DEPENDS ${ARG_FTL} ${script}
        COMMENT "Generating catalog accessors ${ARG_INCLUDE}"
        VERBATIM)
    target_sources(${target} PRIVATE ${source} ${header})
    target_include_directories(${target} PUBLIC ${root})
endfunction()
