#include "zox_spec/render/registry.h"
#include "zox_spec/toolkit/platform.h"
#include "zox_spec/toolkit/toolkit.h"

#include <gtest/gtest.h>

#include <deque>

using namespace zox_spec;
using zox_geometry::Rect;
using zox_geometry::Size;

namespace {

// The smallest backend: every operation answers a neutral value. Its only job is
// to prove the interface complete enough to implement and instantiate.
class NullToolkit : public Toolkit {
public:
    NativeView realize(std::string_view, const std::any &, NodeId node) override {
        return NativeView{node.value + 1};
    }
    void update(NativeView, std::string_view, const std::any &, const std::optional<AnimSpec> &) override {}
    void release(NativeView) override {}
    void release_piece(std::string_view, NativeView) override {}
    NativeView adopt(CellHandle cell) override { return NativeView{cell.raw}; }
    void insert(NativeView, NativeView, std::size_t) override {}
    void remove(NativeView, NativeView) override {}
    void move_child(NativeView, NativeView, std::size_t) override {}
    void set_event_sink(EventSink s) override { sink = std::move(s); }

    Size measure(NativeView, std::string_view, Proposal) override { return {}; }
    void set_frame(NativeView, const Rect &, const std::optional<AnimSpec> &) override {}
    void set_a11y(NativeView, const A11yProps &) override {}
    void set_tooltip(NativeView, std::string_view) override {}
    void set_opacity(NativeView, const std::optional<AnimSpec> &, double) override {}
    void set_transform(NativeView, const zox_geometry::Transform &, const std::optional<AnimSpec> &, double,
                       double) override {}
    void set_presented(NativeView, bool) override {}
    void set_cursor(NativeView, std::optional<Cursor>) override {}
    void set_drag_region(NativeView, bool) override {}
    void set_layout_direction(NativeView, std::string_view, bool) override {}
    std::optional<NativeView> set_selectable(NativeView, bool) override { return std::nullopt; }
    std::optional<NativeView> set_input_traits(NativeView, const TextInputTraits &) override {
        return std::nullopt;
    }
    void set_subtree_enabled(NativeView, NodeId, bool) override {}
    void set_hit_slop(NativeView, NodeId, const zox_geometry::Insets &) override {}
    void set_focusable(NativeView, NodeId, bool) override {}
    void focus(NativeView, NodeId, bool) override {}
    void enable_gesture(NativeView, NodeId, GestureKind) override {}
    Displayed read_displayed(NativeView) override { return {}; }
    NativeSnapshot read_native(NativeView) override { return {}; }
    void request_frame(NativeView, std::function<void(FrameStamp)> callback) override {
        callback(FrameStamp{});
    }
    void scroll_to(NativeView, const Rect &, bool) override {}
    void replay(NativeView, const std::vector<DrawOp> &ops, double, double) override {
        replayed = ops.size();
    }

    void set_drag_source(NativeView, DragSource) override {}
    void set_drop_target(NativeView, const std::optional<transfer::Target> &) override {}

    void attach_list(NativeView, const ListSource &) override {}
    void attach_tree(NativeView, const TreeSource &) override {}
    void attach_refresh(NativeView, RefreshHandle) override {}
    bool list_scroll(NativeView, const ListScrollRequest &) override { return false; }

    std::expected<NativeView, OpenWindowError> open_window(std::uint64_t, const WindowOptions &,
                                                           bool) override {
        return std::unexpected(OpenWindowError{OpenWindowError::Kind::Refused, {}});
    }
    void apply_window(NativeView, const WindowCommand &) override {}
    void close_window(NativeView) override {}
    void focus_window(NativeView) override {}
    void set_window_title(NativeView, std::string_view) override {}
    void fit_window(NativeView, double, double) override {}
    std::optional<Rect> window_frame(NativeView) override { return std::nullopt; }
    std::vector<Monitor> monitors() override {
        return {Monitor{"1", "Built-in", Rect{0, 0, 1440, 900}, Rect{0, 25, 1440, 875}, 2.0, true}};
    }
    void group_windows(const std::vector<NativeView> &) override {}
    std::vector<NodeId> window_tab_order(NativeView) override { return {}; }
    std::expected<std::vector<std::uint8_t>, std::string> snapshot_window(NativeView) override {
        return std::unexpected("no window content");
    }
    std::expected<std::vector<std::uint8_t>, std::string> snapshot_window_chrome(NativeView) override {
        return std::unexpected("no window content");
    }
    bool open_popover(NativeView, NativeView, NodeId, const Size &) override { return false; }
    void close_popover(NativeView) override {}
    void resize_popover(NativeView) override {}
    void show_toast(NativeView, std::string_view) override {}
    bool toggle_sidebar(NativeView) override { return false; }

