/*
 * Collects slices in one string and, for styled ones, a run of byte offsets into it. Every public
 * step consumes the builder and returns it moved, so calls chain on a temporary until build hands
 * over both parts.
 */
#include "zox_pieces/leaves/text_builder.h"

namespace zox_pieces {

zox_spec::TextRun &TextBuilder::push(std::string_view slice) {
    zox_spec::TextRun run;
    run.font = base_;
    // The base's own scale is dropped here; sized sets another one afterwards.
    run.font.scale = 1.0;
    // Start is read before the append and end after it: "bc" following "a" gives 1 to 3.
    run.start = text_.size();
    text_.append(slice);
    run.end = text_.size();
    runs_.push_back(std::move(run));
    // The next push may reallocate the vector, so callers use this reference at once and don't
    // keep it.
    return runs_.back();
}

TextBuilder TextBuilder::text(std::string_view slice) && {
    // Plain text adds no run, so the base style is not recorded for it.
    text_.append(slice);
    return std::move(*this);
}
TextBuilder TextBuilder::strong(std::string_view slice) && {
    push(slice).font.weight = zox_spec::FontWeight(6);
    return std::move(*this);
}
TextBuilder TextBuilder::emphasis(std::string_view slice) && {
    push(slice).font.italic = true;
    return std::move(*this);
}
TextBuilder TextBuilder::code(std::string_view slice) && {
    push(slice).font.monospace = true;
    return std::move(*this);
}
TextBuilder TextBuilder::small_caps(std::string_view slice) && {
    push(slice).font.small_caps = true;
    return std::move(*this);
}
TextBuilder TextBuilder::underline(std::string_view slice) && {
    push(slice).underline = zox_spec::TextLine{};
    return std::move(*this);
}
TextBuilder TextBuilder::strikethrough(std::string_view slice) && {
    push(slice).strikethrough = zox_spec::TextLine{};
    return std::move(*this);
}
TextBuilder TextBuilder::link(std::string_view slice, std::string_view url) && {
    push(slice).link = std::string(url);
    return std::move(*this);
}
TextBuilder TextBuilder::sized(std::string_view slice, double scale) && {
    push(slice).font.scale = scale;
    return std::move(*this);
}

BuiltText TextBuilder::build() && {
    return BuiltText{std::move(text_), std::move(runs_)};
}

} // namespace zox_pieces
