/*
 * Pins what the toolkit interface promises to its backends and to the code that calls it. A
 * backend that does nothing supplies the operations without a default, and the tests call the
 * remaining ones through a `Toolkit` reference to see which fallback answers they give. The other
 * tests need no backend: they fix the standard metrics, the numeric positions of window commands
 * and enumerators, and the way cursors compare.
 */
#include "zox_spec/toolkit/toolkit.h"
#include "zox_spec/toolkit/toolkit_metrics.h"

#include <gtest/gtest.h>

using namespace zox_spec;
using zox_geometry::Rect;
using zox_geometry::Size;

namespace {

// The smallest backend: it writes only the operations that have no default,
// each answering a neutral value. It proves the interface complete enough to
// implement, and serves the interface's own default operations below.
class NullToolkit : public Toolkit {
public:
    // Every operation without a default must appear in this class, or the tests below could not
    // create a `NullToolkit`. A new one added to the interface therefore stops this file from
    // compiling until it is answered here, and `override` does the same for a changed signature.
    NativeView realize(std::string_view, const std::any &, NodeId) override { return {}; }
    void update(NativeView, std::string_view, const std::any &, const std::optional<AnimSpec> &) override {}
    void release(NativeView) override {}
    void release_piece(std::string_view, NativeView) override {}
    // Passes the cell's raw value on as the view, so unlike `realize` the answer depends on the
    // argument.
    NativeView adopt(CellHandle cell) override { return NativeView{cell.raw}; }
    void insert(NativeView, NativeView, std::size_t) override {}
    void remove(NativeView, NativeView) override {}
    void move_child(NativeView, NativeView, std::size_t) override {}
    void set_event_sink(EventSink) override {}

    Size measure(NativeView, std::string_view, Proposal) override { return {}; }
    void set_frame(NativeView, const Rect &, const std::optional<AnimSpec> &) override {}
    void set_scroll_content(NativeView, double, double) override {}
    void set_a11y(NativeView, const A11yProps &) override {}
    void set_tooltip(NativeView, std::string_view) override {}
    void set_opacity(NativeView, const std::optional<AnimSpec> &, double) override {}
    void set_transform(NativeView, const zox_geometry::Transform &, const std::optional<AnimSpec> &, double,
                       double) override {}
    void set_presented(NativeView, bool) override {}
    void set_layout_direction(NativeView, std::string_view, bool) override {}
    std::optional<NativeView> set_selectable(NativeView, bool) override { return std::nullopt; }
    std::optional<NativeView> set_input_traits(NativeView, const TextInputTraits &) override {
        return std::nullopt;
    }
    void set_subtree_enabled(NativeView, NodeId, bool) override {}
    void set_focusable(NativeView, NodeId, bool) override {}
    void focus(NativeView, NodeId, bool) override {}
    void enable_gesture(NativeView, NodeId, GestureKind) override {}
    Displayed read_displayed(NativeView) override { return {}; }
    NativeSnapshot read_native(NativeView) override { return {}; }
    // The callback is dropped without being called, so nothing that waits for a frame would go on
    // with this backend.
    void request_frame(NativeView, std::function<void(FrameStamp)>) override {}
    void scroll_to(NativeView, const Rect &, bool) override {}
    void replay(NativeView, const std::vector<DrawOp> &, double, double) override {}

    void set_drag_source(NativeView, DragSource) override {}
    void set_drop_target(NativeView, const std::optional<transfer::Target> &) override {}

    void attach_list(NativeView, const ListSource &) override {}
    void attach_tree(NativeView, const TreeSource &) override {}

    void apply_window(NativeView, const WindowCommand &) override {}
    void close_window(NativeView) override {}
    void focus_window(NativeView) override {}
    void set_window_title(NativeView, std::string_view) override {}
    void fit_window(NativeView, double, double) override {}
    std::optional<Rect> window_frame(NativeView) override { return std::nullopt; }
    // Answers false, so no popover was opened and `close_popover` has nothing to undo.
    bool open_popover(NativeView, NativeView, NodeId, const Size &) override { return false; }
    void close_popover(NativeView) override {}
    void resize_popover(NativeView) override {}
    void show_toast(NativeView, std::string_view) override {}

