// Markdown documents and label texts: the inline parser only ever drops bytes
// and gives ordered runs, a document brought up to date after an edit holds
// exactly the blocks and checkpoints of a full parse, and the styled-text
// codec reads and writes well-formed styled text.
#include "zox_spec/services/markdown/inline_parser.h"
#include "zox_spec/services/markdown/markdown_document.h"
#include "zox_spec/services/styled_codec/markdown_codec.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace zox_spec;

void check_inline(std::string_view text) {
    markdown::InlineText out = markdown::parse(text, Font(FontKind::Body));
    std::size_t j = 0;
    for (char c : text)
        if (j < out.text.size() && out.text[j] == c)
            ++j;
    if (j != out.text.size())
        __builtin_trap();
    std::uint64_t last = 0;
    for (const TextRun &run : out.runs) {
        if (run.start < last || run.start >= run.end || run.end > out.text.size())
            __builtin_trap();
        last = run.end;
    }
}

void check_update(std::string_view before, std::string_view after) {
    MarkdownDocument doc = MarkdownDocument::parse(before);
    std::size_t first = doc.update(after);
    MarkdownDocument full = MarkdownDocument::parse(after);
    if (doc.blocks() != full.blocks() || doc.checkpoints() != full.checkpoints() || doc.source() != after)
        __builtin_trap();
    if (first > doc.blocks().size())
        __builtin_trap();
}

void check_codec(std::string_view text) {
    const styled_codec::BaseFont base{Font(FontKind::Body), 16.0};
    const styled::StyledText first = styled_codec::markdown_to_styled(text, base);
    if (first.validate())
        __builtin_trap();
    const styled::StyledText second =
        styled_codec::markdown_to_styled(styled_codec::styled_to_markdown(first, base), base);
    if (second.validate())
        __builtin_trap();
}

} // namespace

// The first byte chooses an edit of the rest: where a stretch is cut out and
// how long it is, so the document before the edit lacks that stretch.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);
    check_inline(text);
    check_codec(text);
    std::size_t at = text.empty() ? 0 : (data[0] * 7919u) % (text.size() + 1);
    std::size_t length = std::min<std::size_t>(data[0] % 16, text.size() - at);
    std::string before(text.substr(0, at));
    before += text.substr(at + length);
    check_update(before, text);
    check_update(text, before);
    return 0;
}
