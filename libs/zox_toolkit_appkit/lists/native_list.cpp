/*
 * Joins the GTK list widget to the ListData that runs it. make_list wires the widget's callbacks
 * to the data, gives the data a GtkSurface through which it drives the widget, and stores the data
 * in a per-thread table keyed by the view. The later entry points find the data in that table and
 * pass on sources, patches and scroll requests; a view without an entry is left alone. Callbacks
 * hold the data weakly, so the table entry is what keeps it alive between calls. Row context menus
 * are handled here too, without going through the data.
 */
#include "zox_toolkit_appkit/lists/native_list.h"

#include "zox_toolkit_appkit/menus/menus.h"
#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/appkit/flipped.h"
#include "platform/appkit/list_model.h"
#include "platform/appkit/list_row.h"
#include "platform/appkit/main_queue.h"
#include "platform/appkit/menu.h"
#include "platform/appkit/ticks.h"

#include "zox_process/core/borrow_cell.h"
#include "zox_spec/services/sidetable/side_table.h"

namespace zox_toolkit_appkit::lists {
namespace pa = platform::appkit;
using zox_spec::NativeView;

namespace {

// Holds the lasting reference to each list's data; dropping an entry releases the data even if a
// running call still holds a pointer to it.
struct Root {
    // A released list's jobs and callbacks find it released and do nothing.
    zox_spec::sidetable::SideTable<std::shared_ptr<ListData>> lists =
        zox_spec::sidetable::SideTable<std::shared_ptr<ListData>>::with_teardown(
            [](std::shared_ptr<ListData> data) {
                if (data)
                    data->release();
            });
};

Root &root() {
    return zox_process::thread_root<Root>(
        "zox_toolkit_appkit: list tables used after the thread's storage was torn down");
}

// Forwards the data keeper's requests to the widget, turning NativeView handles into widgets and
// back. The glide is the only state it keeps itself, as a shared counter that tells a running tick
// whether it is still the current one.
class GtkSurface final : public ListSurface {
public:
    explicit GtkSurface(pa::Widget *list) : list_(list) {}
    // A tick can outlive the surface; it shares the counter, sees the new number and ends without
    // calling done.
    ~GtkSurface() override { stop_glide(); }

