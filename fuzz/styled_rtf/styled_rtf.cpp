// Pasted RTF: reading must give well-formed styled text, and writing that and
// reading it back must too. The writer and the editing operations must also
// survive runs and offsets that do not fit the text.
#include "zox_spec/services/styled_codec/rtf_codec.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace zox_spec;
    const styled_codec::BaseFont base{Font::named(16, "Menlo {mono}"), 16.0};
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    styled::StyledText first = styled_codec::rtf_to_styled(input, base);
    if (first.validate())
        __builtin_trap();
    const styled::StyledText second =
        styled_codec::rtf_to_styled(styled_codec::styled_to_rtf(first, base), base);
    if (second.validate())
        __builtin_trap();

    styled::StyledText misfit(input);
    misfit.runs = first.runs;
    misfit.paragraphs = first.paragraphs;
    (void)styled_codec::styled_to_rtf(misfit, base);

    // Edits at offsets taken from the input keep the ranges well formed.
    if (size >= 3) {
        const std::uint64_t at = data[0] % (first.text.size() + 2);
        const std::uint64_t end = at + data[1] % 8;
        static constexpr std::string_view replacements[] = {"", "x", "\n", "\xC3\xA9",
                                                            "a\nb\xF0\x9F\x98\x80"};
        first.splice(at, end, replacements[data[2] % 5]);
        if (first.validate())
            __builtin_trap();
        (void)first.style_of(end, at, base.font);
        (void)first.style_of(at, end, base.font);
        (void)first.paragraph_style_of(at, end);
    }
    return 0;
}
