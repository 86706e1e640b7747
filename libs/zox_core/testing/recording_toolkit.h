#pragma once
// An in-memory backend for tests. It keeps a table of the native views the
// core realised and an ordered log of every call, answers what the test set,
// and is strict: a call the real backend would crash on or silently get wrong
// (inserting a view that already has a parent, removing a non-child, an index
// past the end, any use of an unknown or released view) is reported to the
// failure sink, naming the operation and the view, and changes nothing.
#include "zox_core/testing/failure_sink.h"
#include "zox_core/testing/view_record.h"

#include "zox_spec/toolkit/toolkit.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zox_core::testing {

// One call the toolkit received.
struct Call {
    std::string op;             // the operation's name: "insert", "update", "set_frame", ...
    zox_spec::NativeView view;  // the view acted on (the parent of insert, remove and move_child)
    zox_spec::NativeView child; // the child of insert, remove and move_child; a replacement view
    std::size_t index = 0;      // insert and move_child
    std::string detail;         // the kind of realize, update, release_piece, measure; a text; ...

    friend bool operator==(const Call &, const Call &) = default;
};

struct WindowRecord {
    zox_spec::NativeView content;
    std::uint64_t root = 0; // the root node's key as open_window got it; 0 for the main window
    zox_spec::WindowOptions options;
    bool centred = false;
    std::string title;
    std::vector<zox_spec::WindowCommand> commands; // in the order applied
    std::optional<zox_geometry::Size> fitted;      // the last fit_window
    bool focused = false;
    bool closed = false;
};

// A window open_window answered would come later, as its request came.
struct DeferredWindow {
    std::uint64_t root = 0;
    zox_spec::WindowOptions options;
    bool centred = false;
};

struct PopoverRecord {
    zox_spec::NativeView anchor;
    zox_spec::NativeView content;
    zox_spec::NodeId content_node;
    zox_geometry::Size size;
    std::size_t resizes = 0;
    bool open = true;
};

// What the application-level operations left behind.
struct AppRecord {
    std::vector<zox_spec::MenuItem> app_menu;
    std::vector<zox_spec::MenuItem> dock_menu;
    zox_spec::AppBadge badge;
    zox_spec::AppProgress progress;
    std::vector<zox_spec::StatusItemSpec> status_items;
    zox_spec::EditState edit_state;
    zox_spec::UndoState undo_state;
    zox_spec::Appearance appearance = zox_spec::Appearance::System;
    bool dock_visible = true;
    bool keep_running = false;
    bool quit = false;
    zox_spec::Edges deferred_edges;
    bool status_bar_hidden = false;
    // Every toolbar edit and patch asked for, accepted or not, in order.
    std::vector<std::vector<zox_spec::ToolbarOp>> toolbar_edits;
    std::vector<zox_spec::ToolbarPatch> toolbar_patches;
    std::vector<std::pair<std::string, bool>> announcements; // text, urgent
    std::vector<std::string> opened_urls;
    std::vector<std::pair<std::uint64_t, zox_spec::PresentSpec>> presented; // request, spec
    std::vector<std::uint64_t> dismissed;
    std::vector<std::pair<zox_spec::NativeView, std::string>> toasts;
};