    std::size_t rows() override { return pa::list_rows(list_); }
    void reset(std::size_t rows) override { pa::list_reset(list_, rows); }
    void insert(std::size_t at) override { pa::list_insert(list_, at); }
    void remove(std::size_t at) override { pa::list_remove(list_, at); }
    void replace(std::size_t at, std::size_t removed, std::size_t added) override {
        pa::list_replace(list_, at, removed, added);
    }
    void move(std::size_t from, std::size_t to) override { pa::list_move(list_, from, to); }
    std::vector<std::size_t> selected() override { return pa::list_selected(list_); }
    void select(const std::vector<std::size_t> &rows) override { pa::list_select(list_, rows); }
    std::vector<std::pair<std::size_t, NativeView>> bound_cells() override {
        std::vector<std::pair<std::size_t, NativeView>> out;
        for (auto [row, cell] : pa::list_bound_cells(list_))
            out.emplace_back(row, view_of(cell));
        return out;
    }
    std::optional<std::size_t> cell_row(NativeView cell) override {
        return pa::list_cell_row(widget_of(cell));
    }
    void set_cell_height(NativeView cell, double h) override { pa::list_cell_set_height(widget_of(cell), h); }
    double cell_height(NativeView cell) override { return pa::list_cell_height(widget_of(cell)); }
    void set_cell_selectable(NativeView cell, bool selectable) override {
        pa::list_cell_set_selectable(widget_of(cell), selectable);
    }
    void set_cell_line_below(NativeView cell, bool line) override {
        pa::list_cell_set_line_below(widget_of(cell), line);
    }
    void bind_again(NativeView cell) override { pa::list_bind_again(list_, widget_of(cell)); }
    NativeView floating_cell() override {
        pa::Widget *cell = pa::list_floating_cell(list_);
        return cell ? view_of(cell) : NativeView{};
    }
    void show_floating(bool shown, double offset, double height) override {
        pa::list_show_floating(list_, shown, offset, height);
    }
    ScrollState scroll() override {
        pa::ListScroll s = pa::list_scroll_state(list_);
        return ScrollState{s.y, s.page, s.upper};
    }
    void scroll_to(double y) override {
        // Otherwise the next tick of a running glide would overwrite this position.
        stop_glide();
        pa::list_scroll_to(list_, y);
    }
    // As the scroll views glide: ticks of the frame clock, 0.25 s, easing out.
    void glide_to(double y, std::function<void()> done) override {
        stop_glide();
        auto generation = glide_;
        // Each glide owns one number. If the counter stood at 4, stop_glide makes it 5 and this
        // glide takes 6; a tick still holding 4 sees the difference and ends.
        std::uint64_t mine = ++*generation;
        double from = pa::list_scroll_state(list_).y;
        std::int64_t start = pa::frame_time_us(list_);
        pa::Widget *list = list_;
        // The widget must last as long as the tick does. Both paths that return false drop the
        // hold, once each; a new way out must do the same.
        pa::hold(list);
        pa::add_tick(list, [list, generation, mine, from, y, start, done](const pa::FrameTime &t) {
            // A glide that was stopped or replaced ends here without calling done.
            if (*generation != mine) {
                pa::unhold(list);
                return false;
            }
            // Going from 100 to 300, after 0.1 s k is 0.4 and eased is 1 - 0.6 * 0.6 = 0.64, which
            // puts the list at 228.
            double k = std::clamp(double(t.frame_us - start) / (kGlideSeconds * 1e6), 0.0, 1.0);
            double eased = 1 - (1 - k) * (1 - k);
            // Calls the widget directly: the surface's own scroll_to bumps the counter and would
            // end this glide at its next tick.
            pa::list_scroll_to(list, from + (y - from) * eased);
            if (k < 1)
                return true;
            // The number is retired before done runs, since done may scroll or start another glide
            // through this surface.
            ++*generation;
            if (done)
                done();
            pa::unhold(list);
            return false;
        });
    }
    void stop_glide() override { ++*glide_; }
    std::vector<std::pair<std::size_t, RowSpan>> bound_spans() override {
        std::vector<std::pair<std::size_t, RowSpan>> out;
        for (const pa::RowExtent &e : pa::list_bound_extents(list_))
            out.emplace_back(e.row, RowSpan{e.top, e.bottom});
        return out;
    }

private:
    pa::Widget *list_; // owned by the node; the surface lives no longer than the list's data
    static constexpr double kGlideSeconds = 0.25;
    // Bumped to stop a running glide: its tick sees another number and ends.
    std::shared_ptr<std::uint64_t> glide_ = std::make_shared<std::uint64_t>(0);
};

// An entry may hold an empty function, so both the entry and the function in it are tested.
bool has_builder(pa::Widget *w) {
    auto builder = tables().ctx_menu_fns.get(key_of(view_of(w)));
    return builder && *builder;
}

// The first view of the cell's content, depth first, that builds a context menu.
pa::Widget *row_menu_provider(pa::Widget *view) {
    if (has_builder(view))
        return view;
    // Only flipped containers are searched further; for other widgets the search ends with the
    // widget itself.
    if (pa::is_flipped(view))
        for (std::size_t i = 0, n = pa::flipped_child_count(view); i < n; ++i)
            if (pa::Widget *found = row_menu_provider(pa::flipped_child_at(view, i)))
                return found;
    return nullptr;
}

// A secondary click anywhere on a row opens the menu its content builds. A
// click on content that builds its own menu is left to that content.
void row_menu(pa::Widget *cell, double x, double y) {
    // Climbs from the widget under the pointer to the cell, without testing the cell itself. A
    // builder met on the way means that content opens its own menu, and a second one must not
    // appear.
    for (pa::Widget *w = pa::list_cell_pick(cell, x, y); w && w != cell; w = pa::parent_of(w))
        if (has_builder(w))
            return;
    pa::Widget *provider = row_menu_provider(cell);
    if (!provider)
        return;
    // The builder is asked in its own coordinates, while the menu opens at the click in the cell's
    // coordinates.
    auto [px, py] = pa::translate_point(cell, provider, x, y);
    std::vector<zox_spec::MenuItem> items = menus::menu_for_click(provider, {px, py});
    if (!items.empty())
        menus::pop_menu(cell, items, zox_geometry::Point{x, y});
}

} // namespace

void install_row_menu(pa::Widget *cell) {
    // The cell host takes no pointer where its content has nothing; the row
    // view around it (at the same origin) takes it across the whole row.
    pa::Widget *holder = pa::row_view_of(cell);
    // The handler keeps the cell, not the row view, because x and y are read as cell coordinates;
    // the shared origin makes that hold. A cell without a row view listens for itself.
    pa::on_secondary_click(holder ? holder : cell, [cell](double x, double y) { row_menu(cell, x, y); });
}

// The callbacks need the data, the data needs the widget, and the widget needs the callbacks
// first. An empty weak slot shared by the callbacks breaks that circle: it is filled once the data
// exists, and a callback that comes earlier finds nothing and does nothing.
pa::Widget *make_list(zox_spec::NodeId node, const zox_spec::ListProps &props) {
    auto weak = std::make_shared<std::weak_ptr<ListData>>();
    auto with = [weak](auto f) {
        // The locked pointer keeps the data alive for the whole call, even if the call causes the
        // table entry to be dropped.
        if (std::shared_ptr<ListData> data = weak->lock())
            f(*data);
    };
    pa::ListCallbacks cb;
    cb.bind = [with](pa::Widget *cell, std::size_t p) {
        // The menu handler is installed whether or not the data exists yet, since it depends only
        // on the cell's content.
        install_row_menu(cell);
        with([&](ListData &d) { d.bind_cell(view_of(cell), p); });
    };
    cb.unbind = [with](pa::Widget *cell) { with([&](ListData &d) { d.unbind_cell(view_of(cell)); }); };
    cb.teardown = [with](pa::Widget *cell) { with([&](ListData &d) { d.teardown_cell(view_of(cell)); }); };
    cb.selection_changed = [with] { with([](ListData &d) { d.selection_changed(); }); };
    cb.activate = [with](std::size_t p) { with([&](ListData &d) { d.activated(p); }); };
    cb.focus = [with](bool on) { with([&](ListData &d) { d.focused(on); }); };
    cb.viewport_changed = [with] { with([](ListData &d) { d.viewport_changed(); }); };
    cb.user_scroll = [with](double dy) { with([&](ListData &d) { d.user_scrolled(dy); }); };
    cb.live_scroll = [with](bool began) { with([&](ListData &d) { d.live_scrolled(began); }); };
    // Callbacks that must answer lock the slot themselves and, without data, give the answer that
    // does nothing: no drag, no gap, no drop, no swipe labels.
    cb.can_drag = [weak](std::size_t row) {
        std::shared_ptr<ListData> d = weak->lock();
        return d && d->can_drag(row);
    };
    cb.drop_gap = [weak](std::size_t from, std::size_t gap) -> std::optional<std::size_t> {
        std::shared_ptr<ListData> d = weak->lock();
        return d ? d->drop_gap(from, gap) : std::nullopt;
    };
    cb.drop = [weak](std::size_t from, std::size_t gap) {
        std::shared_ptr<ListData> d = weak->lock();
        return d && d->accept_drop(from, gap);
    };
    cb.swipe_actions = [weak](std::size_t row, bool trailing) {
        std::shared_ptr<ListData> d = weak->lock();
        return d ? d->swipe_labels(row, trailing) : std::vector<std::string>{};
    };
    cb.swipe_perform = [with](std::size_t row, bool trailing, std::size_t action) {
        with([&](ListData &d) { d.perform_swipe(row, trailing, action); });
    };

    pa::ListOptions options;
    // selectable is tested first, so multiple has no effect on a list that is not selectable.
    options.selection = !props.selectable ? pa::ListSelection::None
                        : props.multiple  ? pa::ListSelection::Multiple
                                          : pa::ListSelection::Single;
    options.separators = props.separators;
    options.activate = props.activate_on_double_click;
    options.reorderable = props.reorderable;
    options.row_views = props.row_views;
    // GTK's list view keeps no header in place: a host over its top shows the floating one.
    options.floats_groups = props.floats_group_rows;
    pa::Widget *list = pa::list_new(options, std::move(cb));

    ListFlags flags;
    flags.selectable = props.selectable;
    flags.multiple = props.multiple;
    // Without a row_height the heights are variable, and the flags still carry 44 as the row
    // height.
    flags.variable_heights = !props.row_height;
    flags.row_height = props.row_height.value_or(44.0);
    flags.reorderable = props.reorderable;
    flags.floats_groups = props.floats_group_rows;
    // Work the data puts off for a later turn is handed to the main queue through this function.
    auto data = std::make_shared<ListData>(node, flags, std::make_unique<GtkSurface>(list),
                                           [](std::function<void()> job) { pa::post_main(std::move(job)); });
    *weak = data;
    // The local pointer goes away on return. Without this entry the weak slot would expire at once
    // and the callbacks would fall silent.
    root().lists.insert(key_of(view_of(list)), data);
    return list;
}

// Gives null for a null view and for one that is not in the table, which the callers below take as
// nothing to do. The returned pointer keeps the data alive while the caller uses it.
std::shared_ptr<ListData> list_entry(pa::Widget *view) {
    if (!view)
        return nullptr;
    return root().lists.get(key_of(view_of(view))).value_or(nullptr);
}

void attach_list(pa::Widget *view, const zox_spec::ListSource &source) {
    if (std::shared_ptr<ListData> data = list_entry(view))
        data->attach(source);
}

void update_list(pa::Widget *view, const zox_spec::ListPatch &patch) {
    std::shared_ptr<ListData> data = list_entry(view);
    if (!data)
        return;
    using P = zox_spec::ListPatch;
    std::visit(
        [&](const auto &change) {
            using T = std::decay_t<decltype(change)>;
            // The chain has no final else: a kind of patch not named here compiles and is ignored.
            // Both scroll patches go without animation, and the row of 0 given for the end is not
            // used.
            if constexpr (std::is_same_v<T, P::Reload>)
                data->reload();
            else if constexpr (std::is_same_v<T, P::Splice>)
                data->splice(change.deltas);
            else if constexpr (std::is_same_v<T, P::RowResized>)
                data->row_resized(change.cell, change.height);
            else if constexpr (std::is_same_v<T, P::ScrollToEnd>)
                data->scroll(zox_spec::ListScrollRequest{zox_spec::ListScrollRequest::Target::End, 0, false,
                                                         zox_spec::ListScrollRequest::Position::Bottom});
            else if constexpr (std::is_same_v<T, P::ScrollToRow>)
                data->scroll(zox_spec::ListScrollRequest{zox_spec::ListScrollRequest::Target::Row, change.row,
                                                         false,
                                                         zox_spec::ListScrollRequest::Position::Nearest});
            else if constexpr (std::is_same_v<T, P::Select>)
                data->select(change.rows);
            // Editing mode has nothing to show here.
        },
        patch.change);
}

// True means that the view has a list and the request was passed on, not that anything moved: the
// scroll runs in a posted job, which drops it if the list is empty or the user is scrolling.
bool list_scroll(pa::Widget *view, const zox_spec::ListScrollRequest &request) {
    std::shared_ptr<ListData> data = list_entry(view);
    if (!data)
        return false;
    data->scroll(request);
    return true;
}

} // namespace zox_toolkit_appkit::lists
