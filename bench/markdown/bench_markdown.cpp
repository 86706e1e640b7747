// Markdown parsing speed: a full parse of a large mixed document, bringing it
// up to date after a one-character edit near its end (the checkpoints should
// make that far cheaper than a full parse), and the inline parser on text
// dense with markup.
#include "zox_spec/services/markdown/inline_parser.h"
#include "zox_spec/services/markdown/markdown_document.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace zox_spec;

// About 1 MB of headings, paragraphs with emphasis and links, nested lists,
// quotes, fenced code and rules.
const std::string &document() {
    static const std::string text = [] {
        std::string s;
        for (int section = 0; s.size() < 1024 * 1024; ++section) {
            std::string n = std::to_string(section);
            s += "## Section " + n + "\n\n";
            s += "Some *emphasis*, **strong text**, `inline code` and a [link](https://example.org/" + n +
                 ") in a paragraph\nthat runs over two lines with ~~struck~~ words.\n\n";
            s += "- first item\n- second item with **bold**\n  - nested item\n  - another one\n- third "
                 "item\n\n";
            s += "1. one\n2. two\n3. three\n\n";
            s += "> A quoted paragraph with _italic_ text\n> that continues here.\n>\n> > And a nested "
                 "quote.\n\n";
            s += "```cpp\nint main() {\n    return " + n + ";\n}\n```\n\n";
            s += "---\n\n";
        }
        return s;
    }();
    return text;
}

void BM_FullParse(benchmark::State &state) {
    const std::string &text = document();
    for (auto _ : state) {
        MarkdownDocument doc = MarkdownDocument::parse(text);
        benchmark::DoNotOptimize(doc.blocks().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_FullParse)->Unit(benchmark::kMillisecond);

void BM_UpdateAfterEditNearEnd(benchmark::State &state) {
    const std::string &text = document();
    // One character changed inside the last section's paragraph.
    std::string edited = text;
    std::size_t at = edited.rfind("Some *emphasis*");
    edited[at] = 'X';
    MarkdownDocument doc = MarkdownDocument::parse(text);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        benchmark::DoNotOptimize(doc.update(flip ? edited : text));
    }
}
BENCHMARK(BM_UpdateAfterEditNearEnd)->Unit(benchmark::kMicrosecond);

void BM_InlineParse(benchmark::State &state) {
    std::string line;
    while (line.size() < 64 * 1024)
        line += "Some *emphasis*, **strong**, `code`, ~~gone~~ and [a link](https://example.org) here. ";
    for (auto _ : state) {
        markdown::InlineText out = markdown::parse(line, Font(FontKind::Body));
        benchmark::DoNotOptimize(out.runs.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_InlineParse)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
