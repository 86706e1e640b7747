#include "zox_script_protocol/request/request.h"

#include "zox_script_protocol/json/text_reader.h"
#include "zox_script_protocol/step/step_text.h"

namespace zox_script_protocol {

namespace {

std::expected<Request, TextFault> read_request(TextReader &reader) {
    auto c = reader.skip_whitespace();
    if (!c)
        return std::unexpected(reader.peek_error("EOF while parsing a value"));
    Request request;
    if (*c == '[') {
        if (auto r = reader.enter(); !r)
            return std::unexpected(r.error());
        bool first = true;
        auto more = reader.next_element(first);
        if (!more)
            return std::unexpected(more.error());
        if (!*more)
            return std::unexpected(reader.place(
                {"invalid length 0, expected struct Request with 2 elements", std::nullopt}, ']'));
        auto token = reader.read_string("a string");
        if (!token)
            return std::unexpected(token.error());
        request.token = std::move(*token);
        more = reader.next_element(first);
        if (!more)
            return std::unexpected(more.error());
        if (!*more)
            return std::unexpected(reader.place(
                {"invalid length 1, expected struct Request with 2 elements", std::nullopt}, ']'));
        auto step = read_step_text(reader);
        if (!step)
            return std::unexpected(step.error());
        request.step = std::move(*step);
        reader.leave();
        if (auto r = reader.end_seq(); !r)
            return std::unexpected(r.error());
        return request;
    }
    if (*c != '{')
        return std::unexpected(reader.invalid_type_here("struct Request"));
    if (auto r = reader.enter(); !r)
        return std::unexpected(r.error());
    bool first = true;
    bool have_token = false;
    bool have_step = false;
    for (;;) {
        auto key = reader.next_key(first);
        if (!key)
            return std::unexpected(key.error());
        if (!*key)
            break;
        const bool is_token = **key == "token";
        const bool is_step = **key == "step";
        // Raised as soon as the repeated key is read: its closing quote is the place.
        if ((is_token && have_token) || (is_step && have_step))
            return std::unexpected(reader.error("duplicate field `" + **key + "`"));
        if (auto r = reader.object_colon(); !r)
            return std::unexpected(r.error());
        if (is_token) {
            auto token = reader.read_string("a string");
            if (!token)
                return std::unexpected(token.error());
            request.token = std::move(*token);
            have_token = true;
        } else if (is_step) {
            auto step = read_step_text(reader);
            if (!step)
                return std::unexpected(step.error());
            request.step = std::move(*step);
            have_step = true;
        } else if (auto r = reader.skip_value(); !r) {
            return std::unexpected(r.error());
        }
    }
    if (!have_token)
        return std::unexpected(reader.place({"missing field `token`", std::nullopt}, '}'));
    if (!have_step)
        return std::unexpected(reader.place({"missing field `step`", std::nullopt}, '}'));
    reader.leave();
    if (auto r = reader.end_map(); !r)
        return std::unexpected(r.error());
    return request;
}

} // namespace

std::expected<Request, std::string> Request::from_text(std::string_view line) {
    TextReader reader(line);
    auto request = read_request(reader);
    if (!request)
        return std::unexpected(request.error().text());
    if (auto end = reader.end(); !end)
        return std::unexpected(end.error().text());
    return std::move(*request);
}

} // namespace zox_script_protocol
