#pragma once
// What the page reports when asked: where its cursor is, what it can undo,
// the transactions since the acknowledged revision and the menu entries chosen.
#include "zox_piece_document_editor/document/transaction.h"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace zox_piece_document_editor {

// Line and column count from 1; the column in characters.
struct Position {
    std::uint64_t revision = 0;
    std::uint64_t line = 0;
    std::uint64_t column = 0;
    std::uint64_t lines = 0;
    std::uint64_t cursors = 0;
    bool can_undo = false;
    bool can_redo = false;

    bool operator==(const Position &) const = default;
};

struct Update {
    Position position;
    std::vector<Transaction> transactions;
    // Indices into the options' custom entries, in the order they were chosen.
    std::vector<std::uint64_t> actions;

    bool operator==(const Update &) const = default;
};

// The page's answer as JSON text. The position's fields are required;
// "transactions" and "actions" default to empty; other members are skipped.
// Text that is no JSON (a lone surrogate escape among others) is no update.
std::expected<Update, std::string> read_update(std::string_view json_text);

} // namespace zox_piece_document_editor
