// The recording toolkit's windows, application services and images.
#include "zox_core/testing/recording_toolkit.h"
#include "zox_spec/support/appkit_caps.h"

#include <algorithm>

namespace zox_core::testing {

using zox_geometry::Rect;
using zox_geometry::Size;
using zox_spec::NativeView;
using zox_spec::NodeId;

// Accepts nothing but the content view itself: a live view deeper in the window ends in a recorded
// failure that names op. The closed flag isn't consulted, so a closed window is still found while
// its content is live.
WindowRecord *RecordingToolkit::window_for(std::string_view op, NativeView content) {
    if (!live(op, content))
        return nullptr;
    for (auto &window : windows_)
        if (window.content == content)
            return &window;
    fail(std::string(op) + ": " + describe(content) + " is no window's content");
    return nullptr;
}

// Looser than window_for: the view may sit anywhere inside the window's content. A live view that
// is in no window gives null without a failure being added here, so the caller decides what that
// means.
WindowRecord *RecordingToolkit::window_holding(std::string_view op, NativeView view) {
    if (!live(op, view))
        return nullptr;
    for (auto &window : windows_)
        if (contains(window.content, view))
            return &window;
    return nullptr;
}

// Lookup for the test's own use: it logs no call, checks no liveness and records no failure, so
// asking about an unknown handle just gives null and leaves the recording as it was.
const WindowRecord *RecordingToolkit::window(NativeView content) const {
    for (const auto &window : windows_)
        if (window.content == content)
            return &window;
    return nullptr;
}

// --- ToolkitWindows ---

std::expected<NativeView, zox_spec::OpenWindowError>
RecordingToolkit::open_window(std::uint64_t root, const zox_spec::WindowOptions &options, bool centred) {
    // Logged before the answers are consulted, so refused and deferred requests show up among the
    // calls too.
    log("open_window", {}, options.title);
    // Refusal wins over deferral: with open_windows false nothing is queued, even if defer_windows
    // is set, and a later realise_window for that root fails.
    if (!answers_.open_windows)
        return std::unexpected(zox_spec::OpenWindowError{zox_spec::OpenWindowError::Kind::Refused, {}});
    if (answers_.defer_windows) {
        // The root is stored with the request because realise_window finds it by that number
        // alone.
        deferred_.push_back(DeferredWindow{root, options, centred});
        return std::unexpected(zox_spec::OpenWindowError{zox_spec::OpenWindowError::Kind::Deferred, {}});
    }
    NativeView content = create_window(options);
    // Relies on create_window having put its record last in windows_; anything that appends
    // another record in between would give these values to the wrong window.
    windows_.back().root = root;
    windows_.back().centred = centred;
    // The content view didn't exist when the call was logged, so it is filled in afterwards. This
    // needs open_window's entry to still be the newest one, so create_window must not log a call
    // of its own.
    calls_.back().view = content;
    return content;
}

// Second half of a deferred open: takes the stored request out of the queue and builds the window
// from it, as open_window would have done. A root with nothing queued is a recorded failure and
// gives a null view.
NativeView RecordingToolkit::realise_window(std::uint64_t root) {
    log("realise_window", {}, std::to_string(root));
    // Takes the oldest match, so if one root was deferred twice, two calls realise the two
    // requests in the order they were made.
    auto it = std::find_if(deferred_.begin(), deferred_.end(),
                           [&](const DeferredWindow &d) { return d.root == root; });
    if (it == deferred_.end()) {
        fail("realise_window: no window was deferred for root " + std::to_string(root));
        return NativeView{};
    }
    // Moved out before the erase, which destroys the queued element and leaves the iterator
    // unusable.
    DeferredWindow request = std::move(*it);
    deferred_.erase(it);
    NativeView content = create_window(request.options);
    windows_.back().root = request.root;
    windows_.back().centred = request.centred;
    calls_.back().view = content;
    return content;
}

void RecordingToolkit::apply_window(NativeView root, const zox_spec::WindowCommand &command) {
    // The log text is just the position of the command's alternative, so the first kind logs "0".
    // The full command is kept on the window record.
    log("apply_window", root, std::to_string(command.command.index()));
    if (WindowRecord *window = window_for("apply_window", root))
        window->commands.push_back(command);
}

// Marks the record and leaves it in windows_, so a test can still look the window up and read its
// closed flag.
void RecordingToolkit::close_window(NativeView root) {
    log("close_window", root);
    if (WindowRecord *window = window_for("close_window", root))
        window->closed = true;
}

void RecordingToolkit::focus_window(NativeView root) {
    log("focus_window", root);
    // Checked before any flag changes, so a call with a bad root leaves the focus where it was.
    WindowRecord *window = window_for("focus_window", root);
    if (!window)
        return;
    // Clearing every window first, the target included, leaves exactly one focused when the method
    // returns.
    for (auto &other : windows_)
        other.focused = false;
    window->focused = true;
}

void RecordingToolkit::set_window_title(NativeView root, std::string_view title) {
    log("set_window_title", root, std::string(title));
    if (WindowRecord *window = window_for("set_window_title", root))
        window->title = title;
}

// The fitted size is held apart from the options the window was opened with, so those stay
// readable; window_frame prefers the fitted one.
void RecordingToolkit::fit_window(NativeView root, double width, double height) {
    log("fit_window", root);
    if (WindowRecord *window = window_for("fit_window", root))
        window->fitted = Size{width, height};
}

std::optional<Rect> RecordingToolkit::window_frame(NativeView root) {
    log("window_frame", root);
    const WindowRecord *window = window_for("window_frame", root);
    if (!window)
        return std::nullopt;
    // A window opened at 800 by 600 reports that size until fit_window(500, 300), then 500 by 300.
    // The origin is 0, 0 in both cases, whether or not the window was centred.
    Size size = window->fitted.value_or(Size{window->options.width, window->options.height});
    return Rect{0, 0, size.width, size.height};
}

std::vector<zox_spec::Monitor> RecordingToolkit::monitors() {
    log("monitors");
    return answers_.monitors;
}

// No grouping is stored. The loop is there for window_for's check, which records a failure for a
// live view that is no window's content.
void RecordingToolkit::group_windows(const std::vector<NativeView> &roots) {
    log("group_windows");
    for (NativeView root : roots)
        window_for("group_windows", root);
}

std::vector<NodeId> RecordingToolkit::window_tab_order(NativeView root) {
    log("window_tab_order", root);
    // Called for its check alone; the answer is an empty order whatever the root.
    window_for("window_tab_order", root);
    return {};
}

std::expected<std::vector<std::uint8_t>, std::string> RecordingToolkit::snapshot_window(NativeView root) {
    log("snapshot_window", root);
    // The lookup's result doesn't steer the answer: after a bad root the configured snapshot is
    // still returned, with the failure on record.
    window_for("snapshot_window", root);
    if (answers_.snapshot)
        return *answers_.snapshot;
    return std::unexpected(std::string("no window content"));
}

std::expected<std::vector<std::uint8_t>, std::string>
RecordingToolkit::snapshot_window_chrome(NativeView root) {
    log("snapshot_window_chrome", root);
    window_for("snapshot_window_chrome", root);
    // Not configurable: answers_.snapshot applies to snapshot_window, while this call reports an
    // error every time.
    return std::unexpected(std::string("no window content"));
}

bool RecordingToolkit::open_popover(NativeView anchor, NativeView content, NodeId content_node,
                                    const Size &size) {
    log("open_popover", anchor).child = content;
    bool known = live("open_popover", anchor) != nullptr;
    // live() stands left of && so that it runs even when the anchor was already rejected. With
    // known first, short-circuiting would skip the check of the content view.
    known = live("open_popover", content) != nullptr && known;
    if (!known || !answers_.open_popovers)
        return false;
    // Keyed by the content view, so opening the same content again replaces the old record: the
    // resize count restarts at 0 and the popover is open again.
    popovers_.insert_or_assign(content.raw, PopoverRecord{anchor, content, content_node, size, 0, true});
    return true;
}

// The record stays in popovers_ with open set to false, so its anchor, size and resize count can
// be read after closing. Live content that never had a popover is ignored.
void RecordingToolkit::close_popover(NativeView content) {
    log("close_popover", content);
    if (!live("close_popover", content))
        return;
    auto it = popovers_.find(content.raw);
    if (it != popovers_.end())
        it->second.open = false;
}

void RecordingToolkit::resize_popover(NativeView content) {
    log("resize_popover", content);
    if (!live("resize_popover", content))
        return;
    auto it = popovers_.find(content.raw);
    // Counts calls without looking at the open flag, so a resize after close_popover is counted as
    // well.
    if (it != popovers_.end())
        ++it->second.resizes;
}

void RecordingToolkit::show_toast(NativeView view, std::string_view text) {
    log("show_toast", view, std::string(text));
    // A toast for a view that isn't live appears in the call log but not among the toasts.
    if (live("show_toast", view))
        app_.toasts.emplace_back(view, std::string(text));
}

bool RecordingToolkit::toggle_sidebar(NativeView view) {
    log("toggle_sidebar", view);
    return live("toggle_sidebar", view) && answers_.toggle_sidebar;
}

// --- ToolkitApp ---

zox_spec::Support RecordingToolkit::capability(zox_spec::Cap cap) {
    log("capability", {}, std::string(zox_spec::cap_name(cap)));
    auto it = answers_.capabilities.find(cap);
    // Answers set by the test override the AppKit table one capability at a time, so a test needs
    // to list just those that should differ.
    return it == answers_.capabilities.end() ? zox_spec::appkit_support(cap) : it->second;
}

zox_spec::ToolkitMetrics RecordingToolkit::metrics() {
    log("metrics");
    return answers_.metrics;
}

void RecordingToolkit::set_app_menu(const std::vector<zox_spec::MenuItem> &items) {
    log("set_app_menu");
    // Replaces the previous menu rather than adding to it, like the other whole-value setters
    // here; after two calls app_ holds the second list.
    app_.app_menu = items;
}

void RecordingToolkit::set_dock_menu(const std::vector<zox_spec::MenuItem> &items) {
    log("set_dock_menu");
    app_.dock_menu = items;
}

void RecordingToolkit::set_context_menu(NativeView view, NodeId node,
                                        const std::vector<zox_spec::MenuItem> &items) {
    log("set_context_menu", view, node.debug_string());
    // The node goes into the log text and isn't stored. Fixed items and the builder from
    // set_context_menu_fn live in separate fields, so setting one doesn't clear the other.
    if (ViewRecord *record = live("set_context_menu", view))
        record->context_menu = items;
}

void RecordingToolkit::set_context_menu_fn(NativeView view, NodeId node, zox_spec::MenuBuilder builder) {
    log("set_context_menu_fn", view, node.debug_string());
    if (ViewRecord *record = live("set_context_menu_fn", view))
        record->context_menu_fn = std::move(builder);
}

void RecordingToolkit::set_button_menu(NativeView view, NodeId node, zox_spec::MenuBuilder builder) {
    log("set_button_menu", view, node.debug_string());
    if (ViewRecord *record = live("set_button_menu", view))
        record->button_menu = std::move(builder);
}

bool RecordingToolkit::edit_toolbar(NativeView root, const std::vector<zox_spec::ToolbarOp> &ops) {
    log("edit_toolbar", root, std::to_string(ops.size()) + " ops");
    // Kept before the window is checked, so the edits can be inspected even when the call returns
    // false. True needs both a window that holds the view and a positive answer.
    app_.toolbar_edits.push_back(ops);
    return window_holding("edit_toolbar", root) && answers_.edit_toolbar;
}

bool RecordingToolkit::update_toolbar(NativeView root, const zox_spec::ToolbarPatch &patch) {
    log("update_toolbar", root, patch.identifier);
    app_.toolbar_patches.push_back(patch);
    // Uses window_holding, so any view inside the window will do, not just its content.
    return window_holding("update_toolbar", root) && answers_.update_toolbar;
}

void RecordingToolkit::present(std::uint64_t id, const zox_spec::PresentSpec &spec) {
    log("present", {}, std::to_string(id));
    // Recorded before the event goes out, so a handler that reacts to Presented already finds the
    // request in app_.presented.
    app_.presented.emplace_back(id, spec);
    // Without a configured answer no event is sent and the presentation stays unanswered, which
    // lets a test look at the state in between.
    if (answers_.present)
        send(zox_spec::NodeId::application(), zox_spec::Event::Presented{id, *answers_.present});
}

void RecordingToolkit::dismiss(std::uint64_t id) {
    log("dismiss", {}, std::to_string(id));
    // The id isn't matched against app_.presented: unknown and repeated ids are appended too, and
    // no event follows.
    app_.dismissed.push_back(id);
}

bool RecordingToolkit::share(const zox_spec::share::ShareSpec &spec, std::optional<NativeView> anchor) {
    log("share", anchor.value_or(NativeView{}), spec.url);
    // The anchor is optional: with none, the check is skipped and the log shows a null view. An
    // anchor that isn't live gives false whatever answers_.share says.
    if (anchor && !live("share", *anchor))
        return false;
    return answers_.share;
}

void RecordingToolkit::open_url(std::string_view url) {
    log("open_url", {}, std::string(url));
    app_.opened_urls.emplace_back(url);
}

void RecordingToolkit::open_url_with_application(std::string_view url,
                                                 const zox_spec::applications::Application &,
                                                 zox_spec::applications::OpenCompletion completion) {
    log("open_url_with_application", {}, std::string(url));
    // An empty answer stands for success, so that is when the URL counts as opened. A set answer
    // leaves opened_urls alone and is handed to the completion.
    if (!answers_.open_with_application)
        app_.opened_urls.emplace_back(url);
    // Runs before this method returns, so callers see the completion inside their own call. An
    // empty completion is skipped.
    if (completion)
        completion(answers_.open_with_application);
}

std::expected<zox_spec::applications::ApplicationHandlers, zox_spec::applications::ApplicationError>
RecordingToolkit::application_handlers(const zox_spec::applications::ApplicationQuery &query) {
    log("application_handlers", {}, query.text);
    // The same answer for every query; the query's text can be checked in the call log.
    return answers_.application_handlers;
}

void RecordingToolkit::announce(std::string_view text, bool urgent) {
    log("announce", {}, std::string(text));
    app_.announcements.emplace_back(std::string(text), urgent);
}

bool RecordingToolkit::dark_mode() {
    log("dark_mode");
    return answers_.dark_mode;
}

bool RecordingToolkit::reduce_motion() {
    log("reduce_motion");
    return answers_.reduce_motion;
}

zox_geometry::Color RecordingToolkit::system_color(zox_spec::SystemColor color) {
    log("system_color");
    auto it = answers_.system_colors.find(color);
    // A colour the test didn't configure comes back as a default-constructed Color, with no
    // failure recorded.
    return it == answers_.system_colors.end() ? zox_geometry::Color{} : it->second;
}

void RecordingToolkit::set_appearance(zox_spec::Appearance appearance) {
    log("set_appearance");
    app_.appearance = appearance;
}

void RecordingToolkit::set_app_badge(const zox_spec::AppBadge &badge) {
    log("set_app_badge");
    app_.badge = badge;
}

void RecordingToolkit::set_status_items(const std::vector<zox_spec::StatusItemSpec> &items) {
    log("set_status_items");
    app_.status_items = items;
}

void RecordingToolkit::set_app_progress(const zox_spec::AppProgress &progress) {
    log("set_app_progress");
    app_.progress = progress;
}

void RecordingToolkit::set_dock_visible(bool visible) {
    log("set_dock_visible");
    app_.dock_visible = visible;
}

void RecordingToolkit::set_keep_running(bool keep_running) {
    log("set_keep_running", {}, keep_running ? "true" : "false");
    app_.keep_running = keep_running;
}

void RecordingToolkit::quit_app() {
    log("quit_app");
    // Just a flag: nothing is closed and the calling code carries on, so the toolkit goes on
    // recording after it.
    app_.quit = true;
}

zox_spec::Modifiers RecordingToolkit::modifiers() {
    log("modifiers");
    return answers_.modifiers;
}

void RecordingToolkit::set_edit_state(const zox_spec::EditState &state) {
    log("set_edit_state");
    app_.edit_state = state;
}

void RecordingToolkit::set_undo_state(const zox_spec::UndoState &state) {
    log("set_undo_state");
    app_.undo_state = state;
}

std::vector<zox_spec::FontFamilyInfo> RecordingToolkit::font_families() {
    log("font_families");
    return answers_.font_families;
}

zox_spec::PointerKind RecordingToolkit::primary_pointer() {
    log("primary_pointer");
    return answers_.primary_pointer;
}

bool RecordingToolkit::ui_idle() {
    log("ui_idle");
    return answers_.ui_idle;
}

zox_spec::TextMetrics RecordingToolkit::measure_text(std::string_view text, const zox_spec::FontSpec &style) {
    log("measure_text", {}, std::string(text));
    // A measuring function installed by the test takes precedence and gets the font style. The
    // fallback below ignores the style and works at 13.0, so text in two font sizes measures the
    // same.
    if (measure_text_)
        return measure_text_(text, style);
    return zox_spec::TextMetrics::approximate(text, 13.0);
}

void RecordingToolkit::defer_system_gestures(zox_spec::Edges edges) {
    log("defer_system_gestures", {}, std::to_string(edges.bits));
    app_.deferred_edges = edges;
}

void RecordingToolkit::set_status_bar_hidden(bool hidden) {
    log("set_status_bar_hidden", {}, hidden ? "true" : "false");
    app_.status_bar_hidden = hidden;
}

// --- ToolkitImages ---

void RecordingToolkit::decode_image(std::uint64_t request, zox_spec::BitmapId id, zox_spec::SharedBytes) {
    log("decode_image", {}, std::to_string(request) + " " + std::to_string(id));
    // The bytes are never decoded: the event pairs the request number with the configured result.
    // Without one no event is sent and the request stays open.
    if (answers_.decode)
        send(zox_spec::NodeId::application(), zox_spec::Event::ImageDecoded{request, *answers_.decode});
}

void RecordingToolkit::encode_image(std::uint64_t request, zox_spec::BitmapId id,
                                    const zox_spec::EncodeOptions &) {
    // Logs the request number, then the bitmap id, so request 7 for bitmap 3 reads "7 3";
    // decode_image and render_bitmap use the same form.
    log("encode_image", {}, std::to_string(request) + " " + std::to_string(id));
    if (answers_.encode)
        send(zox_spec::NodeId::application(), zox_spec::Event::ImageEncoded{request, *answers_.encode});
}

std::optional<zox_spec::BitmapInfo> RecordingToolkit::image_info(zox_spec::BitmapId id) {
    log("image_info", {}, std::to_string(id));
    auto it = answers_.image_info.find(id);
    return it == answers_.image_info.end() ? std::nullopt : std::optional(it->second);
}

std::optional<zox_spec::ImageProperties> RecordingToolkit::image_properties(zox_spec::BitmapId id) {
    log("image_properties", {}, std::to_string(id));
    // No answer can be configured here, unlike image_info, so callers get the "unknown" case each
    // time.
    return std::nullopt;
}

void RecordingToolkit::release_image(zox_spec::BitmapId id) {
    // Leaves the answers alone, so image_info still describes a bitmap after its release.
    log("release_image", {}, std::to_string(id));
}

void RecordingToolkit::render_bitmap(std::uint64_t request, zox_spec::BitmapId id,
                                     const std::vector<zox_spec::DrawOp> &, double, double, double) {
    log("render_bitmap", {}, std::to_string(request) + " " + std::to_string(id));
    // The drawing operations and sizes are dropped unread; a test sees the two numbers in the log
    // and whatever result it configured.
    if (answers_.render_bitmap)
        send(zox_spec::NodeId::application(),
             zox_spec::Event::BitmapRendered{request, *answers_.render_bitmap});
}

void RecordingToolkit::render_pdf(std::uint64_t request, std::vector<zox_spec::PdfPage> pages,
                                  const zox_spec::PdfInfo &) {
    // The page count is all that is kept of the document, so three pages for request 7 log "7 3
    // pages".
    log("render_pdf", {}, std::to_string(request) + " " + std::to_string(pages.size()) + " pages");
    if (answers_.render_pdf)
        send(zox_spec::NodeId::application(), zox_spec::Event::PdfRendered{request, *answers_.render_pdf});
}

std::vector<zox_spec::ImageFormat> RecordingToolkit::encode_formats() {
    log("encode_formats");
    return answers_.encode_formats;
}

} // namespace zox_core::testing
