#pragma once
// The native copy of the text the page edits, with the revision it is at.
// The page reports every change as a transaction naming the revision it
// produces; a report that does not fit is refused whole, so both copies stay
// in step.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "zox_piece_document_editor/document/rope.h"
#include "zox_piece_document_editor/document/transaction.h"

namespace zox_piece_document_editor {

// A rope with the revision it belongs to; copying it copies one reference.
struct Snapshot {
    Rope rope;
    std::uint64_t revision = 0;
};

class Document {
public:
    // At revision 0. CR LF and then every lone CR become LF; malformed UTF-8
    // reads as U+FFFD, as the page would show it.
    explicit Document(std::string_view text = {});
    // The same text at a revision already agreed with the page.
    Document(std::string_view text, std::uint64_t revision);

    // Applies the whole list, which must lead to the expected revision; on
    // false the document is as it was.
    bool apply(std::uint64_t expected_revision, std::span<const Transaction> transactions);

    // The character index at a UTF-16 offset; none past the end or between
    // the halves of a surrogate pair.
    std::optional<std::uint64_t> index(std::uint64_t utf16_offset) const;

    std::uint64_t revision() const { return revision_; }
    const Rope &rope() const { return rope_; }
    Snapshot snapshot() const { return {rope_, revision_}; }
    std::string text() const { return rope_.text(); }

private:
    Rope rope_;
    std::uint64_t revision_ = 0;
};

// CR LF and then every lone CR become LF.
std::string normalize_line_ends(std::string_view text);

} // namespace zox_piece_document_editor
