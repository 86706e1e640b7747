#pragma once
// The native backend over GTK 4: every node the core shows becomes a widget of
// our AppKit stand-in (platform/appkit), made, patched without disturbing the
// user, measured and placed at the core's frames.
#include "zox_spec/render/registry.h"
#include "zox_spec/toolkit/toolkit.h"

#include <string>
#include <string_view>

namespace zox_toolkit_appkit {

class AppKit final : public zox_spec::Toolkit {
public:
    // Starts GTK on the calling thread, which is the main thread from then on,
    // and fills the renderer registry from the control renderers.
    AppKit();
    ~AppKit() override;
    AppKit(const AppKit &) = delete;
    AppKit &operator=(const AppKit &) = delete;

    const zox_spec::Registry<AppKit> &registry() const { return registry_; }
    zox_spec::Registry<AppKit> &registry() { return registry_; }
    // A plain label showing "⟨kind⟩", for kinds without a renderer.
    zox_spec::NativeView placeholder_view(std::string_view kind);

    // The toolkit's operations, grouped by the folder that implements them.

    // --- Views: made, patched, measured and placed (realize/, update/, measure/, appkit.cpp) ---
    zox_spec::NativeView realize(std::string_view kind, const std::any &props,
                                 zox_spec::NodeId node) override;
    void update(zox_spec::NativeView view, std::string_view kind, const std::any &patch,
                const std::optional<zox_spec::AnimSpec> &anim) override;
    zox_geometry::Size measure(zox_spec::NativeView view, std::string_view kind,
                               zox_spec::Proposal proposal) override;
    std::optional<double> first_baseline(zox_spec::NativeView view, std::string_view kind,
                                         zox_geometry::Size size) override;
    void release(zox_spec::NativeView view) override;
    void release_piece(std::string_view kind, zox_spec::NativeView view) override;
    zox_spec::NativeView adopt(zox_spec::CellHandle cell) override;
    void insert(zox_spec::NativeView parent, zox_spec::NativeView child, std::size_t index) override;
    void remove(zox_spec::NativeView parent, zox_spec::NativeView child) override;
    void move_child(zox_spec::NativeView parent, zox_spec::NativeView child, std::size_t index) override;
    void set_event_sink(zox_spec::EventSink sink) override;
    void set_frame(zox_spec::NativeView view, const zox_geometry::Rect &frame,
                   const std::optional<zox_spec::AnimSpec> &anim) override;
    void set_scroll_content(zox_spec::NativeView scroll_view, double width, double height) override;
    void scroll_to(zox_spec::NativeView scroll_view, const zox_geometry::Rect &rect, bool animated) override;
    void set_transform(zox_spec::NativeView view, const zox_geometry::Transform &transform,
                       const std::optional<zox_spec::AnimSpec> &anim, double width, double height) override;
    std::optional<zox_spec::LabelSpacing> label_spacing(zox_spec::NativeView view) override;
    void set_tooltip(zox_spec::NativeView view, std::string_view text) override;
    void set_opacity(zox_spec::NativeView view, const std::optional<zox_spec::AnimSpec> &anim,
                     double opacity) override;
    void set_layout_direction(zox_spec::NativeView view, std::string_view kind, bool right_to_left) override;
    std::optional<zox_spec::NativeView> set_selectable(zox_spec::NativeView view, bool selectable) override;
    std::optional<zox_spec::NativeView> set_input_traits(zox_spec::NativeView view,
                                                         const zox_spec::TextInputTraits &traits) override;
    zox_spec::Displayed read_displayed(zox_spec::NativeView view) override;
    zox_spec::NativeSnapshot read_native(zox_spec::NativeView view) override;
    void set_context_menu(zox_spec::NativeView view, zox_spec::NodeId node,
                          const std::vector<zox_spec::MenuItem> &items) override;
    void set_context_menu_fn(zox_spec::NativeView view, zox_spec::NodeId node,
                             zox_spec::MenuBuilder builder) override;
    void set_button_menu(zox_spec::NativeView view, zox_spec::NodeId node,
                         zox_spec::MenuBuilder builder) override;
    void attach_refresh(zox_spec::NativeView view, zox_spec::RefreshHandle refresh) override;

    // --- Lists and outlines (lists/, tree/) ---
    void attach_list(zox_spec::NativeView list, const zox_spec::ListSource &source) override;
    void attach_tree(zox_spec::NativeView outline, const zox_spec::TreeSource &source) override;
    bool list_scroll(zox_spec::NativeView list, const zox_spec::ListScrollRequest &request) override;

    // --- Drawing, frames and accessibility (canvas/, frame/, a11y/) ---
    void replay(zox_spec::NativeView canvas, const std::vector<zox_spec::DrawOp> &ops, double width,
                double height) override;
    void request_frame(zox_spec::NativeView view,
                       std::function<void(zox_spec::FrameStamp)> callback) override;
    void set_a11y(zox_spec::NativeView view, const zox_spec::A11yProps &props) override;
    void announce(std::string_view text, bool urgent) override;

    // --- Pointer, keys and focus (input/) ---
    void enable_gesture(zox_spec::NativeView view, zox_spec::NodeId node,
                        zox_spec::GestureKind kind) override;
    void set_hit_slop(zox_spec::NativeView view, zox_spec::NodeId node,
                      const zox_geometry::Insets &slop) override;
    void set_subtree_enabled(zox_spec::NativeView view, zox_spec::NodeId node, bool enabled) override;
    void set_cursor(zox_spec::NativeView view, std::optional<zox_spec::Cursor> cursor) override;
    void set_focusable(zox_spec::NativeView view, zox_spec::NodeId node, bool focusable) override;
    void focus(zox_spec::NativeView view, zox_spec::NodeId node, bool focused) override;
    zox_spec::Modifiers modifiers() override;
    zox_spec::PointerKind primary_pointer() override;

