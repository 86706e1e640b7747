// The StyledText entry points of the three codecs: each reads or writes with
// the given font as the base at the entry-point size.
#include "zox_spec/services/styled_codec/html_codec.h"
#include "zox_spec/services/styled_codec/markdown_codec.h"
#include "zox_spec/services/styled_codec/rtf_codec.h"

namespace zox_spec::styled {

namespace {

styled_codec::BaseFont entry_base(const Font &base) {
    return {base, styled_codec::kEntryPointSize};
}

} // namespace

StyledText StyledText::html(std::string_view html, const Font &base) {
    return styled_codec::html_to_styled(html, entry_base(base));
}

std::string StyledText::to_html(const Font &base) const {
    return styled_codec::styled_to_html(*this, entry_base(base));
}

StyledText StyledText::rtf(std::string_view rtf, const Font &base) {
    return styled_codec::rtf_to_styled(rtf, entry_base(base));
}

std::string StyledText::to_rtf(const Font &base) const {
    return styled_codec::styled_to_rtf(*this, entry_base(base));
}

StyledText StyledText::markdown(std::string_view markdown, const Font &base) {
    return styled_codec::markdown_to_styled(markdown, entry_base(base));
}

std::string StyledText::to_markdown(const Font &base) const {
    return styled_codec::styled_to_markdown(*this, entry_base(base));
}

} // namespace zox_spec::styled
