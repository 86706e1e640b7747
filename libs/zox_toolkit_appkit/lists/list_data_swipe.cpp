// The data keeper's swipe actions: what the source offers on a row's edge,
// and the one the user chose, passed on as they are.
#include "zox_toolkit_appkit/lists/list_data.h"

namespace zox_toolkit_appkit::lists {

namespace {

zox_spec::SwipeEdge edge_of(bool trailing) {
    return trailing ? zox_spec::SwipeEdge::Trailing : zox_spec::SwipeEdge::Leading;
}

} // namespace

std::vector<std::string> ListData::swipe_labels(std::size_t row, bool trailing) const {
    std::vector<std::string> out;
    if (released_ || !source_ || !source_->swipe || !source_->swipe->actions || !*source_->swipe->actions ||
        row >= source_count())
        return out;
    // A copy: the source may be replaced while it answers.
    zox_spec::SharedFn<std::vector<zox_spec::ListSwipeAction>(std::size_t, zox_spec::SwipeEdge)> actions =
        source_->swipe->actions;
    for (const zox_spec::ListSwipeAction &a : (*actions)(row, edge_of(trailing)))
        out.push_back(a.label);
    return out;
}

void ListData::perform_swipe(std::size_t row, bool trailing, std::size_t action) {
    if (released_ || !source_ || !source_->swipe || !source_->swipe->perform || !*source_->swipe->perform ||
        row >= source_count())
        return;
    zox_spec::SharedFn<void(std::size_t, zox_spec::SwipeEdge, std::size_t)> perform = source_->swipe->perform;
    (*perform)(row, edge_of(trailing), action);
}

} // namespace zox_toolkit_appkit::lists
