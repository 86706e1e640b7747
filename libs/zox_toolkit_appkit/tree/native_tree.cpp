/*
 * Connects an outline widget to a replaceable source of rows. Making a tree creates its shared
 * data, builds callbacks that reach that data through a weak pointer, and files it in a per-thread
 * table under the view's key; attaching and updating find it there again. Until a source is
 * attached the callbacks answer with empty defaults. Expansions and reveals are posted to a later
 * turn, because they can call back into the source while the core is still busy with its tree.
 * Once the table drops an entry, its callbacks and posted jobs do nothing.
 */
#include "zox_toolkit_appkit/tree/native_tree.h"

#include "zox_toolkit_appkit/menus/menus.h"
#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/appkit/flipped.h"
#include "platform/appkit/main_queue.h"
#include "platform/appkit/tree_model.h"

#include "zox_core/tree/tree_access.h"

#include "zox_process/core/borrow_cell.h"
#include "zox_spec/services/sidetable/side_table.h"

#include <cmath>
#include <memory>

namespace zox_toolkit_appkit::tree {
namespace pa = platform::appkit;
using zox_spec::Event;
using zox_spec::NativeView;

namespace {

// The table entry is the lasting owner; callbacks and posted jobs hold the data weakly and take a
// strong reference only while they run.
struct TreeData {
    zox_spec::NodeId node;
    std::optional<double> row_height; // fixed: every row; none: the cell's own or the default
    bool source_list = false;
    pa::Widget *view = nullptr;
    std::optional<zox_spec::TreeSource> source;
    // Needed beside the weak pointer: a callback still running may keep the data alive after the
    // table has let it go, and this tells later checks that the tree is finished.
    bool released = false;
};
using SharedTree = std::shared_ptr<TreeData>;

struct Root {
    zox_spec::sidetable::SideTable<SharedTree> trees =
        zox_spec::sidetable::SideTable<SharedTree>::with_teardown([](SharedTree data) {
            if (data) {
                // The source is cleared here too, so whatever its functions hold is let go even if
                // another reference to the data remains.
                data->released = true;
                data->source.reset();
            }
        });
};

// Each thread has its own table, so a tree is found only on the thread that made it.
Root &root() {
    return zox_process::thread_root<Root>(
        "zox_toolkit_appkit: tree tables used after the thread's storage was torn down");
}

// Null both for a null view and for a view that is no tree, so callers need one check.
SharedTree entry(pa::Widget *view) {
    return view ? root().trees.get(key_of(view_of(view))).value_or(nullptr) : nullptr;
}

// Runs on a later turn, only while the tree still lives.
void post(const SharedTree &data, std::function<void(TreeData &)> job) {
    std::weak_ptr<TreeData> weak = data;
    pa::post_main([weak, job = std::move(job)] {
        if (SharedTree d = weak.lock(); d && !d->released)
            job(*d);
    });
}

void pump_core() {
    if (zox_core::has_tree())
        zox_core::try_with_tree([](zox_core::TreeOps &) {});
}

// Expands again, muted, the rows the source says are expanded (GTK collapses all on a reload).
void restore_expansion(TreeData &d) {
    if (!d.source || !d.source->expanded)
        return;
    // The row count is read again on each pass, because expanding a row can add its children right
    // below it. With rows A and B, expanding A at index 0 puts its child at index 1, which is then
    // checked in turn, so nested levels are restored in one pass.
    for (std::size_t i = 0; i < pa::tree_rows(d.view); ++i) {
        std::optional<std::uint64_t> key = pa::tree_key_at(d.view, i);
        if (key && (*d.source->expanded)(*key))
            pa::tree_set_expanded(d.view, *key, true);
    }
}

void bind(TreeData &d, std::uint64_t key, pa::Widget *cell) {
    // A copy, since the functions called below may attach another source and would otherwise lose
    // the one they run from.
    std::optional<zox_spec::TreeSource> source = d.source;
    if (!source || d.released)
        return;
    bool group = source->group_row && (*source->group_row)(key);
    pa::tree_cell_set_selectable(cell, !group);
    if (source->cell_provider)
        (*source->cell_provider)(key, view_of(cell));
    // Asked after the provider has filled the cell, as the height depends on that content.
    std::optional<double> h = source->cell_height ? (*source->cell_height)(view_of(cell)) : std::nullopt;
    // A fixed height wins: 30 here beats a cell's own 40. Without one, a cell that answers nothing
    // or 0 gets 24, or 0 in the sidebar look.
    if (d.row_height)
        h = d.row_height;
    // The sidebar look keeps the theme's row height for a cell that asks none.
    pa::tree_cell_set_height(cell, h && *h > 0 ? *h : d.source_list ? 0.0 : kTreeRowHeight);
}

// A source moves rows when it has a mover; its guard answers true to refuse.
bool can_move(TreeData &d, const pa::TreeDropSpot &spot) {
    if (!d.source || !d.source->mover)
        return false;
    // Copied so that the guard stays alive while it runs, even if the source is replaced.
    auto guard = d.source->move_guard;
    return !guard || !(*guard)(spot.dragged, spot.parent, spot.index);
}

} // namespace

pa::Widget *make_tree(zox_spec::NodeId node, const zox_spec::TreeProps &props) {
    auto data = std::make_shared<TreeData>();
    data->node = node;
    // A height that is zero, negative or not finite counts as none, so rows size themselves.
    if (props.row_height && std::isfinite(*props.row_height) && *props.row_height > 0)
        data->row_height = props.row_height;
    data->source_list = props.source_list;
    // The widget keeps the callbacks, so a strong pointer in them would hold the data for as long
    // as the widget does.
    std::weak_ptr<TreeData> weak = data;
    auto live = [weak]() -> SharedTree {
        SharedTree d = weak.lock();
        return d && !d->released ? d : nullptr;
    };
    pa::TreeCallbacks cb;
    cb.child_count = [live](std::optional<std::uint64_t> parent) -> std::size_t {
        SharedTree d = live();
        if (!d || !d->source || !d->source->child_count)
            return 0;
        // The shared function is held by a local copy, so a source replaced during the call does
        // not destroy it; the callbacks below do the same.
        zox_spec::SharedFn<std::size_t(std::optional<std::uint64_t>)> f = d->source->child_count;
        return (*f)(parent);
    };
    cb.child_at = [live](std::optional<std::uint64_t> parent, std::size_t index) -> std::uint64_t {
        SharedTree d = live();
        if (!d || !d->source || !d->source->child_at)
            return 0;
        auto f = d->source->child_at;
        return (*f)(parent, index);
    };
    cb.bind = [live](std::uint64_t key, pa::Widget *cell) {
        SharedTree d = live();
        if (!d)
            return;
        bind(*d, key, cell);
        // The core lays the row's content out at the size GTK gives the cell,
        // which is the outline's width less the row's indentation.
        pa::flipped_on_resized(cell, [live, cell](double width, double height) {
            // Looked up again on every resize, because the source may have changed or the tree
            // gone since the cell was bound.
            SharedTree t = live();
            if (!t || width <= 0 || !t->source || !t->source->cell_size)
                return;
            auto cell_size = t->source->cell_size;
            (*cell_size)(view_of(cell), zox_geometry::Size{width, height});
        });
    };
    cb.unbind = [live](pa::Widget *cell) {
        SharedTree d = live();
        if (!d)
            return;
        // Recycled next turn, unless GTK bound it again meanwhile.
        post(d, [cell](TreeData &t) {
            // Recycling a cell that is bound again, to whichever row, would take away content now
            // on show.
            for (const auto &[row, bound] : pa::tree_bound_cells(t.view))
                if (bound == cell)
                    return;
            std::optional<zox_spec::TreeSource> source = t.source;
            if (source && source->cell_recycler)
                (*source->cell_recycler)(view_of(cell));
        });
    };
    cb.expanded = [live](std::uint64_t key, bool expanded) {
        if (SharedTree d = live())
            emit(d->node, Event(Event::Expand{key, expanded}));
    };
    cb.selection_changed = [live] {
        // Reports the whole selection as it stands, not what was added or removed.
        if (SharedTree d = live())
            emit(d->node, Event(Event::TreeSelection{pa::tree_selected(d->view)}));
    };
    cb.label = [live](std::uint64_t key) -> std::optional<std::string> {
        SharedTree d = live();
        if (!d || !d->source || !d->source->type_select_text)
            return std::nullopt;
        auto f = d->source->type_select_text;
        return (*f)(key);
    };
    // The row's key is ignored: with a mover any row may be picked up, and each destination is
    // judged by drop_allowed.
    cb.can_drag = [live](std::uint64_t) {
        SharedTree d = live(); // the outline is a drag source only when realised reorderable
        return d && d->source && d->source->mover;
    };
    cb.drop_allowed = [live](const pa::TreeDropSpot &spot) {
        SharedTree d = live();
        return d && can_move(*d, spot);
    };
    cb.drop = [live](const pa::TreeDropSpot &spot) {
        SharedTree d = live();
        // Checked again at the drop itself, since the guard's answer may have changed since the
        // pointer passed over the spot.
        if (!d || !can_move(*d, spot))
            return false;
        auto mover = d->source->mover; // the source may be replaced while it runs
        (*mover)(spot.dragged, spot.parent, spot.index);
        return true;
    };
    cb.has_row_menus = [live] {
        SharedTree d = live();
        return d && d->source && d->source->context_menu;
    };
    cb.row_menu = [live](std::uint64_t key, pa::Widget *row_view, double x, double y) {
        SharedTree d = live();
        if (!d || !d->source || !d->source->context_menu)
            return;
        auto menu = d->source->context_menu; // the source may be replaced while it runs
        std::vector<zox_spec::MenuItem> items = (*menu)(key);
        if (!items.empty())
            menus::pop_menu(row_view, items, zox_geometry::Point{x, y});
    };
    pa::TreeOptions options;
    options.multiple = props.multiple;
    options.selectable = props.selectable;
    options.reorderable = props.reorderable;
    options.source_list = props.source_list;
    options.indentation = props.indentation;
    data->view = pa::tree_new(options, std::move(cb));
    // Inserted last: callbacks that run during tree_new find no source yet and report an empty
    // tree.
    root().trees.insert(key_of(view_of(data->view)), data);
    return data->view;
}

bool is_tree(pa::Widget *view) {
    return entry(view) != nullptr;
}

void attach_tree(pa::Widget *view, const zox_spec::TreeSource &source) {
    SharedTree d = entry(view);
    if (!d)
        return;
    // Stored before the reload, which asks the new source for its rows.
    d->source = source;
    pa::tree_reload(d->view);
    restore_expansion(*d);
}

void update_tree(pa::Widget *view, const zox_spec::TreePatch &patch) {
    SharedTree d = entry(view);
    if (!d)
        return;
    using P = zox_spec::TreePatch;
    if (std::holds_alternative<P::Reload>(patch.change)) {
        // Keep the selection by key across the rebuild, without reporting it.
        std::vector<std::uint64_t> selected = pa::tree_selected(d->view);
        pa::tree_reload(d->view);
        restore_expansion(*d);
        // Selected after the expansion is restored, because a row under a collapsed parent may not
        // be there to select before.
        pa::tree_select(d->view, selected);
    } else if (const auto *e = std::get_if<P::SetExpanded>(&patch.change)) {
        // Expanding makes GTK ask the source at once: the core's tree must be free.
        post(d, [row = e->row, on = e->expanded](TreeData &t) {
            pa::tree_set_expanded(t.view, row, on);
            pump_core();
        });
    } else if (const auto *s = std::get_if<P::Select>(&patch.change)) {
        // Applied at once, unlike the expansion above and the reveal below.
        pa::tree_select(d->view, s->rows);
    } else if (const auto *r = std::get_if<P::Reveal>(&patch.change)) {
        post(d, [row = r->row](TreeData &t) {
            pa::tree_reveal(t.view, row);
            pump_core();
        });
    }
}

} // namespace zox_toolkit_appkit::tree
