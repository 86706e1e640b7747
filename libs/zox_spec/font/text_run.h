#pragma once
// One styled stretch of a label's text, by UTF-8 byte range.
#include "zox_spec/font/font_spec.h"
#include "zox_spec/font/run_style.h"
#include "zox_spec/font/text_line.h"
#include "zox_spec/ink/ink.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zox_spec {

struct TextRun {
    FontSpec font;
    std::optional<std::string> link;
    std::optional<Ink> foreground;
    std::optional<Ink> background; // the highlight behind the text
    std::optional<TextLine> underline;
    std::optional<TextLine> strikethrough;
    std::uint64_t start = 0; // inclusive
    std::uint64_t end = 0;   // exclusive

    // The inks resolved against the thread's current palette; the rest copied.
    RunStyle style() const;

    bool operator==(const TextRun &) const = default;
};

} // namespace zox_spec
