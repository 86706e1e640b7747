/*
 * Turns an outline driver into the callbacks a native outline calls, and wraps each outline
 * operation of the tree in a free function. Questions about the hierarchy go straight to the
 * driver, while cell callbacks enter the tree with try_with_tree, since the toolkit may call them
 * while the tree is in use. Binding a cell takes several short accesses, and the driver's code
 * runs between them rather than inside one. Visible rows and moves asked for by other subsystems
 * use the same driver functions as the native outline.
 */
#include "zox_core/tree/outline.h"

#include "zox_core/list/detail/cell_requests.h"
#include "zox_core/tree/tree_access.h"

#include "zox_reactive/batch.h"

namespace zox_core::outline {

using zox_spec::NativeView;

namespace {

template <class F> zox_spec::SharedFn<F> shared(std::function<F> f) {
    return std::make_shared<const std::function<F>>(std::move(f));
}

using Requests = std::shared_ptr<list::detail::CellRequests>;

// Binds a cell to a row. A native outline may ask while the tree is busy (inside
// a reload): the bind then runs right after that access, unless the cell was
// asked for again meanwhile.
void provide_cell(RNode node, SharedTreeDriver driver, Requests requests, std::uint64_t row, NativeView cell,
                  std::uint64_t number) {
    // Runs again when a postponed bind gets its turn. If a cell waits for row 4 and is then asked
    // for row 9, the second request has taken a later number, so the bind to row 4 ends here.
    if (!requests->is_latest(cell, number))
        return;
    // The outer optional is empty when the tree could not be entered, the inner one when the node
    // is no outline. Only the first case is worth another try.
    std::optional<std::optional<TreeCellStep>> step =
        try_with_tree([&](TreeOps &tree) { return tree.tree_prepare_cell(node, cell); });
    if (!step) {
        // Without a tree there is nothing to wait for, and the request is dropped. The retry
        // copies its arguments, as it outlives this call, and keeps the old number: a fresh one
        // would make it win over a newer request.
        if (has_tree())
            run_posted_or_defer([=] { provide_cell(node, driver, requests, row, cell, number); });
        return;
    }
    if (!*step)
        return;
    // Content that is already bound is only pointed at the new row. The call is made outside a
    // tree access, so it can start accesses of its own.
    if ((*step)->rebind) {
        (*(*step)->rebind)(row);
    } else {
        RNode host = (*step)->host;
        // Entering the host's scope ties what the driver builds to the host. Without build_cell
        // the content is empty, yet the cell is still stored and laid out.
        OutlineContent content = (*step)->scope.enter(
            [&] { return driver->build_cell ? driver->build_cell(row, host) : OutlineContent{}; });
        with_tree([&](TreeOps &tree) { tree.tree_store_cell(node, cell, host, std::move(content)); });
    }
    // Pending reactive work has to run before the layout, or the cell would be measured with what
    // it showed before the bind.
    zox_reactive::flush_sync();
    with_tree([&](TreeOps &tree) { tree.tree_layout_cell(node, cell); });
}

} // namespace

// Only builds closures, and enters no tree access itself, since the tree is busy installing the
// outline. The closures hold the node as a key and share ownership of the driver, which therefore
// lives as long as the source does.
zox_spec::TreeSource make_source(RNode node, SharedTreeDriver driver) {
    zox_spec::TreeSource s;
    auto requests = std::make_shared<list::detail::CellRequests>();
    s.child_count =
        shared<std::size_t(std::optional<std::uint64_t>)>([driver](std::optional<std::uint64_t> parent) {
            return driver->child_count ? driver->child_count(parent) : 0;
        });
    s.child_at = shared<std::uint64_t(std::optional<std::uint64_t>, std::size_t)>(
        [driver](std::optional<std::uint64_t> parent, std::size_t index) {
            return driver->child_at ? driver->child_at(parent, index) : 0;
        });
    s.expandable = shared<bool(std::uint64_t)>(
        [driver](std::uint64_t row) { return driver->expandable && driver->expandable(row); });
    s.group_row = shared<bool(std::uint64_t)>(
        [driver](std::uint64_t row) { return driver->group_row && driver->group_row(row); });
    s.expanded = shared<bool(std::uint64_t)>(
        [driver](std::uint64_t row) { return driver->expanded && driver->expanded(row); });
    s.cell_provider =
        shared<void(std::uint64_t, NativeView)>([node, driver, requests](std::uint64_t row, NativeView cell) {
            // Each request takes its number before anything else happens, which makes earlier
            // binds of the same cell stale at once.
            provide_cell(node, driver, requests, row, cell, requests->bump(cell));
        });
    s.cell_recycler = shared<void(NativeView)>([node](NativeView cell) {
        // Unlike a bind, this is not postponed: when the tree cannot be entered, nothing happens.
        try_with_tree([&](TreeOps &tree) { tree.tree_recycle_cell(node, cell); });
    });
    s.cell_width = shared<void(NativeView, double)>([node](NativeView cell, double width) {
        try_with_tree([&](TreeOps &tree) { tree.tree_layout_cell_width(node, cell, width); });
    });
    s.cell_size =
        shared<void(NativeView, zox_geometry::Size)>([node](NativeView cell, zox_geometry::Size size) {
            try_with_tree(
                [&](TreeOps &tree) { tree.tree_layout_cell_size(node, cell, size.width, size.height); });
        });
    s.cell_height =
        shared<std::optional<double>(NativeView)>([node](NativeView cell) -> std::optional<double> {
            std::optional<std::optional<double>> h =
                try_with_tree([&](TreeOps &tree) { return tree.tree_cell_height(node, cell); });
            // A busy tree and a cell without a known height give the same answer.
            return h ? *h : std::nullopt;
        });
    s.type_select_text = shared<std::optional<std::string>(std::uint64_t)>(
        [driver](std::uint64_t row) -> std::optional<std::string> {
            return driver->type_select_text ? driver->type_select_text(row) : std::nullopt;
        });
    // Decided once, here: without a driver function the source's field stays unset, so a reader of
    // the source can tell that the query is not offered.
    if (driver->row_query)
        s.row_query = shared<std::optional<std::uint64_t>(std::uint64_t)>(
            [driver](std::uint64_t row) { return driver->row_query(row); });
    if (driver->moves) {
        s.move_guard = shared<bool(std::uint64_t, std::optional<std::uint64_t>, std::optional<std::size_t>)>(
            [driver](std::uint64_t row, std::optional<std::uint64_t> parent,
                     std::optional<std::size_t> index) {
                return driver->moves->guard && driver->moves->guard(row, parent, index);
            });
        s.mover = shared<void(std::uint64_t, std::optional<std::uint64_t>, std::optional<std::size_t>)>(
            [driver](std::uint64_t row, std::optional<std::uint64_t> parent,
                     std::optional<std::size_t> index) {
                if (driver->moves->mover)
                    driver->moves->mover(row, parent, index);
            });
    }
    return s;
}

void install_tree(RNode node, SharedTreeDriver driver) {
    with_tree([&](TreeOps &tree) { tree.install_tree(node, std::move(driver)); });
}

SharedTreeDriver tree_driver(RNode node) {
    return with_tree([&](TreeOps &tree) { return tree.tree_driver(node); });
}

void tree_reload(RNode node) {
    with_tree([&](TreeOps &tree) { tree.tree_reload(node); });
}

void tree_reveal(RNode node, std::uint64_t row) {
    with_tree([&](TreeOps &tree) { tree.tree_reveal(node, row); });
}

void tree_set_expanded(RNode node, std::uint64_t row, bool expanded) {
    with_tree([&](TreeOps &tree) { tree.tree_set_expanded(node, row, expanded); });
}

void tree_set_selected(RNode node, const std::vector<std::uint64_t> &rows) {
    with_tree([&](TreeOps &tree) { tree.tree_set_selected(node, rows); });
}

// Walks with a stack of levels instead of recursion. With top rows 1 and 2, where 1 is open and
// holds 5, the result is (1, 0), (5, 1), (2, 0).
std::vector<std::pair<std::uint64_t, std::uint16_t>> tree_visible_rows(const TreeDriver &driver) {
    std::vector<std::pair<std::uint64_t, std::uint16_t>> out;
    struct Level {
        std::optional<std::uint64_t> parent;
        std::uint16_t depth;
        std::size_t next;
        std::size_t count;
    };
    auto count_of = [&](std::optional<std::uint64_t> parent) {
        return driver.child_count ? driver.child_count(parent) : std::size_t(0);
    };
    std::vector<Level> stack{{std::nullopt, 0, 0, count_of(std::nullopt)}};
    while (!stack.empty()) {
        Level &level = stack.back();
        if (level.next >= level.count || !driver.child_at) {
            stack.pop_back();
            continue;
        }
        // The position moves on before a child level is pushed, so the walk resumes at the next
        // sibling. Do not use the level reference after push_back, which may move the stack's
        // storage.
        std::uint64_t row = driver.child_at(level.parent, level.next++);
        std::uint16_t depth = level.depth;
        out.emplace_back(row, depth);
        if (driver.expandable && driver.expandable(row) && driver.expanded && driver.expanded(row))
            stack.push_back(Level{row, std::uint16_t(depth + 1), 0, count_of(row)});
    }
    return out;
}

// The driver is fetched in an access that has ended before guard and mover run, so both may enter
// the tree. A missing guard refuses nothing.
std::expected<void, std::string> tree_try_move(RNode node, std::uint64_t row,
                                               std::optional<std::uint64_t> parent,
                                               std::optional<std::size_t> index) {
    SharedTreeDriver driver = tree_driver(node);
    if (!driver)
        return std::unexpected(std::string("no tree at this node"));
    if (!driver->moves)
        return std::unexpected(std::string("tree is not movable"));
    if (driver->moves->guard && driver->moves->guard(row, parent, index))
        return std::unexpected(std::string("move denied by the guard"));
    if (driver->moves->mover)
        driver->moves->mover(row, parent, index);
    return {};
}

} // namespace zox_core::outline