// The operation lists name the interface's types as zox_spec does: the
// recording toolkit is declared where those names are seen.
namespace recording {
using namespace zox_spec;

class RecordingToolkit : public zox_spec::Toolkit {
public:
    // What the toolkit answers; tests change these before (or between) calls.
    struct Answers {
        // Absent: what the GTK backend answers, so that a capability looked up
        // wrongly reads as it would in the application.
        std::map<zox_spec::Cap, zox_spec::Support> capabilities;
        zox_spec::ToolkitMetrics metrics;
        bool dark_mode = false;
        bool reduce_motion = false;
        std::map<zox_spec::SystemColor, zox_geometry::Color> system_colors; // absent: transparent black
        zox_spec::PointerKind primary_pointer = zox_spec::PointerKind::Mouse;
        zox_spec::Modifiers modifiers;
        bool ui_idle = true;
        // A replacement view is answered when the selectable flag, or the secure
        // trait, changes.
        bool replace_on_selectable = false;
        bool replace_on_secure = false;
        bool open_windows = true; // false: open_window refuses
        // true: open_window answers that the window comes later; the test
        // realises it with realise_window.
        bool defer_windows = false;
        bool open_popovers = true;
        bool edit_toolbar = true;
        bool update_toolbar = true; // false: toolbar patches are refused
        bool share = false;
        bool toggle_sidebar = false;
        std::vector<zox_spec::Monitor> monitors{
            zox_spec::Monitor{"1", "Built-in", {0, 0, 1440, 900}, {0, 25, 1440, 875}, 2.0, true}};
        std::vector<zox_spec::FontFamilyInfo> font_families;
        std::optional<zox_spec::applications::ApplicationError> open_with_application; // none: success
        zox_spec::applications::ApplicationHandlers application_handlers;
        std::map<zox_spec::BitmapId, zox_spec::BitmapInfo> image_info;
        std::vector<zox_spec::ImageFormat> encode_formats{zox_spec::ImageFormat::Png};
        // Answers given inside the call when set, as a toolkit with nothing to
        // wait for does; unset, the request waits for the test to send() one.
        std::optional<zox_spec::PresentResult> present;
        std::optional<std::expected<zox_spec::BitmapInfo, zox_spec::ImageError>> decode;
        std::optional<std::expected<std::vector<std::uint8_t>, zox_spec::ImageError>> encode;
        std::optional<std::expected<zox_spec::BitmapInfo, zox_spec::ExportError>> render_bitmap;
        std::optional<std::expected<std::vector<std::uint8_t>, zox_spec::ExportError>> render_pdf;
        // The PNG bytes a window snapshot answers; unset: "no window content".
        std::optional<std::vector<std::uint8_t>> snapshot;
        // As a native list may: bind every shown row (one cell per position)
        // inside attach_list and the reload and splice patches.
        bool lists_bind_synchronously = false;
    };
    using MeasureFn = std::function<zox_geometry::Size(zox_spec::Proposal)>;
    using BaselineFn = std::function<std::optional<double>(zox_geometry::Size)>;
    using MeasureTextFn = std::function<zox_spec::TextMetrics(std::string_view, const zox_spec::FontSpec &)>;

    // The key the launch sequence knows test toolkits by.
    static constexpr std::string_view key() { return "mock"; }

    // Without a sink, a misuse aborts the program (abort_on_failure).
    explicit RecordingToolkit(FailureSink sink = {});
    void set_failure_sink(FailureSink sink);

    // --- Set-up for tests ---
    Answers &answers() { return answers_; }
    // How views of a kind measure; unset kinds measure (0, 0).
    void set_measure(std::string_view kind, MeasureFn fn);
    void set_natural_size(std::string_view kind, zox_geometry::Size size);
    // Views of a kind measure by their props (a label by its text).
    using PropsMeasureFn = std::function<zox_geometry::Size(const std::any &props, zox_spec::Proposal)>;
    void set_measure_by_props(std::string_view kind, PropsMeasureFn fn);
    // The first baseline of views of a kind at a size; unset kinds have none.
    void set_baseline(std::string_view kind, BaselineFn fn);
    // The label spacing of views of a kind; unset kinds have none.
    void set_label_spacing(std::string_view kind, zox_spec::LabelSpacing spacing);
    // How texts measure; unset: the approximate metrics at 13 points, whatever the style.
    void set_measure_text(MeasureTextFn fn);
    // The content view of a new main window, as the platform hands it to the
    // ready callback (and as a tree is built over).
    zox_spec::NativeView create_window(const zox_spec::WindowOptions &options);
    zox_spec::NativeView create_window(double width, double height);
    // A native list cell that `adopt` accepts.
    zox_spec::CellHandle make_cell();

    // --- Driving the core as the native side does ---
    // Hands the event to the connected sink inside the panic guard, as a
    // native callback does.
    void send(zox_spec::NodeId node, zox_spec::Event event);
    // The same for the node the view was realised for.
    void send_to(zox_spec::NativeView view, zox_spec::Event event);
    // Runs the frame callbacks requested before this tick (each once, inside
    // the panic guard; those of views released since are dropped). Callbacks
    // requested while it runs wait for the next tick. Answers how many ran.
    std::size_t tick(zox_spec::FrameStamp stamp = {});
    std::size_t pending_frames() const { return frame_requests_.size(); }

    // --- Reading what happened ---
    const std::vector<Call> &calls() const { return calls_; }
    std::vector<Call> calls(std::string_view op) const;
    std::size_t count(std::string_view op) const;
    // The names of the calls in order, only those of the given operations when any are named.
    std::vector<std::string> ops(std::initializer_list<std::string_view> only = {}) const;
    void clear_calls() { calls_.clear(); }
    const std::vector<std::string> &failures() const { return failures_; }

    // Null when the toolkit never made the view.
    const ViewRecord *find(zox_spec::NativeView view) const;
    ViewRecord *find(zox_spec::NativeView view);
    // The live view last realised (or swapped in) for the node.
    std::optional<zox_spec::NativeView> view_of(zox_spec::NodeId node) const;
    std::vector<zox_spec::NativeView> children(zox_spec::NativeView view) const;
    std::optional<zox_spec::NativeView> parent(zox_spec::NativeView view) const;
    // Views not released yet, and of those the ones in no native parent that
    // are neither window contents, list cells nor open popover contents:
    // views the core leaked or has not attached yet.
    std::vector<zox_spec::NativeView> live_views() const;
    std::vector<zox_spec::NativeView> detached_views() const;
    std::size_t released_count() const;
    bool has_event_sink() const { return static_cast<bool>(sink_); }

