#pragma once
// A pager: one page of several at a time. The toolkit's native pager owns the
// paging physics and reports through "begin", "settle" and "progress" texts
// carrying the page list's generation; elsewhere the pages are stacked, only
// the current one is presented, and the composed form (composed.h) turns
// them on swipes, keys and its row of dots.
#include "zox_core/build/piece.h"
#include "zox_core/layout/layout.h"

#include "zox_spec/dialog/pager_state.h"
#include "zox_spec/support/cap.h"

#include "zox_reactive/any_binding.h"
#include "zox_reactive/signal.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace zox_pieces::pager {

using zox_core::AnyPiece;
using zox_core::BuildCx;
using zox_core::RNode;

zox_spec::Support support();

// An unsigned decimal with an optional leading "+"; nothing else.
std::optional<std::uint64_t> parse_unsigned(std::string_view word);
// A finite decimal number, the whole word.
std::optional<double> parse_finite(std::string_view word);

// Every child at the origin with the full size; measures to the proposal.
class PageLayout final : public zox_core::layout::Layout {
public:
    zox_core::layout::Size measure(zox_core::layout::LayoutOps &ops, std::span<const RNode> children,
                                   zox_core::layout::Proposal proposal) const override;
    void place(zox_core::layout::LayoutOps &ops, std::span<const RNode> children,
               zox_core::layout::Rect rect) const override;
};

class Pager {
public:
    using PageFn = std::function<AnyPiece()>;
    using Select = std::shared_ptr<const std::function<void(std::uint64_t)>>;

    Pager(std::vector<PageFn> pages, zox_reactive::Signal<zox_spec::PagerState> state, Select select,
          zox_reactive::Signal<bool> dragging)
        : pages_(std::move(pages)), state_(state), select_(std::move(select)), dragging_(dragging) {}

    Pager progress(zox_reactive::AnyBinding<double> progress) && {
        progress_ = std::move(progress);
        return std::move(*this);
    }

    // Follows the position of the current page among the page keys.
    Pager index(zox_reactive::AnyBinding<double> index) && {
        index_ = std::move(index);
        return std::move(*this);
    }
    RNode build(BuildCx cx) &&;

private:
    std::vector<PageFn> pages_;
    zox_reactive::Signal<zox_spec::PagerState> state_;
    Select select_;
    zox_reactive::Signal<bool> dragging_;
    std::optional<zox_reactive::AnyBinding<double>> progress_;
    std::optional<zox_reactive::AnyBinding<double>> index_;
};

} // namespace zox_pieces::pager
