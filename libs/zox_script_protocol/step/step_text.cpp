/*
 * Reads one step from a TextReader in a single forward pass. The tag is resolved as soon as it is
 * met, while the other members or elements are parsed into a local buffer, because an object may
 * put "op" last. Once the closing bracket has been consumed, the buffer goes to the same field
 * readers that serve parsed values. Faults that carry no position get one from the reader before
 * they are returned.
 */
#include "zox_script_protocol/step/step_text.h"

#include "zox_script_protocol/step/detail/read_fields.h"

#include "zox_process/core/try.h"

namespace zox_script_protocol {

namespace {

// operation_index knows nothing of positions, so its fault is placed at once, while the reader
// still stands just after the name.
std::expected<std::size_t, TextFault> read_tag(TextReader &reader) {
    auto name = ZOX_TRY(reader.read_string("variant identifier"));
    auto index = operation_index(name);
    if (!index)
        return std::unexpected(reader.place(index.error()));
    return *index;
}

} // namespace

std::expected<Step, TextFault> read_step_text(TextReader &reader) {
    auto c = reader.skip_whitespace();
    if (!c)
        return std::unexpected(reader.peek_error("EOF while parsing a value"));
    if (*c == '{') {
        ZOX_TRY(reader.enter());
        std::optional<std::size_t> index;
        std::vector<JsonMember> members;
        bool first = true;
        for (;;) {
            auto key = ZOX_TRY(reader.next_key(first));
            if (!key)
                break;
            if (*key == "op") {
                if (index) // placed at the repeated key's closing quote, before its value
                    return std::unexpected(reader.error("duplicate field `op`"));
                ZOX_TRY(reader.object_colon());
                index = ZOX_TRY(read_tag(reader));
                continue;
            }
            ZOX_TRY(reader.object_colon());
            // The value is parsed in place inside the buffer, so a large nested value need not be
            // moved in afterwards.
            members.push_back({std::move(*key), JsonValue()});
            ZOX_TRY(reader.parse_value(members.back().value));
        }
        if (!index)
            return std::unexpected(reader.place({"missing field `op`", std::nullopt}, '}'));
        reader.leave();
        ZOX_TRY(reader.end_map());
        // Taken only after the loop, since growing the members vector would have invalidated
        // earlier pointers. Both vectors live until the fields have been read.
        std::vector<const JsonMember *> pointers;
        pointers.reserve(members.size());
        for (auto &m : members)
            pointers.push_back(&m);
        // Field faults appear only after the whole object has parsed, so a syntax error later in
        // the text takes precedence over a wrong or missing field.
        auto step = detail::read_fields(*index, std::span<const JsonMember *const>(pointers));
        if (!step)
            return std::unexpected(reader.place(step.error()));
        return std::move(*step);
    }
    if (*c == '[') {
        ZOX_TRY(reader.enter());
        bool first = true;
        // An empty array has no name to read, so it gets the same message as an object without
        // "op".
        if (!ZOX_TRY(reader.next_element(first)))
            return std::unexpected(reader.place({"missing field `op`", std::nullopt}, ']'));
        const std::size_t index = ZOX_TRY(read_tag(reader));
        std::vector<JsonValue> elements;
        while (ZOX_TRY(reader.next_element(first))) {
            // The tag is already consumed, so elements[0] is the first field: for ["wait_for",
            // "x", 5] the buffer holds "x" and 5.
            elements.emplace_back();
            ZOX_TRY(reader.parse_value(elements.back()));
        }
        reader.leave();
        ZOX_TRY(reader.end_seq());
        auto step = detail::read_fields(index, std::span<const JsonValue>(elements));
        if (!step)
            return std::unexpected(reader.place(step.error()));
        return std::move(*step);
    }
    // Parsed in full before it is rejected, so a malformed scalar reports its own syntax error and
    // a valid one can be described in the message.
    JsonValue scalar;
    ZOX_TRY(reader.parse_value(scalar));
    return std::unexpected(
        reader.error("invalid type: " + describe_found(scalar) + ", expected internally tagged enum Step"));
}

} // namespace zox_script_protocol
