// The data keeper's reordering by drag: which rows may be dragged, where the
// source lets a dropped row end, and the rows again once the core moved it.
#include "zox_toolkit_appkit/lists/list_data.h"

#include "zox_toolkit_appkit/lists/detail/flag_scope.h"

#include "zox_core/tree/tree_access.h"

#include <algorithm>

namespace zox_toolkit_appkit::lists {

using detail::FlagScope;

bool ListData::can_drag(std::size_t row) const {
    return !released_ && flags_.reorderable && source_ && source_->reorder && source_->reorder->guard &&
           row < source_count() && !is_header(row) && !is_supplement(row);
}

std::optional<std::size_t> ListData::allowed_final_index(std::size_t from, std::size_t gap) {
    std::size_t c = source_count();
    if (released_ || !flags_.reorderable || !source_ || !source_->reorder || !source_->reorder->guard ||
        from >= c)
        return std::nullopt;
    std::size_t t = requested_final_index(std::ptrdiff_t(gap), from, c);
    std::ptrdiff_t answer = (*source_->reorder->guard)(from, t);
    if (answer < 0)
        return std::nullopt;
    return std::min(std::size_t(answer), c - 1);
}

std::optional<std::size_t> ListData::drop_gap(std::size_t from, std::size_t gap) {
    std::optional<std::size_t> a = allowed_final_index(from, gap);
    if (!a)
        return std::nullopt;
    // The source may answer another place: the gap moves there.
    return gap_for_final_index(from, *a);
}

bool ListData::accept_drop(std::size_t from, std::size_t gap) {
    std::optional<std::size_t> a = allowed_final_index(from, gap);
    if (!a)
        return false;
    if (*a == from)
        return true;
    std::optional<zox_spec::ListSource> source = copy_source();
    if (source->reorder->apply)
        (*source->reorder->apply)(from, *a);
    if (from < shown_keys_.size() && *a < shown_keys_.size()) {
        std::uint64_t key = shown_keys_[from];
        shown_keys_.erase(shown_keys_.begin() + std::ptrdiff_t(from));
        shown_keys_.insert(shown_keys_.begin() + std::ptrdiff_t(*a), key);
    }
    {
        FlagScope quiet(quiet_selection_, true);
        surface_->move(from, *a);
    }
    post([](ListData &self) { self.settle_after_drop(); });
    return true;
}

// After the core moved the row in its model: the rows again, with the selection
// on the same rows and the scroll position where it was.
void ListData::settle_after_drop() {
    if (zox_core::has_tree())
        zox_core::try_with_tree([](zox_core::TreeOps &) {});
    apply_held();
    double y = surface_->scroll().y;
    std::vector<std::size_t> selected = surface_->selected();
    {
        FlagScope quiet(quiet_selection_, true);
        FlagScope busy(busy_, true);
        std::size_t c = source_count();
        surface_->reset(c);
        shown_keys_ = source_keys();
        std::erase_if(selected, [c](std::size_t r) { return r >= c; });
        surface_->select(selected);
        surface_->scroll_to(y);
    }
    post_visible_rows();
}

} // namespace zox_toolkit_appkit::lists