    void set_app_menu(const std::vector<MenuItem> &) override {}
    void set_context_menu(NativeView, NodeId, const std::vector<MenuItem> &) override {}
    void set_context_menu_fn(NativeView, NodeId, MenuBuilder) override {}
    void set_button_menu(NativeView, NodeId, MenuBuilder) override {}
    void present(std::uint64_t, const PresentSpec &) override {}
    void dismiss(std::uint64_t) override {}
    void open_url(std::string_view) override {}
    // The completion is dropped as well: a caller of this backend hears neither success nor
    // failure.
    void open_url_with_application(std::string_view, const applications::Application &,
                                   applications::OpenCompletion) override {}
    std::expected<applications::ApplicationHandlers, applications::ApplicationError>
    application_handlers(const applications::ApplicationQuery &) override {
        // A success that holds an empty answer, not an error: the query worked and found no
        // handlers.
        return applications::ApplicationHandlers{};
    }
    zox_geometry::Color system_color(SystemColor) override { return {}; }
    void quit_app() override {}
    TextMetrics measure_text(std::string_view, const FontSpec &) override { return {}; }

    void decode_image(std::uint64_t, BitmapId, SharedBytes) override {}
    void encode_image(std::uint64_t, BitmapId, const EncodeOptions &) override {}
    std::optional<BitmapInfo> image_info(BitmapId) override { return std::nullopt; }
    void release_image(BitmapId) override {}
    void render_bitmap(std::uint64_t, BitmapId, const std::vector<DrawOp> &, double, double,
                       double) override {}
    // The pages arrive by value and are destroyed on return; no result is reported for the
    // request.
    void render_pdf(std::uint64_t, std::vector<PdfPage>, const PdfInfo &) override {}
    std::vector<ImageFormat> encode_formats() override { return {}; }
    std::string_view backend_name() override { return "null"; }
    std::string_view toolkit_key() override { return "null"; }
};

} // namespace

TEST(Toolkit, ABackendWithoutItsOwnRowMetricsGetsTheDefaults) {
    NullToolkit toolkit;
    // Calls go through the base type, as they do for code that knows just the interface. A name
    // overridden in `NullToolkit` would otherwise hide any overloads the base has under the same
    // name.
    Toolkit &tk = toolkit;
    // The extra parentheses keep the commas inside the braces from being read as separators
    // between macro arguments.
    EXPECT_EQ(tk.list_row_metrics(NativeView{3}), (ListRowMetrics{4, 8, 4, 8, 28}));
}

// What the core falls back on with a backend that lacks the feature: a cover
// instead of a window, automation that does not wait for native work, the
// standard metrics.
TEST(Toolkit, ABackendWithoutAFeatureRefusesItOrAnswersTheNeutralValue) {
    NullToolkit toolkit;
    Toolkit &tk = toolkit;
    // Refusal is an ordinary return value here, so a caller can test for it and choose its
    // fallback.
    auto window = tk.open_window(1, WindowOptions{}, false);
    // Has to stop the test on failure, because the next line reads the error, which exists only
    // when there is no value.
    ASSERT_FALSE(window.has_value());
    EXPECT_EQ(window.error(), (OpenWindowError{OpenWindowError::Kind::Refused, {}}));
    EXPECT_EQ(tk.snapshot_window(NativeView{1}).error(), "no window content");
    EXPECT_EQ(tk.snapshot_window_chrome(NativeView{1}).error(), "no window content");
    EXPECT_FALSE(tk.share(share::ShareSpec{}, std::nullopt));
    EXPECT_FALSE(tk.toggle_sidebar(NativeView{1}));
    // Agrees with `share` returning false above: a caller that asks for the capability first gets
    // the same answer as one that simply tries.
    EXPECT_EQ(tk.capability(Cap::ShareActions), Support::Unsupported);
    // The default answer equals a default-made `ToolkitMetrics`, so the values pinned in the next
    // test are also what such a backend reports.
    EXPECT_EQ(tk.metrics(), ToolkitMetrics{});
    EXPECT_TRUE(tk.ui_idle());
    EXPECT_EQ(tk.primary_pointer(), PointerKind::Mouse);
    EXPECT_TRUE(tk.monitors().empty());
}

