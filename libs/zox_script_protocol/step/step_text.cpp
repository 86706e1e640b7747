#include "zox_script_protocol/step/step_text.h"

#include "zox_script_protocol/step/detail/read_fields.h"

namespace zox_script_protocol {

namespace {

std::expected<std::size_t, TextFault> read_tag(TextReader &reader) {
    auto name = reader.read_string("variant identifier");
    if (!name)
        return std::unexpected(name.error());
    auto index = operation_index(*name);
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
        if (auto r = reader.enter(); !r)
            return std::unexpected(r.error());
        std::optional<std::size_t> index;
        std::vector<JsonMember> members;
        bool first = true;
        for (;;) {
            auto key = reader.next_key(first);
            if (!key)
                return std::unexpected(key.error());
            if (!*key)
                break;
            if (**key == "op") {
                if (index) // placed at the repeated key's closing quote, before its value
                    return std::unexpected(reader.error("duplicate field `op`"));
                if (auto r = reader.object_colon(); !r)
                    return std::unexpected(r.error());
                auto i = read_tag(reader);
                if (!i)
                    return std::unexpected(i.error());
                index = *i;
                continue;
            }
            if (auto r = reader.object_colon(); !r)
                return std::unexpected(r.error());
            members.push_back({std::move(**key), JsonValue()});
            if (auto r = reader.parse_value(members.back().value); !r)
                return std::unexpected(r.error());
        }
        if (!index)
            return std::unexpected(reader.place({"missing field `op`", std::nullopt}, '}'));
        reader.leave();
        if (auto r = reader.end_map(); !r)
            return std::unexpected(r.error());
        std::vector<const JsonMember *> pointers;
        pointers.reserve(members.size());
        for (auto &m : members)
            pointers.push_back(&m);
        auto step = detail::read_fields(*index, std::span<const JsonMember *const>(pointers));
        if (!step)
            return std::unexpected(reader.place(step.error()));
        return std::move(*step);
    }
    if (*c == '[') {
        if (auto r = reader.enter(); !r)
            return std::unexpected(r.error());
        bool first = true;
        auto more = reader.next_element(first);
        if (!more)
            return std::unexpected(more.error());
        if (!*more)
            return std::unexpected(reader.place({"missing field `op`", std::nullopt}, ']'));
        auto index = read_tag(reader);
        if (!index)
            return std::unexpected(index.error());
        std::vector<JsonValue> elements;
        for (;;) {
            more = reader.next_element(first);
            if (!more)
                return std::unexpected(more.error());
            if (!*more)
                break;
            elements.emplace_back();
            if (auto r = reader.parse_value(elements.back()); !r)
                return std::unexpected(r.error());
        }
        reader.leave();
        if (auto r = reader.end_seq(); !r)
            return std::unexpected(r.error());
        auto step = detail::read_fields(*index, std::span<const JsonValue>(elements));
        if (!step)
            return std::unexpected(reader.place(step.error()));
        return std::move(*step);
    }
    JsonValue scalar;
    if (auto r = reader.parse_value(scalar); !r)
        return std::unexpected(r.error());
    return std::unexpected(
        reader.error("invalid type: " + describe_found(scalar) + ", expected internally tagged enum Step"));
}

} // namespace zox_script_protocol