    Support capability(Cap) override { return Support::Unsupported; }
    ToolkitMetrics metrics() override { return {}; }
    void set_app_menu(const std::vector<MenuItem> &) override {}
    void set_dock_menu(const std::vector<MenuItem> &) override {}
    void set_context_menu(NativeView, NodeId, const std::vector<MenuItem> &) override {}
    void set_context_menu_fn(NativeView, NodeId, MenuBuilder) override {}
    void set_button_menu(NativeView, NodeId, MenuBuilder) override {}
    bool edit_toolbar(NativeView, const std::vector<ToolbarOp> &) override { return false; }
    void update_toolbar(NativeView, const ToolbarPatch &) override {}
    void present(std::uint64_t id, const PresentSpec &) override {
        sink(NodeId::application(), Event::Presented{id, PresentResult{PresentResult::Dismissed{}}});
    }
    void dismiss(std::uint64_t) override {}
    bool share(const share::ShareSpec &, std::optional<NativeView>) override { return false; }
    void open_url(std::string_view) override {}
    void open_url_with_application(std::string_view, const applications::Application &,
                                   applications::OpenCompletion completion) override {
        completion(applications::ApplicationError::NotFound);
    }
    std::expected<applications::ApplicationHandlers, applications::ApplicationError>
    application_handlers(const applications::ApplicationQuery &) override {
        return applications::ApplicationHandlers{};
    }
    void announce(std::string_view, bool) override {}
    bool dark_mode() override { return false; }
    bool reduce_motion() override { return false; }
    zox_geometry::Color system_color(SystemColor) override { return {}; }
    void set_appearance(Appearance) override {}
    void set_app_badge(const AppBadge &) override {}
    void set_status_items(const std::vector<StatusItemSpec> &) override {}
    void set_app_progress(const AppProgress &) override {}
    void set_dock_visible(bool) override {}
    void set_keep_running(bool) override {}
    void quit_app() override {}
    Modifiers modifiers() override { return Modifiers{}; }
    void set_edit_state(const EditState &) override {}
    void set_undo_state(const UndoState &) override {}
    std::vector<FontFamilyInfo> font_families() override { return {}; }
    PointerKind primary_pointer() override { return PointerKind::Mouse; }
    bool ui_idle() override { return true; }
    TextMetrics measure_text(std::string_view text, const FontSpec &) override {
        return TextMetrics::approximate(text, 13.0);
    }

    void decode_image(std::uint64_t, BitmapId, SharedBytes) override {}
    void encode_image(std::uint64_t, BitmapId, const EncodeOptions &) override {}
    std::optional<BitmapInfo> image_info(BitmapId) override { return std::nullopt; }
    std::optional<ImageProperties> image_properties(BitmapId) override { return std::nullopt; }
    void release_image(BitmapId) override {}
    void render_bitmap(std::uint64_t, BitmapId, const std::vector<DrawOp> &, double, double,
                       double) override {}
    void render_pdf(std::uint64_t request, std::vector<PdfPage> pages, const PdfInfo &) override {
        sink(NodeId::application(),
             Event::PdfRendered{request, std::vector<std::uint8_t>(pages.size(), std::uint8_t{'%'})});
    }
    std::vector<ImageFormat> encode_formats() override { return {ImageFormat::Png}; }

    EventSink sink;
    std::size_t replayed = 0;
};

// A manual run loop: posted jobs run when the test drains them.
class QueuePlatform : public Platform {
public:
    void post(MainJob job) override { jobs.push_back(std::move(job)); }
    void post_delayed(std::uint64_t, MainJob job) override { jobs.push_back(std::move(job)); }
    void run(Toolkit &toolkit, const WindowOptions &options, ReadyCallback ready) override {
        ready(toolkit, NativeView{1}, options.width, options.height);
        while (!jobs.empty()) {
            auto job = std::move(jobs.front());
            jobs.pop_front();
            job();
        }
    }
    std::deque<MainJob> jobs;
};

} // namespace

