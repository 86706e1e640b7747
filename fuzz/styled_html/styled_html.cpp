// Pasted HTML: reading must give well-formed styled text, and writing that and
// reading it back must too. The writers and the span markup must also survive
// runs that do not fit their text.
#include "zox_spec/services/styled_codec/html_codec.h"
#include "zox_spec/services/styled_codec/span_markup.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace zox_spec;
    const styled_codec::BaseFont base{Font(FontKind::Body), 16.0};
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const styled::StyledText first = styled_codec::html_to_styled(input, base);
    if (first.validate())
        __builtin_trap();
    const styled::StyledText second =
        styled_codec::html_to_styled(styled_codec::styled_to_html(first, base), base);
    if (second.validate())
        __builtin_trap();

    // The same runs over the raw input: ranges that split characters or run past the end.
    styled::StyledText misfit(input);
    misfit.runs = first.runs;
    misfit.paragraphs = first.paragraphs;
    (void)styled_codec::styled_to_html(misfit, base);
    (void)styled::runs_to_markup(input, first.runs, true, 16.0);
    (void)styled::runs_to_markup(input, first.runs, false, 16.0);
    return 0;
}