TEST(Toolkit, StandardMetricsStartWithPaddingAndEndWithTheCardRadius) {
    // Nothing is set here, so the numbers come from the type's own defaults. Changing one of them
    // changes the layout values of every backend that keeps the default `metrics`.
    const ToolkitMetrics metrics;
    EXPECT_EQ(metrics.padding, (zox_geometry::Insets{16, 16, 16, 16}));
    EXPECT_EQ(metrics.card_radius, 10.0);
}

// Backends number these values on their side: the positions must not move.
TEST(Toolkit, WindowCommandsAndApplicationValuesKeepTheirNumbers) {
    // Pairs a command with the index its alternative must have in the variant.
    struct Case {
        WindowCommand command;
        std::size_t position;
    };
    // The payloads do not matter, since the index depends on the alternative's type alone. A new
    // alternative placed before `Level` would move it from 4 to 5 and shift all the rows after it
    // too, while one added at the end leaves these rows valid.
    const Case cases[] = {
        {{WindowCommand::State{WindowState::Fullscreen}}, 0},
        {{WindowCommand::ContentProtected{true}}, 1},
        {{WindowCommand::Frame{std::nullopt, Size{300, 200}}}, 2},
        {{WindowCommand::Limits{}}, 3},
        {{WindowCommand::Level{WindowLevel::AlwaysOnTop}}, 4},
        {{WindowCommand::OnAllWorkspaces{true}}, 5},
        {{WindowCommand::SkipTaskbar{true}}, 6},
        {{WindowCommand::Resizable{false}}, 7},
        {{WindowCommand::Minimizable{false}}, 8},
        {{WindowCommand::Maximizable{false}}, 9},
        {{WindowCommand::Closable{false}}, 10},
        {{WindowCommand::Visible{false}}, 11},
        {{WindowCommand::Appearance{WindowAppearance::Dark}}, 12},
        {{WindowCommand::RequestAttention{Attention::Critical}}, 13},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.command.command.index(), c.position);
    // One enumerator is checked for each of these enumerations. Where the numbering is implicit, a
    // value inserted ahead of the checked one raises its number by one and fails the line.
    EXPECT_EQ(static_cast<int>(WindowAppearance::System), 2);
    EXPECT_EQ(static_cast<int>(AppBadge::Kind::Dot), 3);
    EXPECT_EQ(static_cast<int>(AppProgress::Kind::Indeterminate), 1);
    EXPECT_EQ(static_cast<int>(Support::Composed), 1);
    EXPECT_EQ(static_cast<int>(applications::ApplicationError::LaunchFailed), 3);
    EXPECT_EQ(static_cast<int>(applications::ApplicationQuery::Kind::Extension), 3);
}

TEST(Toolkit, CursorsCompareByShapeOrByPlatformName) {
    // The name counts for `Named` cursors alone: two pointers are equal even if one still carries
    // a leftover name, so setting a kind does not require clearing the name.
    EXPECT_EQ((Cursor{Cursor::Kind::Pointer, "stale"}), (Cursor{Cursor::Kind::Pointer, ""}));
    EXPECT_NE((Cursor{Cursor::Kind::Pointer, ""}), (Cursor{Cursor::Kind::Text, ""}));
    EXPECT_EQ((Cursor{Cursor::Kind::Named, "zoom-in"}), (Cursor{Cursor::Kind::Named, "zoom-in"}));
    // With `Named` the kind no longer tells two cursors apart, so the names must differ for them
    // to be unequal.
    EXPECT_NE((Cursor{Cursor::Kind::Named, "zoom-in"}), (Cursor{Cursor::Kind::Named, "zoom-out"}));
}
