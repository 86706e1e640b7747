#pragma once
// Assembles a text and its styled runs piece by piece for a label: each styled
// slice pushes one run over exactly its bytes, in the builder's base style.
#include "zox_spec/font/text_run.h"

#include <string>
#include <string_view>
#include <vector>

namespace zox_pieces {

struct BuiltText {
    std::string text;
    std::vector<zox_spec::TextRun> runs;
};

class TextBuilder {
public:
    explicit TextBuilder(zox_spec::FontSpec base = {}) : base_(std::move(base)) {}

    TextBuilder text(std::string_view slice) &&;
    TextBuilder strong(std::string_view slice) &&;
    TextBuilder emphasis(std::string_view slice) &&;
    TextBuilder code(std::string_view slice) &&;
    TextBuilder small_caps(std::string_view slice) &&;
    TextBuilder underline(std::string_view slice) &&;
    TextBuilder strikethrough(std::string_view slice) &&;
    TextBuilder link(std::string_view slice, std::string_view url) &&;
    TextBuilder sized(std::string_view slice, double scale) &&;

    BuiltText build() &&;

private:
    // Appends the slice and answers a run over it in the base style at scale 1.
    zox_spec::TextRun &push(std::string_view slice);

    zox_spec::FontSpec base_;
    std::string text_;
    std::vector<zox_spec::TextRun> runs_;
};

} // namespace zox_pieces