TEST(Toolkit, TrivialBackendInstantiatesAndServesTheCore) {
    NullToolkit toolkit;
    Toolkit &tk = toolkit;
    std::vector<std::pair<NodeId, Event>> events;
    tk.set_event_sink([&](NodeId node, Event e) { events.emplace_back(node, std::move(e)); });
    EXPECT_EQ(tk.realize("zox.label", std::any{}, NodeId{41}), NativeView{42});
    tk.present(5, PresentSpec{PresentSpec::ChooseFolder{"Pick"}});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].first.is_application());
    EXPECT_EQ(events[0].second.position(), std::optional<std::uint8_t>(38));
    // The default row metrics of backends without their own.
    EXPECT_EQ(tk.list_row_metrics(NativeView{3}), (ListRowMetrics{4, 8, 4, 8, 28}));
    EXPECT_EQ(render::fill_measure(tk, NativeView{3}, {std::nullopt, std::nullopt}), (Size{0, 0}));
    EXPECT_EQ(tk.snapshot_window(NativeView{1}).error(), "no window content");
    // The standard metrics: default padding first, card corner radius last.
    EXPECT_EQ(tk.metrics().padding, (zox_geometry::Insets{16, 16, 16, 16}));
    EXPECT_EQ(tk.metrics().card_radius, 10.0);
    std::optional<applications::ApplicationError> opened;
    tk.open_url_with_application("https://example.org", {}, [&](auto result) { opened = result; });
    EXPECT_EQ(opened, applications::ApplicationError::NotFound);
    // A PDF is rendered from pages, each with its own size.
    tk.render_pdf(9, {PdfPage{{}, 595, 842}, PdfPage{{}, 842, 595}}, PdfInfo{"Report", std::nullopt});
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].second.position(), std::optional<std::uint8_t>(42));
}

// Backends number these values on their side: the positions must not move.
TEST(Toolkit, WindowCommandsAndApplicationValuesKeepTheirNumbers) {
    struct Case {
        WindowCommand command;
        std::size_t position;
    };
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
    EXPECT_EQ(static_cast<int>(WindowAppearance::System), 2);
    EXPECT_EQ(static_cast<int>(AppBadge::Kind::Dot), 3);
    EXPECT_EQ(static_cast<int>(AppProgress::Kind::Indeterminate), 1);
    EXPECT_EQ(static_cast<int>(Support::Composed), 1);
    EXPECT_EQ(static_cast<int>(applications::ApplicationError::LaunchFailed), 3);
    EXPECT_EQ(static_cast<int>(applications::ApplicationQuery::Kind::Extension), 3);
}

TEST(Toolkit, PlatformRunsReadyThenPostedJobs) {
    NullToolkit toolkit;
    QueuePlatform platform;
    std::vector<std::string> order;
    platform.post([&] { order.push_back("posted"); });
    platform.run(toolkit, WindowOptions{}, [&](Toolkit &, NativeView content, double w, double h) {
        order.push_back("ready " + std::to_string(content.raw) + " " + std::to_string(int(w)) + "x" +
                        std::to_string(int(h)));
        platform.post_delayed(10, [&] { order.push_back("delayed"); });
    });
    EXPECT_EQ(order, (std::vector<std::string>{"ready 1 480x640", "posted", "delayed"}));
}

TEST(Toolkit, CursorsCompareByShapeOrByPlatformName) {
    EXPECT_EQ((Cursor{Cursor::Kind::Pointer, "stale"}), (Cursor{Cursor::Kind::Pointer, ""}));
    EXPECT_NE((Cursor{Cursor::Kind::Pointer, ""}), (Cursor{Cursor::Kind::Text, ""}));
    EXPECT_EQ((Cursor{Cursor::Kind::Named, "zoom-in"}), (Cursor{Cursor::Kind::Named, "zoom-in"}));
    EXPECT_NE((Cursor{Cursor::Kind::Named, "zoom-in"}), (Cursor{Cursor::Kind::Named, "zoom-out"}));
}
