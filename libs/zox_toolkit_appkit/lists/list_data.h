#pragma once
// The data keeper of one native list: it holds the core's row source, maps the
// rows the list shows to the source's rows while changes are held, binds and
// recycles cells, applies reloads and splices (holding those that arrive while
// the list is producing rows or changing), keeps the selection by row key,
// records measured heights, settles programmatic scrolls and reports
// selection, activation, focus and the viewport.
#include "zox_toolkit_appkit/lists/list_surface.h"
#include "zox_toolkit_appkit/lists/splice_rows.h"

#include "zox_spec/event/event.h"
#include "zox_spec/toolkit/list_source.h"
#include "zox_spec/value/node_id.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zox_toolkit_appkit::lists {

// Runs a job at a later turn of the main loop.
using Poster = std::function<void(std::function<void()>)>;

// Non-zero while any list of the thread produces rows.
std::uint32_t row_pass_depth();
class RowPass {
public:
    RowPass();
    ~RowPass();
    RowPass(const RowPass &) = delete;
    RowPass &operator=(const RowPass &) = delete;
};

struct ListFlags {
    bool selectable = true;
    bool multiple = false;
    bool variable_heights = true;
    double row_height = 44.0;   // of a fixed-height list
    bool reorderable = false;   // rows may be dragged, when the source also reorders
    bool floats_groups = false; // the header of the section at the top stays there
};

struct SettleRequest {
    enum class Kind : std::uint8_t { End = 0, Row = 1, None = 2 };
    Kind kind = Kind::None;
    std::size_t row = 0;
    Placement placement = Placement::Nearest;
    std::size_t rows = 0; // the list's rows when it was asked
};

class ListData : public std::enable_shared_from_this<ListData> {
public:
    ListData(zox_spec::NodeId node, ListFlags flags, std::unique_ptr<ListSurface> surface, Poster post);

    // --- from the toolkit ---
    void attach(const zox_spec::ListSource &source);
    void reload();
    void splice(const std::vector<RowDelta> &edits);
    void select(const std::vector<std::size_t> &rows);
    void row_resized(zox_spec::NativeView cell, double height);
    // False when the list has no rows to scroll to by then is not known yet: always true here.
    void scroll(const zox_spec::ListScrollRequest &request);
    // Ends every job quietly (the node is released).
    void release();

    // --- from the native list ---
    void bind_cell(zox_spec::NativeView cell, std::size_t position);
    void unbind_cell(zox_spec::NativeView cell);
    void teardown_cell(zox_spec::NativeView cell);
    void selection_changed();
    void activated(std::size_t position);
    void focused(bool focused);
    void viewport_changed();
    void user_scrolled(double dy);
    // While the user drives a live scroll, programmatic scrolls wait it out.
    void live_scrolled(bool began);
    // Where the settle request wants the viewport's top now.
    double settle_target();
    // Reordering by drag: rows can be dragged when the source reorders and they
    // are neither headers nor supplements; a drop asks the source where the row
    // may end and shows that gap (none: refused).
    bool can_drag(std::size_t row) const;
    std::optional<std::size_t> drop_gap(std::size_t from, std::size_t gap);
    bool accept_drop(std::size_t from, std::size_t gap);
    // Swipe actions: the labels the source offers on a row's edge (none when
    // it offers no swipes), and the one the user chose.
    std::vector<std::string> swipe_labels(std::size_t row, bool trailing) const;
    void perform_swipe(std::size_t row, bool trailing, std::size_t action);