    // The identities a list shows, as its reloads and splices left them.
    std::vector<std::uint64_t> shown_rows(zox_spec::NativeView list) const;
    // The cell of each shown position; bind_shown_rows binds each through the source.
    std::vector<zox_spec::NativeView> list_cells(zox_spec::NativeView list) const;
    void bind_shown_rows(zox_spec::NativeView list);

    const std::vector<WindowRecord> &windows() const { return windows_; }
    // The windows open_window deferred and realise_window has not made yet.
    const std::vector<DeferredWindow> &deferred_windows() const { return deferred_; }
    // Makes a deferred window, as the native side does once it is ready: its
    // content view, which the test hands to finish_window_open. A root that
    // was never deferred is reported and answers an empty view.
    zox_spec::NativeView realise_window(std::uint64_t root);
    const WindowRecord *window(zox_spec::NativeView content) const;
    const std::map<std::uintptr_t, PopoverRecord> &popovers() const { return popovers_; }
    const AppRecord &app() const { return app_; }
    // A text for messages: "view 3 (zox.label of NodeId(4294967297))".
    std::string describe(zox_spec::NativeView view) const;

    // --- Every Toolkit operation, each logged as a Call ---
    // Of note: read_displayed answers the frame in window coordinates, the
    // opacity and the transform's translation; list_scroll is true when a list
    // source is attached to the view; window_frame is the window's content size
    // at the origin (the last fit, else its options); edit_toolbar and
    // update_toolbar act on the toolbar of the window holding the view and answer
    // false for a view in no window; image requests are answered by the rules in
    // Answers.
    ZOX_TOOLKIT_OPERATIONS(ZOX_TOOLKIT_OVERRIDE, ZOX_TOOLKIT_OVERRIDE)

private:
    Call &log(std::string op, zox_spec::NativeView view = {}, std::string detail = {});
    void fail(const std::string &message);
    // The record of a view the operation may use; reports and answers null for
    // an unknown or released view.
    ViewRecord *live(std::string_view op, zox_spec::NativeView view);
    // Reports a kind that does not match the realised one.
    bool kind_matches(std::string_view op, const ViewRecord &record, std::string_view kind);
    ViewRecord &add_view(ViewRecord::Origin origin, std::string kind, std::optional<zox_spec::NodeId> node);
    // Swaps in a copy of the view at its place under its native parent.
    zox_spec::NativeView replace(ViewRecord &old);
    WindowRecord *window_for(std::string_view op, zox_spec::NativeView content);
    // The window whose content holds the live view (a cover inside a window
    // edits that window's toolbar); null for a view in no window.
    WindowRecord *window_holding(std::string_view op, zox_spec::NativeView view);
    bool contains(zox_spec::NativeView ancestor, zox_spec::NativeView view) const;

    // The rows a native list shows: applies reloads and splices as a native list does.
    struct ListModel {
        std::vector<std::uint64_t> rows;
        std::vector<zox_spec::NativeView> cells;
    };
    void list_reloaded(zox_spec::NativeView list);
    void list_spliced(zox_spec::NativeView list, const std::vector<zox_spec::RowDelta> &deltas);
    void list_patched(zox_spec::NativeView list, const std::any &patch);

    struct FrameRequest {
        zox_spec::NativeView view;
        std::function<void(zox_spec::FrameStamp)> callback;
    };

    FailureSink failure_sink_;
    Answers answers_;
    std::map<std::string, MeasureFn, std::less<>> measures_;
    std::map<std::string, PropsMeasureFn, std::less<>> props_measures_;
    std::map<std::string, BaselineFn, std::less<>> baselines_;
    std::map<std::string, zox_spec::LabelSpacing, std::less<>> label_spacings_;
    MeasureTextFn measure_text_;
    std::map<std::uintptr_t, ViewRecord> views_;
    std::uintptr_t next_view_ = 1;
    std::vector<Call> calls_;
    std::vector<std::string> failures_;
    zox_spec::EventSink sink_;
    std::vector<FrameRequest> frame_requests_;
    std::vector<WindowRecord> windows_;
    std::vector<DeferredWindow> deferred_;
    std::map<std::uintptr_t, PopoverRecord> popovers_; // by content view
    AppRecord app_;
    std::map<std::uintptr_t, ListModel> list_models_; // by list view
};

} // namespace recording

using recording::RecordingToolkit;

} // namespace zox_core::testing
