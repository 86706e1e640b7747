/*
 * Reads packet text from the page into the packet shapes and writes the packets, values and
 * scripts that go the other way. Reading runs from parse_packet, through the block reader or a
 * JSON tree, to a Packet; the value of a call stays plain JSON until parse_block or parse_action
 * checks it. Packet and menu texts leave through one dump helper, so they share its treatment of
 * bad UTF-8. The functions keep no state between calls, and the readers refuse input with an empty
 * optional.
 */
#include "zox_piece_webview/channel/protocol.h"
#include "zox_piece_webview/channel/block_text.h"
#include "zox_piece_webview/eval/script_text.h"

#include "zox_process/encoding/base64.h"

#include <limits>

namespace zox_piece_webview::channel {

using nlohmann::json;

namespace {

// The library calls an unsigned number an integer too, so the unsigned test comes first and keeps
// values above the signed range. A tree built in code may hold a signed 7, which gives 7 as well;
// -1, 7.0 and "7" give nothing.
std::optional<std::uint64_t> packet_id(const json &j) {
    if (j.is_number_unsigned())
        return j.get<std::uint64_t>();
    if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        if (v < 0)
            return std::nullopt;
        return static_cast<std::uint64_t>(v);
    }
    return std::nullopt;
}

// Compact text. The replace handler writes U+FFFD for bytes that are not UTF-8, where the default
// handler would throw.
std::string dump(const json &j) {
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

} // namespace

std::optional<Packet> parse_packet(std::string_view text) {
    // Tested before either reader runs, so an oversized text costs no parsing.
    if (text.size() > kPacketLimit)
        return std::nullopt;
    if (auto block = read_block_call(text))
        return Packet{std::move(*block)};
    // With exceptions switched off, bad JSON comes back as a discarded value.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return std::nullopt;
    // An object without members is a packet in its own right; further down, its missing id would
    // refuse it.
    if (j.empty())
        return Packet{EmptyPacket{}};
    const auto id_it = j.find("id");
    const auto kind_it = j.find("kind");
    if (id_it == j.end() || kind_it == j.end() || !kind_it->is_string())
        return std::nullopt;
    const auto id = packet_id(*id_it);
    if (!id)
        return std::nullopt;
    const std::string kind = kind_it->get<std::string>();
    if (kind == "cancel")
        return Packet{CancelPacket{*id}};
    if (kind == "reply") {
        ReplyPacket r{*id, std::nullopt, nullptr};
        // A text error wins over a value. An error of another type, such as null or 5, is passed
        // over and the value is taken.
        if (auto e = j.find("error"); e != j.end() && e->is_string())
            r.error = e->get<std::string>();
        else if (auto v = j.find("value"); v != j.end())
            r.value = *v;
        return Packet{std::move(r)};
    }
    if (kind == "call") {
        const auto m = j.find("method");
        if (m == j.end() || !m->is_string())
            return std::nullopt;
        CallPacket c{*id, m->get<std::string>(), nullptr};
        if (auto v = j.find("value"); v != j.end())
            c.value = *v;
        return Packet{std::move(c)};
    }
    return std::nullopt;
}

std::string encode_call(std::uint64_t id, std::string_view method, const json &value) {
    // The library's default object is a sorted map, so the order of the keys written here does not
    // matter.
    return dump(json{{"id", id}, {"kind", "call"}, {"method", method}, {"value", value}});
}
std::string encode_reply(std::uint64_t id, const json &value) {
    return dump(json{{"id", id}, {"kind", "reply"}, {"value", value}});
}
std::string encode_error_reply(std::uint64_t id, std::string_view error) {
    return dump(json{{"error", error}, {"id", id}, {"kind", "reply"}});
}
std::string encode_cancel(std::uint64_t id) {
    return dump(json{{"id", id}, {"kind", "cancel"}});
}

std::string reply_text(std::uint64_t id, const std::optional<std::string> &error, const json &value) {
    std::string text = error ? encode_error_reply(id, *error) : encode_reply(id, value);
    // Measured on the finished text, escapes included. A long error is replaced like a long value,
    // and the id stays, so the caller still gets an answer.
    if (text.size() > kPacketLimit)
        text = encode_error_reply(id, "TooLarge");
    return text;
}

std::optional<WebChunk> parse_block(const json &value) {
    if (!value.is_object())
        return std::nullopt;
    const auto m = value.find("method"), s = value.find("stream"), o = value.find("offset"),
               e = value.find("end"), d = value.find("data");
    if (m == value.end() || s == value.end() || o == value.end() || e == value.end() || d == value.end() ||
        !m->is_string() || !e->is_boolean() || !d->is_string())
        return std::nullopt;
    const auto stream = packet_id(*s), offset = packet_id(*o);
    if (!stream || !offset)
        return std::nullopt;
    auto bytes = decode_block_data(d->get_ref<const std::string &>());
    if (!bytes || bytes->size() > kBlockSize)
        return std::nullopt;
    // The block's end, offset plus size, must fit in 64 bits. Adding first could wrap; the size is
    // already bounded, so this subtraction cannot. For 3 bytes the highest offset taken is 2^64 -
    // 4.
    if (*offset > std::numeric_limits<std::uint64_t>::max() - bytes->size())
        return std::nullopt;
    const bool end = e->get<bool>();
    // Only the closing block is empty, and it must be: data with end set and an empty block
    // without it are both refused.
    if (end != bytes->empty())
        return std::nullopt;
    return WebChunk{m->get<std::string>(), *stream, *offset, std::move(*bytes), end};
}

json block_value(std::string_view method, std::uint64_t stream, std::uint64_t offset, std::string_view data,
                 bool end) {
    return json{{"data", zox_process::base64::encode(data)},
                {"end", end},
                {"method", method},
                {"offset", offset},
                {"stream", stream}};
}

std::optional<DocumentAction> parse_action(const json &v) {
    if (!v.is_object())
        return std::nullopt;
    // These lookups return pointers into v, or null for a key that is absent or of the wrong type.
    auto text = [&](const char *k) -> const json * {
        auto it = v.find(k);
        return it != v.end() && it->is_string() ? &*it : nullptr;
    };
    auto number = [&](const char *k) -> const json * {
        auto it = v.find(k);
        return it != v.end() && it->is_number() ? &*it : nullptr;
    };
    const json *id = text("id"), *target = text("target"), *selection = text("selection");
    const json *x = number("x"), *y = number("y");
    const auto t = v.find("truncated");
    if (!id || !target || !selection || !x || !y || t == v.end() || !t->is_boolean())
        return std::nullopt;
    return DocumentAction{id->get<std::string>(), target->get<std::string>(),    x->get<double>(),
                          y->get<double>(),       selection->get<std::string>(), t->get<bool>()};
}

const DocumentCommand *choose_command(const std::vector<DocumentCommand> &menu,
                                      const DocumentAction &action) {
    // Order in the menu decides. For id "save" on target "img", a "save" limited to "link" is
    // passed over and a later one without a target is taken. The result points into the caller's
    // vector.
    for (const DocumentCommand &c : menu)
        if (c.id == action.id && (!c.target || *c.target == action.target))
            return &c;
    return nullptr;
}

std::string menu_json(const std::vector<DocumentCommand> &menu) {
    json list = json::array();
    for (const DocumentCommand &c : menu) {
        json o{{"id", c.id}, {"label", c.label}};
        // Without a target the key is left out, not written as null.
        if (c.target)
            o["target"] = *c.target;
        list.push_back(std::move(o));
    }
    return dump(list);
}

// The script compares the page's address with the prefix from the first character on. At a
// difference, or when the address is shorter, it returns the fixed text and the expression is not
// evaluated.
std::string guarded(std::string_view prefix, std::string_view expression) {
    std::string out = "(/*zox-channel*/(function(){const prefix=";
    out += js_string_literal(prefix);
    out += ",href=this.location.href;for(let i=0;i<prefix.length;i++)if(href[i]!==prefix[i])return "
           "'1\\u001fnull';return ";
    out += wrap_expression(expression);
    // The opening parenthesis before the marker needs its partner, else every
    // guarded text is a syntax error.
    out += ";})())";
    return out;
}

std::string pull_text(std::uint64_t generation) {
    return "window.zoxChannel.exchange(" + std::to_string(generation) + ",argument)";
}

// The arguments follow the page script directly, so that script must end as something callable.
// Generation 3 with menu "[]" appends (3,[],'__zoxChannelSignal'). The menu goes in as source, not
// as a string, so it must be a valid literal such as menu_json writes.
std::string injection_text(std::uint64_t generation, std::string_view menu) {
    std::string out(page_script());
    out +=
        "(" + std::to_string(generation) + "," + std::string(menu) + ",'" + std::string(kSignalName) + "')";
    return out;
}

} // namespace zox_piece_webview::channel
