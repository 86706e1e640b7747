# Script mode: writes a C++ source whose function answers a script file's text.
# -DINPUT=<file> -DOUTPUT=<cpp> -DHEADER=<include> -DNAMESPACE=<ns> -DFUNCTION=<fn>
# Bytes are written as numbers so that no script text can break the literal,
# and the text is the file's bytes exactly.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
get_filename_component(source_name "${INPUT}" NAME)
set(body "// Generated from ${source_name} by embed_script.cmake; edit the script instead.\n")
string(APPEND body "#include \"${HEADER}\"\n\nnamespace ${NAMESPACE} {\n\nnamespace {\n")
string(APPEND body "constexpr char kText[] = {${bytes}'\\0'};\n} // namespace\n\n")
string(APPEND body "std::string_view ${FUNCTION}() { return {kText, ${size}}; }\n\n} // namespace ${NAMESPACE}\n")
file(WRITE "${OUTPUT}.tmp" "${body}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