    // --- read back ---
    std::optional<std::size_t> source_row(std::size_t shown) const;
    bool is_header(std::size_t shown) const;
    bool is_supplement(std::size_t shown) const;
    bool holding() const { return held_.has_value(); }
    bool busy() const { return busy_; }
    const std::vector<std::uint64_t> &shown_keys() const { return shown_keys_; }
    const std::unordered_map<std::uintptr_t, std::uint64_t> &cell_keys() const { return cell_keys_; }
    const std::unordered_map<std::uint64_t, double> &heights() const { return heights_; }
    const SettleRequest &settle() const { return settle_; }
    // The row the floating header shows, while it shows.
    std::optional<std::size_t> floating_row() const { return floating_shown_ ? floating_row_ : std::nullopt; }
    ListSurface &surface() { return *surface_; }
    bool released() const { return released_; }

private:
    std::optional<zox_spec::ListSource> copy_source() const { return source_; }
    std::size_t source_count() const;
    std::vector<std::uint64_t> source_keys() const;

    void change_rows(const std::optional<std::vector<RowDelta>> &edits);
    void splice_rows(const std::vector<RowDelta> &edits);
    void refresh_keys_after(const std::vector<RowDelta> &edits);
    void reload_rows();
    void reload_in_place();
    void select_rows(const std::vector<std::size_t> &rows);
    void apply_held();
    void map_held();
    void post_held();
    void post_visible_rows();
    // A supplement has no separator below it nor above it.
    bool line_below(std::size_t row) const;
    void refresh_lines();
    // The floating header follows the viewport: bound to its section's header, shown or hidden.
    void update_floating();
    void hide_floating();
    void visible_rows_pass();

    void note_row_height(std::size_t position, zox_spec::NativeView cell);
    void post_row_heights();
    void apply_row_heights();
    void land_settling();
    void post_settling();
    void report_viewport();
    void report_reader_leaving();
    std::optional<std::size_t> allowed_final_index(std::size_t from, std::size_t gap);
    void settle_after_drop();
    bool end_visible();
    using Spans = std::vector<std::pair<std::size_t, RowSpan>>;
    // A bound row's span, else its estimate.
    RowSpan row_rect(std::size_t row, const Spans &spans);
    // The first row in view and how many rows reach into it.
    static std::pair<std::size_t, std::size_t> visible_span(const Spans &spans, const ScrollState &s);
    void post(std::function<void(ListData &)> job);
    // Posts the job unless one posted through the same flag still waits; the flag clears as it runs.
    void post_once(bool ListData::*posted, void (*job)(ListData &));
    void emit(zox_spec::Event event);

    zox_spec::NodeId node_;
    ListFlags flags_;
    std::unique_ptr<ListSurface> surface_;
    Poster post_;
    std::optional<zox_spec::ListSource> source_;
    // A splice being applied: the edits and how many reached the list.
    struct Splicing {
        const std::vector<RowDelta> *edits = nullptr;
        std::size_t shown = 0;
        std::size_t applied = 0;
    };
    mutable std::optional<SpliceRows> shown_;
    std::optional<Splicing> splicing_;
    std::vector<std::uint64_t> shown_keys_;
    std::unordered_map<std::uint64_t, double> heights_;
    std::unordered_map<std::uintptr_t, std::uint64_t> cell_keys_;
    std::unordered_set<std::uintptr_t> pending_cells_;
    std::optional<HeldRows> held_;
    SettleRequest settle_;
    double header_height_ = 28.0;
    double row_estimate_ = 44.0;
    bool quiet_selection_ = false;
    bool busy_ = false;
    bool held_posted_ = false;
    bool heights_posted_ = false;
    bool settle_posted_ = false;
    bool visible_posted_ = false;
    bool user_scroll_ = false;
    bool live_scroll_ = false;
    bool released_ = false;
    int settle_rounds_ = 0;
    std::optional<std::size_t> floating_row_; // bound into the floating cell
    struct FloatingScan {
        std::size_t first = 0;             // the top row of the last search
        std::optional<std::size_t> header; // the header it found at or above it
    };
    std::optional<FloatingScan> floating_scan_;
    double floating_height_ = 0;
    bool floating_shown_ = false;
    bool floating_posted_ = false;
};

} // namespace zox_toolkit_appkit::lists
