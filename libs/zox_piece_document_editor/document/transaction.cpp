/*
 * Turns JSON into transactions and back, stopping at the first value that does not fit with a
 * message about it. read_transactions parses the text, and decode_transactions works down through
 * decode_sequence, decode_transaction and decode_edit to the single numbers and strings. A struct
 * may come as an object or as an array in field order. Types, lengths and UTF-8 are checked here;
 * whether revisions follow on and ranges fit the text is for Document::apply to decide.
 */
#include "zox_piece_document_editor/document/transaction.h"

#include <string>

#include <nlohmann/json.hpp>

#include "zox_process/text/utf8.h"

namespace zox_piece_document_editor {

namespace {

using Error = std::unexpected<DecodeError>;

// How a value that does not fit is named, in the usual reader's words.
std::string describe(const nlohmann::json &value) {
    switch (value.type()) {
    case nlohmann::json::value_t::null:
        return "null";
    case nlohmann::json::value_t::boolean:
        return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
        return "integer `" + value.dump() + "`";
    case nlohmann::json::value_t::number_float:
        return "floating point `" + value.dump() + "`";
    case nlohmann::json::value_t::string:
        return "string " + value.dump();
    case nlohmann::json::value_t::array:
        return "sequence";
    case nlohmann::json::value_t::object:
        return "map";
    // Left over are binary and discarded values, which do not come from plain JSON text.
    default:
        return "byte array";
    }
}

Error invalid_type(const nlohmann::json &value, std::string_view expected) {
    // A null where a number belongs reads: invalid type: null, expected u64.
    return Error(DecodeError{"invalid type: " + describe(value) + ", expected " + std::string(expected)});
}

Error invalid_length(std::size_t length, std::string_view expected) {
    return Error(
        DecodeError{"invalid length " + std::to_string(length) + ", expected " + std::string(expected)});
}

Error missing_field(std::string_view name) {
    return Error(DecodeError{"missing field `" + std::string(name) + "`"});
}

std::expected<std::uint64_t, DecodeError> read_u64(const nlohmann::json &value) {
    // Unsigned is asked first because is_number_integer is true for unsigned values as well, and
    // those above the signed range would not survive the int64 below.
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>();
    if (value.is_number_integer()) {
        auto signed_value = value.get<std::int64_t>();
        // A value built in memory from a signed integer can be stored as signed though it is not
        // negative. A float is refused even when whole, so 3.0 does not pass as 3.
        if (signed_value >= 0)
            return static_cast<std::uint64_t>(signed_value);
        return Error(DecodeError{"invalid value: integer `" + value.dump() + "`, expected u64"});
    }
    return invalid_type(value, "u64");
}

std::expected<std::string, DecodeError> read_text(const nlohmann::json &value) {
    if (!value.is_string())
        return invalid_type(value, "a string");
    const auto &text = value.get_ref<const std::string &>();
    // Only a value built in memory can hold malformed UTF-8; the rope counts
    // characters by their bytes and must never see one.
    if (!zox_process::utf8::is_valid(text))
        return Error(DecodeError{"invalid value: malformed UTF-8, expected a string"});
    return text;
}

// A sequence with too many elements, as the reader reports it.
Error too_long(std::size_t length) {
    // An edit with four elements reads: invalid length 4, expected fewer elements in array.
    return invalid_length(length, "fewer elements in array");
}

} // namespace

std::expected<Edit, DecodeError> decode_edit(const nlohmann::json &value) {
    constexpr std::string_view seq_words = "struct Edit with 3 elements";
    const nlohmann::json *from = nullptr;
    const nlohmann::json *to = nullptr;
    const nlohmann::json *text = nullptr;
    if (value.is_array()) {
        if (value.size() < 3)
            return invalid_length(value.size(), seq_words);
        if (value.size() > 3)
            return too_long(value.size());
        // The slots point into value, so nothing is copied until the fields are read.
        from = &value[0];
        to = &value[1];
        text = &value[2];
    } else if (value.is_object()) {
        // The order of this list decides which field is reported when several are missing. Fields
        // with other names are ignored.
        for (auto [field, slot] :
             {std::pair{"from", &from}, std::pair{"to", &to}, std::pair{"text", &text}}) {
            auto it = value.find(field);
            if (it == value.end())
                return missing_field(field);
            *slot = &*it;
        }
    } else {
        return invalid_type(value, "struct Edit");
    }
    Edit edit;
    // Read in field order, so the first bad one is reported. That from is not after to is not
    // checked here.
    auto f = read_u64(*from);
    if (!f)
        return Error(f.error());
    auto t = read_u64(*to);
    if (!t)
        return Error(t.error());
    auto s = read_text(*text);
    if (!s)
        return Error(s.error());
    edit.from = *f;
    edit.to = *t;
    edit.text = std::move(*s);
    return edit;
}

namespace {

template <class T, class Decode>
std::expected<std::vector<T>, DecodeError> decode_sequence(const nlohmann::json &value, Decode decode) {
    if (!value.is_array())
        return invalid_type(value, "a sequence");
    std::vector<T> out;
    out.reserve(value.size());
    for (const auto &item : value) {
        auto one = decode(item);
        // One bad element fails the entire sequence, and the elements decoded so far are dropped.
        if (!one)
            return Error(one.error());
        out.push_back(std::move(*one));
    }
    return out;
}

} // namespace

std::expected<Transaction, DecodeError> decode_transaction(const nlohmann::json &value) {
    const nlohmann::json *revision = nullptr;
    const nlohmann::json *edits = nullptr;
    // Both [5, [[0, 1, "x"]]] and {"revision": 5, "edits": [{"from": 0, "to": 1, "text": "x"}]}
    // give the same transaction.
    if (value.is_array()) {
        if (value.size() < 2)
            return invalid_length(value.size(), "Transaction with 2 elements");
        if (value.size() > 2)
            return too_long(value.size());
        revision = &value[0];
        edits = &value[1];
    } else if (value.is_object()) {
        for (auto [field, slot] : {std::pair{"revision", &revision}, std::pair{"edits", &edits}}) {
            auto it = value.find(field);
            if (it == value.end())
                return missing_field(field);
            *slot = &*it;
        }
    } else {
        return invalid_type(value, "struct Transaction");
    }
    // The revision is checked before the edits, so its error wins when both are bad.
    auto r = read_u64(*revision);
    if (!r)
        return Error(r.error());
    auto e = decode_sequence<Edit>(*edits, decode_edit);
    if (!e)
        return Error(e.error());
    return Transaction{*r, std::move(*e)};
}

std::expected<std::vector<Transaction>, DecodeError> decode_transactions(const nlohmann::json &value) {
    // The outermost value must be an array; an empty one gives an empty list, not an error.
    return decode_sequence<Transaction>(value, decode_transaction);
}

std::expected<std::vector<Transaction>, DecodeError> read_transactions(std::string_view json_text) {
    nlohmann::json value;
    try {
        value = nlohmann::json::parse(json_text);
    } catch (const nlohmann::json::parse_error &e) {
        // Malformed JSON comes back as an ordinary DecodeError, with the parser's own message.
        return Error(DecodeError{e.what()});
    }
    return decode_transactions(value);
}

void to_json(nlohmann::json &out, const Edit &edit) {
    // The keys are the ones decode_edit looks up, so what is written here can be read back.
    out = nlohmann::json{{"from", edit.from}, {"text", edit.text}, {"to", edit.to}};
}

void to_json(nlohmann::json &out, const Transaction &transaction) {
    // Starts as an array, so that a transaction without edits is written as [] and not as null,
    // which decode_sequence would refuse.
    nlohmann::json edits = nlohmann::json::array();
    for (const auto &edit : transaction.edits)
        edits.push_back(edit);
    out = nlohmann::json{{"edits", std::move(edits)}, {"revision", transaction.revision}};
}

} // namespace zox_piece_document_editor