    // --- Drag and drop (transfer/) ---
    void set_drag_source(zox_spec::NativeView view, zox_spec::DragSource source) override;
    void set_drop_target(zox_spec::NativeView view,
                         const std::optional<zox_spec::transfer::Target> &target) override;

    // --- The shell: windows, popovers, menu bar, toolbars, dialogs, dock, quitting (shell/) ---
    std::expected<zox_spec::NativeView, zox_spec::OpenWindowError>
    open_window(std::uint64_t root, const zox_spec::WindowOptions &options, bool centred) override;
    void apply_window(zox_spec::NativeView root, const zox_spec::WindowCommand &command) override;
    void close_window(zox_spec::NativeView root) override;
    void focus_window(zox_spec::NativeView root) override;
    void set_window_title(zox_spec::NativeView root, std::string_view title) override;
    void fit_window(zox_spec::NativeView root, double width, double height) override;
    std::optional<zox_geometry::Rect> window_frame(zox_spec::NativeView root) override;
    void set_presented(zox_spec::NativeView view, bool shown) override;
    void set_drag_region(zox_spec::NativeView view, bool region) override;
    void group_windows(const std::vector<zox_spec::NativeView> &roots) override;
    std::vector<zox_spec::NodeId> window_tab_order(zox_spec::NativeView root) override;
    bool toggle_sidebar(zox_spec::NativeView view) override;
    std::vector<zox_spec::Monitor> monitors() override;
    bool open_popover(zox_spec::NativeView anchor, zox_spec::NativeView content,
                      zox_spec::NodeId content_node, const zox_geometry::Size &size) override;
    void close_popover(zox_spec::NativeView content) override;
    void resize_popover(zox_spec::NativeView content) override;
    void show_toast(zox_spec::NativeView view, std::string_view text) override;
    void set_app_menu(const std::vector<zox_spec::MenuItem> &items) override;
    bool edit_toolbar(zox_spec::NativeView root, const std::vector<zox_spec::ToolbarOp> &ops) override;
    bool update_toolbar(zox_spec::NativeView root, const zox_spec::ToolbarPatch &patch) override;
    void present(std::uint64_t id, const zox_spec::PresentSpec &spec) override;
    void dismiss(std::uint64_t id) override;
    bool share(const zox_spec::share::ShareSpec &spec, std::optional<zox_spec::NativeView> anchor) override;
    void open_url(std::string_view url) override;
    void open_url_with_application(std::string_view url,
                                   const zox_spec::applications::Application &application,
                                   zox_spec::applications::OpenCompletion completion) override;
    std::expected<zox_spec::applications::ApplicationHandlers, zox_spec::applications::ApplicationError>
    application_handlers(const zox_spec::applications::ApplicationQuery &query) override;
    void set_dock_menu(const std::vector<zox_spec::MenuItem> &items) override;
    void set_app_badge(const zox_spec::AppBadge &badge) override;
    void set_status_items(const std::vector<zox_spec::StatusItemSpec> &items) override;
    void set_app_progress(const zox_spec::AppProgress &progress) override;
    void set_dock_visible(bool visible) override;
    void set_keep_running(bool keep_running) override;
    void quit_app() override;
    void set_edit_state(const zox_spec::EditState &state) override;
    void set_undo_state(const zox_spec::UndoState &state) override;

    // --- Snapshots (snapshot/) ---
    std::expected<std::vector<std::uint8_t>, std::string> snapshot_window(zox_spec::NativeView root) override;
    std::expected<std::vector<std::uint8_t>, std::string>
    snapshot_window_chrome(zox_spec::NativeView root) override;
    // PNG of one view's area as its window shows it.
    std::expected<std::vector<std::uint8_t>, std::string> snapshot_window_of(zox_spec::NativeView view);

    // --- Appearance (color/) ---
    bool dark_mode() override;
    zox_geometry::Color system_color(zox_spec::SystemColor color) override;
    void set_appearance(zox_spec::Appearance appearance) override;
    bool reduce_motion() override;

    // --- Text and the backend's answers (appkit.cpp) ---
    std::string_view backend_name() override { return "appkit"; }
    std::string_view toolkit_key() override { return "appkit"; }
    zox_spec::Support capability(zox_spec::Cap cap) override;
    std::vector<zox_spec::FontFamilyInfo> font_families() override;
    zox_spec::TextMetrics measure_text(std::string_view text, const zox_spec::FontSpec &style) override;
    bool ui_idle() override;

    // --- Images and PDF (images/, pdf/) ---
    void decode_image(std::uint64_t request, zox_spec::BitmapId id, zox_spec::SharedBytes bytes) override;
    void encode_image(std::uint64_t request, zox_spec::BitmapId id,
                      const zox_spec::EncodeOptions &options) override;
    std::optional<zox_spec::BitmapInfo> image_info(zox_spec::BitmapId id) override;
    std::optional<zox_spec::ImageProperties> image_properties(zox_spec::BitmapId id) override;
    void release_image(zox_spec::BitmapId id) override;
    std::vector<zox_spec::ImageFormat> encode_formats() override;
    void render_bitmap(std::uint64_t request, zox_spec::BitmapId id, const std::vector<zox_spec::DrawOp> &ops,
                       double width, double height, double scale) override;
    void render_pdf(std::uint64_t request, std::vector<zox_spec::PdfPage> pages,
                    const zox_spec::PdfInfo &info) override;

private:
    zox_spec::Registry<AppKit> registry_;
};

} // namespace zox_toolkit_appkit
