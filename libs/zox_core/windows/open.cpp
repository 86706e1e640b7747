// Opening windows: new windows, preferences, groups, the launch window and
// windows the toolkit realises later.
#include "zox_core/windows/windows_group.h"

#include "zox_core/ambient/ambient.h"
#include "zox_core/build/build_cx.h"
#include "zox_core/toolbar/toolbar.h"
#include "zox_core/tree/tree_access.h"

#include "zox_reactive/post/posters.h"

#include "zox_process/log/log.h"

namespace zox_core::windows {

using zox_reactive::Scope;
using zox_spec::WindowOptions;

namespace {
constexpr const char *kTarget = "zox_core::windows";

// Builds content with the window's scope and toolbar window both set. make runs inside them as
// well, so whatever it creates while producing the piece is tied to the right window.
template <class Make> void build_in(RNode root, Scope scope, Make &&make) {
    scope.enter([&] {
        toolbar::with_window(root, [&] {
            AnyPiece piece = make();
            std::move(piece).build(BuildCx(root));
        });
    });
}

// Marks the layout dirty first, so the pass runs even if nothing else asked for one.
void lay_out() {
    with_tree([](TreeOps &tree) {
        tree.mark_layout_dirty();
        tree.layout_if_needed();
    });
}

// Options for another window like the launch window: its texts and minimum size, and the present
// frame size of the main root. With a main window of 1024 by 700 the new one asks for 1024 by 700;
// without a frame it asks for 800 by 600. The launch window's window key and restore key are not
// carried over.
WindowOptions derived_options(std::optional<std::string> tabbing_group) {
    std::optional<WindowOptions> launch = group().launch_options;
    std::optional<zox_geometry::Rect> frame =
        with_tree([](TreeOps &tree) { return tree.node_frame(tree.root_node()); });
    WindowOptions options;
    options.min_size = launch ? launch->min_size : std::nullopt;
    options.title = launch ? launch->title : std::string();
    options.version_text = launch ? launch->version_text : std::nullopt;
    options.app_name = launch ? launch->app_name : std::nullopt;
    options.width = frame ? frame->width : 800.0;
    options.height = frame ? frame->height : 600.0;
    options.fit_to_content = false;
    if (tabbing_group)
        options.tabbing_preference = zox_spec::WindowTabbing::named(std::move(*tabbing_group));
    return options;
}

// Copies the value out, so callers run the builder or action with no borrow held and it may
// register a replacement.
template <class T> std::optional<T> copy_of(zox_process::BorrowCell<std::optional<T>> &cell) {
    return cell.with([](const std::optional<T> &v) { return v; });
}
} // namespace

// Opens a window, or focuses the one already open under the same key. The tree's reply decides the
// rest: content is built now, kept for finish_window_open, or shown as a cover. An empty result
// means the opening failed.
std::optional<WindowHandle> open_window(ContentBuilder content, WindowOptions options) {
    if (options.window_key) {
        if (std::optional<WindowHandle> open = window_by_key(*options.window_key)) {
            // A cover found by its key may be on its way out, so its dismissal is cancelled before
            // it gets focus. The new content and options are not used for a window that is already
            // open.
            revive_if_dismissing(open->root());
            open->focus();
            return open;
        }
    }
    std::string title = options.title;
    // The scope is a child of the root scope, not of the caller's, so the window outlives the
    // component that opened it.
    Scope scope = Scope::root().enter([] { return Scope::child(); });
    WindowRootReply reply =
        with_tree([&](TreeOps &tree) { return tree.open_window_root(options, options.auxiliary); });
    switch (reply.outcome) {
    case WindowRootReply::Outcome::Opened: {
        RNode root = *reply.root;
        // The record and the event handler come before the content, so the content can find its
        // own window while it is built.
        register_(root, options.window_key, options.kind, options.auxiliary, scope, NativeTier{});
        wire_window_events(root);
        if (options.restore_key)
            remember_frame(root, *options.restore_key);
        build_in(root, scope, [&] { return (*content)(); });
        lay_out();
        if (options.fit_to_content) {
            // The root fills the window, so the content is measured, not read
            // off its frame, which always has the window's height.
            double height = with_tree([&](TreeOps &tree) {
                std::optional<zox_geometry::Size> content = tree.measure_content(root);
                return content ? content->height : 0.0;
            });
            // Fitting only shrinks. With a height of 600 and content of 420 the window becomes 420
            // high; with content of 700 it keeps 600. A failed measurement counts as 0 and changes
            // nothing. The width stays as requested.
            if (height > 0 && options.height > height)
                with_tree([&](TreeOps &tree) {
                    tree.fit_window(root, options.width, height);
                    tree.mark_layout_dirty();
                    tree.layout_if_needed();
                });
        }
        bump_focus_revision();
        return WindowHandle(root);
    }
    case WindowRootReply::Outcome::Deferred: {
        // The content waits with the record until finish_window_open.
        RNode root = *reply.root;
        auto later = std::make_shared<OnceBuilder>([content] { return (*content)(); });
        register_(root, options.window_key, options.kind, options.auxiliary, scope,
                  PendingTier{std::move(title), std::move(later)});
        // Events are wired already, since the toolkit may report on the window before its content
        // exists.
        wire_window_events(root);
        return WindowHandle(root);
    }
    case WindowRootReply::Outcome::Unsupported: {
        // The tree keeps a root without a view; the window becomes a cover.
        if (reply.root)
            with_tree([&](TreeOps &tree) { tree.remove_subtree(*reply.root); });
        // The scope passes to the cover, which registers it with its own record.
        return open_as_cover(options.window_key, options.auxiliary, scope,
                             [content] { return (*content)(); });
    }
    case WindowRootReply::Outcome::Failed:
        ZOX_LOG_AT(zox_process::log::Level::Warn, kTarget, "could not open a window: " + reply.message);
        // No record was made to hold the scope, so it is disposed of here.
        scope.dispose();
        return std::nullopt;
    }
    return std::nullopt;
}

// Gives an empty result if no content was registered for new windows, as well as when opening
// fails.
std::optional<WindowHandle> open_new_window() {
    std::optional<ContentBuilder> content = copy_of(group().new_window);
    if (!content)
        return std::nullopt;
    return open_window(*content, derived_options(std::nullopt));
}

// Tries three sources in order: the group's new-tab action, the group's window content, and the
// general new window. An empty result is not always a failure, because the new-tab action is
// posted and has no window to return yet.
std::optional<WindowHandle> open_new_window_for_group(std::string_view name) {
    Group &g = group();
    bool tab_new = g.tab_new.with([&](const auto &list) {
        return std::any_of(list.begin(), list.end(), [&](const auto &e) { return e.first == name; });
    });
    if (tab_new) {
        // The name is copied into the closure, as the view may not last until the posted call. The
        // action is looked up again there because its scope may have removed it meanwhile.
        zox_reactive::on_main([name = std::string(name)] {
            Action action = group().tab_new.with([&](const auto &list) {
                for (const auto &e : list)
                    if (e.first == name)
                        return e.second;
                return Action();
            });
            if (action)
                (*action)();
        });
        return std::nullopt;
    }
    // The first entry with the name wins, so registering a name again does not replace its
    // content.
    ContentBuilder content = g.group_windows.with([&](const auto &list) {
        for (const auto &e : list)
            if (e.first == name)
                return e.second;
        return ContentBuilder();
    });
    // The group name becomes the tabbing preference; the general new window below gets none.
    if (content)
        return open_window(content, derived_options(std::string(name)));
    return open_new_window();
}

bool open_preferences() {
    auto prefs = copy_of(group().prefs);
    if (!prefs) {
        ZOX_LOG_AT(zox_process::log::Level::Warn, kTarget,
                   "open_preferences without register_preferences — ignored");
        return false;
    }
    // A copy of the registered options, with the fields that make this the preferences window
    // overridden. The fixed key makes a second call focus the open window instead of making
    // another.
    WindowOptions options = prefs->second;
    options.window_key = "zox.preferences";
    options.auxiliary = true;
    options.kind = 1;
    open_window(prefs->first, std::move(options));
    // True says that preferences are registered, not that the window opened: the result of
    // open_window is not looked at.
    return true;
}

// Runs the action before returning; false means none is registered.
bool open_about() {
    std::optional<Action> action = copy_of(group().about);
    if (!action) {
        ZOX_LOG_AT(zox_process::log::Level::Warn, kTarget, "open_about without register_about — ignored");
        return false;
    }
    (**action)();
    return true;
}

// Unlike the about action, a missing updates action is not logged.
bool check_for_updates() {
    std::optional<Action> action = copy_of(group().updates);
    if (!action)
        return false;
    (**action)();
    return true;
}

// Completes a window that open_window left pending, once the toolkit has its native view. Returns
// false if the root has nothing pending or the tree cannot adopt the view.
bool finish_window_open(zox_spec::NodeId id, zox_spec::NativeView content, double width, double height) {
    RNode root = RNode::from_node_id(id);
    std::optional<TakenPending> taken = take_pending(root);
    if (!taken)
        return false;
    if (!with_tree([&](TreeOps &tree) { return tree.adopt_window_root(root, content, width, height); })) {
        // A record without a window would count as primary, take focus and
        // ignore close: it goes.
        teardown(root);
        return false;
    }
    // The title has waited in the pending record since open_window.
    WindowHandle(root).set_title(taken->title);
    // The size class is reported before the build, so the content sees the real window size from
    // the start.
    ambient::report_window_change(
        root, zox_spec::SizeClass{ambient::width_class_of(width), ambient::height_class_of(height)});
    // Both the shared pointer and the builder inside it may be empty; the window then opens
    // without content.
    if (taken->content && *taken->content)
        build_in(root, taken->scope, [&] { return (*taken->content)(); });
    lay_out();
    toolbar::schedule_recompose();
    bump_focus_revision();
    return true;
}

// Gives the launch window the same record and events as any other, but builds and lays out
// nothing. The launch options must be set before this call, or the window's frame is not
// remembered.
void adopt_initial_window(RNode root, Scope scope) {
    register_(root, std::nullopt, 0, false, scope, NativeTier{});
    wire_window_events(root);
    group().initial_window = root;
    std::optional<WindowOptions> launch = group().launch_options;
    if (launch && launch->restore_key)
        remember_frame(root, *launch->restore_key);
}

void group_windows(const std::vector<WindowHandle> &windows) {
    std::vector<RNode> roots;
    for (const WindowHandle &w : windows)
        roots.push_back(w.root());
    with_tree([&](TreeOps &tree) { tree.group_windows(roots); });
}

bool native_window_tabs() {
    return with_tree([](TreeOps &tree) { return tree.native_window_tabs(); });
}

// The slot holds one builder, so a later registration replaces the earlier one. Windows already
// open keep their content.
void register_new_window(std::function<AnyPiece()> content) {
    auto shared = std::make_shared<const std::function<AnyPiece()>>(std::move(content));
    group().new_window.with_mut([&](auto &slot) { slot = shared; });
}
// The options are kept with the builder and copied at each opening.
void register_preferences(std::function<AnyPiece()> content, WindowOptions options) {
    auto shared = std::make_shared<const std::function<AnyPiece()>>(std::move(content));
    group().prefs.with_mut([&](auto &slot) { slot = std::pair{shared, std::move(options)}; });
}
void register_about(std::function<void()> action) {
    auto shared = std::make_shared<const std::function<void()>>(std::move(action));
    group().about.with_mut([&](auto &slot) { slot = shared; });
}
void register_updates(std::function<void()> action) {
    auto shared = std::make_shared<const std::function<void()>>(std::move(action));
    group().updates.with_mut([&](auto &slot) { slot = shared; });
}
// Appends to the list and ties the entry to no scope, so it stays after the registering component
// is gone.
void register_group_window(std::string name, std::function<AnyPiece()> content) {
    auto shared = std::make_shared<const std::function<AnyPiece()>>(std::move(content));
    group().group_windows.with_mut([&](auto &list) { list.emplace_back(std::move(name), shared); });
}
// Adds the group's new-tab action, which takes precedence over the group's window content in
// open_new_window_for_group.
void register_tab_new(std::string name, std::function<void()> action) {
    auto shared = std::make_shared<const std::function<void()>>(std::move(action));
    group().tab_new.with_mut([&](auto &list) { list.emplace_back(name, shared); });
    Scope scope = Scope::current();
    // Registered outside a live scope, the action has no cleanup and stays. Inside one, it goes
    // when the scope is cleaned up.
    if (scope.is_alive())
        scope.on_cleanup([name] {
            group().tab_new.with_mut(
                [&](auto &list) { std::erase_if(list, [&](const auto &e) { return e.first == name; }); });
        });
}

} // namespace zox_core::windows
