#include "zox_script_protocol/request/request.h"

#include "zox_script_protocol/json/text_reader.h"
#include "zox_script_protocol/step/step_text.h"

#include "zox_process/core/try.h"

namespace zox_script_protocol {

namespace {

std::expected<Request, TextFault> read_request(TextReader &reader) {
    auto c = reader.skip_whitespace();
    if (!c)
        return std::unexpected(reader.peek_error("EOF while parsing a value"));
    Request request;
    if (*c == '[') {
        ZOX_TRY(reader.enter());
        bool first = true;
        if (!ZOX_TRY(reader.next_element(first)))
            return std::unexpected(reader.place(
                {"invalid length 0, expected struct Request with 2 elements", std::nullopt}, ']'));
        request.token = ZOX_TRY(reader.read_string("a string"));
        if (!ZOX_TRY(reader.next_element(first)))
            return std::unexpected(reader.place(
                {"invalid length 1, expected struct Request with 2 elements", std::nullopt}, ']'));
        request.step = ZOX_TRY(read_step_text(reader));
        reader.leave();
        ZOX_TRY(reader.end_seq());
        return request;
    }
    if (*c != '{')
        return std::unexpected(reader.invalid_type_here("struct Request"));
    ZOX_TRY(reader.enter());
    bool first = true;
    bool have_token = false;
    bool have_step = false;
    for (;;) {
        auto key = ZOX_TRY(reader.next_key(first));
        if (!key)
            break;
        const bool is_token = *key == "token";
        const bool is_step = *key == "step";
        // Raised as soon as the repeated key is read: its closing quote is the place.
        if ((is_token && have_token) || (is_step && have_step))
            return std::unexpected(reader.error("duplicate field `" + *key + "`"));
        ZOX_TRY(reader.object_colon());
        if (is_token) {
            request.token = ZOX_TRY(reader.read_string("a string"));
            have_token = true;
        } else if (is_step) {
            request.step = ZOX_TRY(read_step_text(reader));
            have_step = true;
        } else {
            ZOX_TRY(reader.skip_value());
        }
    }
    if (!have_token)
        return std::unexpected(reader.place({"missing field `token`", std::nullopt}, '}'));
    if (!have_step)
        return std::unexpected(reader.place({"missing field `step`", std::nullopt}, '}'));
    reader.leave();
    ZOX_TRY(reader.end_map());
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
