/*
 * Turns the page's JSON text into an Update, stopping at the first problem with a message that
 * says what did not fit. The required members go through the two field helpers, the two lists are
 * read only when present, and the transactions are handed on to decode_transactions. The result is
 * built in a local value, so a caller gets either a complete Update or only the message.
 */
#include "zox_piece_document_editor/editor/update.h"

#include <nlohmann/json.hpp>

#include <array>
#include <utility>

namespace zox_piece_document_editor {

namespace {

using nlohmann::json;

// Parsed text yields an unsigned number only for whole values from 0 to 18446744073709551615; -1,
// 1.0 and larger numbers are stored as signed or floating point and end in the type error.
std::expected<std::uint64_t, std::string> unsigned_field(const json &object, const char *name) {
    const auto it = object.find(name);
    if (it == object.end())
        return std::unexpected("missing field `" + std::string(name) + "`");
    if (!it->is_number_unsigned())
        return std::unexpected("invalid type for `" + std::string(name) + "`, expected u64");
    return it->get<std::uint64_t>();
}

std::expected<bool, std::string> bool_field(const json &object, const char *name) {
    const auto it = object.find(name);
    if (it == object.end())
        return std::unexpected("missing field `" + std::string(name) + "`");
    if (!it->is_boolean())
        return std::unexpected("invalid type for `" + std::string(name) + "`, expected a boolean");
    return it->get<bool>();
}

} // namespace

std::expected<Update, std::string> read_update(std::string_view json_text) {
    // With exceptions turned off, malformed or empty text comes back as a discarded value, which
    // has to be ruled out before the value is used.
    json value = json::parse(json_text, nullptr, false);
    if (value.is_discarded())
        return std::unexpected(std::string("the report is no JSON"));
    if (!value.is_object())
        return std::unexpected(std::string("invalid type, expected struct Update"));
    Update out;
    // The order here decides which message wins: an empty object reports the missing revision.
    const std::array<std::pair<const char *, std::uint64_t *>, 5> numbers{
        {{"revision", &out.position.revision},
         {"line", &out.position.line},
         {"column", &out.position.column},
         {"lines", &out.position.lines},
         {"cursors", &out.position.cursors}}};
    for (const auto &[name, slot] : numbers) {
        auto n = unsigned_field(value, name);
        if (!n)
            return std::unexpected(n.error());
        *slot = *n;
    }
    for (const auto &[name, slot] :
         {std::pair{"canUndo", &out.position.can_undo}, std::pair{"canRedo", &out.position.can_redo}}) {
        auto b = bool_field(value, name);
        if (!b)
            return std::unexpected(b.error());
        *slot = *b;
    }
    if (const auto it = value.find("transactions"); it != value.end()) {
        auto transactions = decode_transactions(*it);
        if (!transactions)
            return std::unexpected(transactions.error().message);
        out.transactions = std::move(*transactions);
    }
    // An absent member leaves the list empty, but null counts as present and is refused because it
    // is no array.
    if (const auto it = value.find("actions"); it != value.end()) {
        if (!it->is_array())
            return std::unexpected(std::string("invalid type for `actions`, expected a sequence"));
        for (const auto &index : *it) {
            if (!index.is_number_unsigned())
                return std::unexpected(std::string("invalid type in `actions`, expected u64"));
            out.actions.push_back(index.get<std::uint64_t>());
        }
    }
    return out;
}

} // namespace zox_piece_document_editor
