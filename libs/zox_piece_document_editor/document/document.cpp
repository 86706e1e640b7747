/*
 * Cleans incoming text into a rope and moves it forward by transactions. Construction mends
 * malformed UTF-8 first and line ends second, so the rope starts out as valid UTF-8 without CR.
 * apply works on a copy of the rope and swaps it in, together with the new revision, once the
 * entire list has fit.
 */
#include "zox_piece_document_editor/document/document.h"

#include <limits>

#include "zox_process/text/utf8.h"

namespace zox_piece_document_editor {

namespace {

std::string repaired(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto decoded = zox_process::utf8::decode_at(text, pos);
        if (decoded.valid)
            out.append(text.substr(pos, decoded.length));
        else
            zox_process::utf8::append(out, zox_process::utf8::kReplacement);
        // A malformed piece has a length too; the loop steps over it after writing one replacement
        // character.
        pos += decoded.length;
    }
    return out;
}

} // namespace

std::string normalize_line_ends(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out.push_back(text[i]);
            continue;
        }
        // The LF is written at the CR, and an LF right after it is skipped: "a\r\nb\r" becomes
        // "a\nb\n".
        out.push_back('\n');
        if (i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    return out;
}

Document::Document(std::string_view text) {
    std::string owned;
    if (!zox_process::utf8::is_valid(text)) {
        owned = repaired(text);
        text = owned;
    }
    if (text.find('\r') != std::string_view::npos) {
        // text may be a view of owned here; the result is a new string, finished before owned is
        // overwritten.
        owned = normalize_line_ends(text);
        text = owned;
    }
    rope_ = Rope(text);
}

Document::Document(std::string_view text, std::uint64_t revision) : Document(text) {
    revision_ = revision;
}

bool Document::apply(std::uint64_t expected_revision, std::span<const Transaction> transactions) {
    // The copy shares the tree, so it costs little, and a refusal just drops it.
    Rope work = rope_;
    std::uint64_t revision = revision_;
    for (const auto &transaction : transactions) {
        // From revision 4 the list must carry 5, 6 and so on. The check against the maximum keeps
        // revision + 1 from wrapping to 0.
        if (revision == std::numeric_limits<std::uint64_t>::max() || transaction.revision != revision + 1)
            return false;
        // Every edit counts in the text before the transaction; going from
        // the last, what lies before an edit is still that text.
        std::uint64_t bound = work.utf16();
        for (auto edit = transaction.edits.rbegin(); edit != transaction.edits.rend(); ++edit) {
            if (edit->from > edit->to || edit->to > bound)
                return false;
            if (!zox_process::utf8::is_valid(edit->text))
                return false;
            auto from = work.char_of_utf16(edit->from);
            auto to = edit->to == edit->from ? from : work.char_of_utf16(edit->to);
            if (!from || !to)
                return false;
            work.replace(*from, *to, edit->text);
            // The edit before this one must end at or before this start. With 2..4 and 6..8, the
            // second is applied first, and then 4 is checked against 6.
            bound = edit->from;
        }
        revision = transaction.revision;
    }
    // An empty list passes only when the expected revision is the current one.
    if (revision != expected_revision)
        return false;
    rope_ = std::move(work);
    revision_ = revision;
    return true;
}

std::optional<std::uint64_t> Document::index(std::uint64_t utf16_offset) const {
    auto found = rope_.char_of_utf16(utf16_offset);
    if (!found)
        return std::nullopt;
    return *found;
}

} // namespace zox_piece_document_editor
