#pragma once
// The changes the page reports: each transaction carries the revision it
// produces and its edits, whose offsets count UTF-16 units of the text as it
// was before the transaction.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace zox_piece_document_editor {

// Replaces the range from..to with text.
struct Edit {
    std::uint64_t from = 0;
    std::uint64_t to = 0;
    std::string text;

    bool operator==(const Edit &) const = default;
};

struct Transaction {
    std::uint64_t revision = 0;
    std::vector<Edit> edits;

    bool operator==(const Transaction &) const = default;
};

// Why a value is no transaction, in the words readers of the page's reports
// know ("invalid length 1, expected Transaction with 2 elements").
struct DecodeError {
    std::string message;

    bool operator==(const DecodeError &) const = default;
};

// Each accepts the object form ({"from", "to", "text"}; {"revision", "edits"})
// and the sequence form (the same fields in that order); other members are skipped.
std::expected<Edit, DecodeError> decode_edit(const nlohmann::json &value);
std::expected<Transaction, DecodeError> decode_transaction(const nlohmann::json &value);
// A sequence of transactions.
std::expected<std::vector<Transaction>, DecodeError> decode_transactions(const nlohmann::json &value);
// The same from JSON text. A text that is no JSON fails whole, and so does
// one with a lone surrogate escape, which JavaScript strings can hold.
std::expected<std::vector<Transaction>, DecodeError> read_transactions(std::string_view json_text);

// The object forms, as the page writes them.
void to_json(nlohmann::json &out, const Edit &edit);
void to_json(nlohmann::json &out, const Transaction &transaction);

} // namespace zox_piece_document_editor
