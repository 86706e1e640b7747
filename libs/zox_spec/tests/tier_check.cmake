# The vocabulary of zox_spec (every folder but services/) must not include the
# services tier: types and the Toolkit/Platform interfaces stay cheap to name,
# and behaviour depends on them, never the other way round.
# Run as: cmake -DSPEC_DIR=<libs/zox_spec> -P tier_check.cmake
if(NOT IS_DIRECTORY "${SPEC_DIR}")
    message(FATAL_ERROR "SPEC_DIR is not a folder: '${SPEC_DIR}'")
endif()

file(GLOB_RECURSE files RELATIVE "${SPEC_DIR}" "${SPEC_DIR}/*.h" "${SPEC_DIR}/*.cpp")
set(checked 0)
set(faults "")
foreach(file IN LISTS files)
    if(file MATCHES "^(services|tests)/")
        continue()
    endif()
    math(EXPR checked "${checked} + 1")
    file(STRINGS "${SPEC_DIR}/${file}" hits REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]zox_spec/services/")
    foreach(hit IN LISTS hits)
        string(STRIP "${hit}" hit)
        string(APPEND faults "\n  ${file}: ${hit}")
    endforeach()
endforeach()

if(checked EQUAL 0)
    message(FATAL_ERROR "no vocabulary files found under ${SPEC_DIR}")
endif()
if(faults)
    message(FATAL_ERROR "vocabulary includes the services tier:${faults}")
endif()
message(STATUS "${checked} vocabulary files, none includes zox_spec/services/")
