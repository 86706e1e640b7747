// The window registry, the window handles and the focus queries.
#include "zox_core/windows/windows_group.h"

#include "zox_core/ambient/ambient.h"
#include "zox_core/tree/tree_access.h"
#include "zox_core/tree/window_functions.h"

#include "zox_reactive/untrack.h"

#include <algorithm>

namespace zox_core::windows {

using zox_reactive::Scope;
using zox_reactive::Signal;
using zox_spec::WindowCommand;
using zox_spec::WindowState;

// Creates the group on first use, so a caller can count on a real object. The group hangs off
// tls(), which gives each thread its own registry.
Group &group() {
    auto &g = tls().windows;
    if (!g)
        g = std::make_unique<Group>();
    return *g;
}

namespace {

// True once a close has been asked for but the record is still listed. A pending window never
// counts as closing, because close() tears it down at once instead of setting a flag.
bool closing(const WindowRecord &r) {
    if (auto *n = std::get_if<NativeTier>(&r.tier))
        return n->close_requested;
    if (auto *c = std::get_if<CoverTier>(&r.tier))
        return *c->dismissing;
    return false;
}

// Calls f with the first record for root, or with nullptr when there is none, so each f has to
// handle null. The pointer is into the list and is only good during the call: copy out what is
// needed and do not keep it.
template <class F> auto find_record(RNode root, F &&f) {
    return group().windows.with([&](const std::vector<WindowRecord> &list) {
        auto it =
            std::find_if(list.begin(), list.end(), [&](const WindowRecord &r) { return r.root == root; });
        return f(it == list.end() ? nullptr : &*it);
    });
}

bool is_native_record(RNode root) {
    return find_record(
        root, [](const WindowRecord *r) { return r && std::holds_alternative<NativeTier>(r->tier); });
}

// The scope set through set_content_scope wins over the one the window was registered with.
Scope preferred_scope(const WindowRecord &r) {
    return r.content_scope.value_or(r.scope);
}

} // namespace

// Made on first request and then shared. Readers such as focused_scope call get() on it to run
// again when focus, closing or content scopes change, since the record list itself is not a
// signal.
zox_reactive::Signal<std::uint64_t> focus_revision() {
    Group &g = group();
    if (!g.focus_revision)
        g.focus_revision = Signal<std::uint64_t>::global(0);
    return *g.focus_revision;
}

// Call this after the list borrow has ended: whatever reacts to the new number is likely to read
// the list again.
void bump_focus_revision() {
    Signal<std::uint64_t> s = focus_revision();
    s.update([](std::uint64_t &v) { ++v; });
}

// The state signal of a window and the binding that sends what the
// application sets, never what the native window reported.
static std::pair<Signal<WindowState>, zox_reactive::Effect> state_rail(RNode root, Scope scope,
                                                                       std::shared_ptr<WindowState> native) {
    // Entering the scope ties the signal and the binding to the window, so both belong to what
    // teardown disposes.
    return scope.enter([&] {
        Signal<WindowState> state(WindowState::Normal);
        zox_reactive::Effect rail = zox_reactive::bind_seeded(
            WindowState::Normal, [state] { return state.get(); },
            [root, native](const WindowState &value) {
                // native holds the last state the toolkit is known to have. With *native at
                // Normal, setting Maximized sends a command; a value equal to *native sends
                // nothing, which stops a reported state from being echoed back. Pending windows
                // and covers have no native window to command.
                if (value == *native || !is_native_record(root))
                    return;
                with_tree([&](TreeOps &tree) {
                    tree.apply_window(root, WindowCommand{WindowCommand::State{value}});
                });
            });
        return std::pair{state, rail};
    });
}

// Adds the record as the focused one and announces the change. It does not look for an existing
// record with the same root or key; lookups take the first match in list order.
void register_(RNode root, std::optional<std::string> key, std::uint8_t kind, bool auxiliary, Scope scope,
               Tier tier) {
    auto native = std::make_shared<WindowState>(WindowState::Normal);
    // Built before the list is borrowed, because the rail's sender looks up the record in that
    // same list.
    auto [state, rail] = state_rail(root, scope, native);
    group().windows.with_mut([&](std::vector<WindowRecord> &list) {
        // At most one record is meant to hold focus, so the others lose it before the new one is
        // added with it.
        for (WindowRecord &r : list)
            r.focused = false;
        // A nonzero kind makes a window auxiliary even if the caller passed false. Kind 2 with
        // auxiliary false is stored as auxiliary, so primary_window_count skips it and it cannot
        // keep the application open.
        WindowRecord record{std::move(key),
                            std::nullopt,
                            std::move(tier),
                            root,
                            scope,
                            std::make_shared<zox_process::BorrowCell<std::vector<std::function<void()>>>>(),
                            state,
                            native,
                            std::nullopt,
                            nullptr,
                            kind != 0 || auxiliary,
                            true,
                            kind,
                            std::nullopt,
                            rail};
        list.push_back(std::move(record));
    });
    // Outside the borrow, so that readers of the revision find the finished list.
    bump_focus_revision();
}

// Turns a pending window into a native one and hands over its content, title and scope. It works
// once per window: a second call finds NativeTier and returns nothing, as does an unknown root or
// a cover.
std::optional<TakenPending> take_pending(RNode root) {
    return group().windows.with_mut([&](std::vector<WindowRecord> &list) -> std::optional<TakenPending> {
        for (WindowRecord &r : list) {
            if (r.root != root)
                continue;
            auto *p = std::get_if<PendingTier>(&r.tier);
            if (!p)
                return std::nullopt;
            // Content and title are moved out before the tier is replaced, since that assignment
            // destroys the PendingTier p points to.
            TakenPending taken{std::move(p->content), std::move(p->title), r.scope};
            r.tier = NativeTier{};
            return taken;
        }
        return std::nullopt;
    });
}

// --- Handles ---

void WindowHandle::apply(const WindowCommand &command) const {
    // Commands for a pending window are dropped, not queued: set_resizable(false) before the
    // window turns native has no later effect. Only the title is kept for that case, by set_title.
    if (!is_native_record(root_))
        return;
    with_tree([&](TreeOps &tree) { tree.apply_window(root_, command); });
}

void WindowHandle::set_frame(std::optional<zox_geometry::Point> origin,
                             std::optional<zox_geometry::Size> size) const {
    apply(WindowCommand{WindowCommand::Frame{origin, size}});
}
void WindowHandle::set_limits(std::optional<zox_geometry::Size> min,
                              std::optional<zox_geometry::Size> max) const {
    apply(WindowCommand{WindowCommand::Limits{min, max}});
}
void WindowHandle::set_level(zox_spec::WindowLevel level) const {
    apply(WindowCommand{WindowCommand::Level{level}});
}
void WindowHandle::set_on_all_workspaces(bool on) const {
    apply(WindowCommand{WindowCommand::OnAllWorkspaces{on}});
}
void WindowHandle::set_skip_taskbar(bool on) const {
    apply(WindowCommand{WindowCommand::SkipTaskbar{on}});
}
void WindowHandle::set_resizable(bool on) const {
    apply(WindowCommand{WindowCommand::Resizable{on}});
}
void WindowHandle::set_minimizable(bool on) const {
    apply(WindowCommand{WindowCommand::Minimizable{on}});
}
void WindowHandle::set_maximizable(bool on) const {
    apply(WindowCommand{WindowCommand::Maximizable{on}});
}
void WindowHandle::set_appearance(zox_spec::WindowAppearance appearance) const {
    apply(WindowCommand{WindowCommand::Appearance{appearance}});
}
void WindowHandle::request_attention(zox_spec::Attention attention) const {
    apply(WindowCommand{WindowCommand::RequestAttention{attention}});
}
void WindowHandle::set_closable(bool on) const {
    apply(WindowCommand{WindowCommand::Closable{on}});
}
void WindowHandle::set_visible(bool on) const {
    apply(WindowCommand{WindowCommand::Visible{on}});
}
void WindowHandle::set_content_protected(bool on) const {
    apply(WindowCommand{WindowCommand::ContentProtected{on}});
}

// A pending window stores the title in its tier, where take_pending picks it up later. A native
// window gets it through the tree, and for a cover nothing happens.
void WindowHandle::set_title(std::string_view title) const {
    bool native = group().windows.with_mut([&](std::vector<WindowRecord> &list) {
        for (WindowRecord &r : list) {
            if (r.root != root_)
                continue;
            if (auto *p = std::get_if<PendingTier>(&r.tier))
                p->title = std::string(title);
            return std::holds_alternative<NativeTier>(r.tier);
        }
        return false;
    });
    // The tree is called after the borrow, with only the yes or no carried out of it.
    if (native)
        with_tree([&](TreeOps &tree) { tree.set_native_window_title(root_, title); });
}

Signal<WindowState> WindowHandle::state() const {
    std::optional<Signal<WindowState>> found =
        find_record(root_, [](const WindowRecord *r) { return r ? std::optional(r->state) : std::nullopt; });
    // For a root that is not registered the caller gets a fresh signal at Normal, linked to no
    // window, so reading works and writing reaches nothing.
    return found ? *found : Signal<WindowState>(WindowState::Normal);
}

// Only writes the signal; the binding made in state_rail sends the command if the window is native
// and the value differs from the reported one.
void WindowHandle::set_state(WindowState state) const {
    this->state().set(state);
}

std::optional<zox_geometry::Rect> WindowHandle::frame() const {
    // Covers and pending windows have no native frame, so they give an empty result without asking
    // the tree.
    if (!is_native_record(root_))
        return std::nullopt;
    return with_tree([&](TreeOps &tree) { return tree.native_window_frame(root_); });
}

bool WindowHandle::is_open() const {
    return find_record(root_, [](const WindowRecord *r) { return r != nullptr; });
}
bool WindowHandle::is_native() const {
    return is_native_record(root_);
}

zox_geometry::Insets WindowHandle::safe_area() const {
    return ambient::window_safe_area(root_);
}

std::vector<zox_spec::NodeId> WindowHandle::tab_order() const {
    // Needs only a record, not a native window, so covers and pending windows are asked about too.
    if (!is_open())
        return {};
    return with_tree([&](TreeOps &tree) { return tree.window_tab_order(root_); });
}

// Acts on native windows that are not closing; for a cover, a pending window or an unknown root
// the focus flags stay as they were.
void WindowHandle::focus() const {
    bool acts = group().windows.with_mut([&](std::vector<WindowRecord> &list) {
        auto it =
            std::find_if(list.begin(), list.end(), [&](const WindowRecord &r) { return r.root == root_; });
        if (it == list.end())
            return false;
        auto *n = std::get_if<NativeTier>(&it->tier);
        if (!n || n->close_requested)
            return false;
        // Runs only after the checks above, so a refused call cannot take focus from the window
        // that has it.
        for (WindowRecord &r : list)
            r.focused = r.root == root_;
        return true;
    });
    if (!acts)
        return;
    // The record already says focused here, so readers see the new focus before the tree is asked
    // to move it.
    bump_focus_revision();
    with_tree([&](TreeOps &tree) { tree.focus_native_window(root_); });
}

// Picks the action and sets the closing flag under the borrow, then acts once the borrow is over.
// This order matters because teardown changes the same list.
void WindowHandle::close() const {
    std::optional<CloseAction> action;
    RNode cover;
    group().windows.with_mut([&](std::vector<WindowRecord> &list) {
        for (WindowRecord &r : list) {
            if (r.root != root_)
                continue;
            if (auto *n = std::get_if<NativeTier>(&r.tier)) {
                // Read before the flag is set on the next line. The first call yields AskNative,
                // and a second one while the window is still listed yields Ignore, so the toolkit
                // is asked once.
                action = n->close_requested ? CloseAction::Ignore : CloseAction::AskNative;
                n->close_requested = true;
            } else if (std::holds_alternative<PendingTier>(r.tier)) {
                // There is no native window to ask yet, so the record can be torn down straight
                // away.
                action = CloseAction::TearDown;
            } else {
                // The only tier left after the two checks, so std::get cannot throw here.
                auto &c = std::get<CoverTier>(r.tier);
                action = *c.dismissing ? CloseAction::Ignore : CloseAction::Dismiss;
                *c.dismissing = true;
                // Copied out because the patch is sent after the borrow, when c is no longer valid
                // to use.
                cover = c.node;
            }
            return;
        }
    });
    // A closing window drops out of focused_scope even though its record remains, so readers have
    // to look again now and not only at teardown.
    bump_focus_revision();
    if (!action)
        return;
    switch (*action) {
    case CloseAction::AskNative:
        // Only asks. The record stays listed with close_requested set, so window_by_key no longer
        // finds it while open_window_count still counts it.
        with_tree([&](TreeOps &tree) { tree.close_native_window(root_); });
        break;
    case CloseAction::TearDown:
        teardown(root_);
        break;
    case CloseAction::Dismiss:
        with_tree([&](TreeOps &tree) {
            tree.patch(cover, std::any(zox_spec::CoverPatch{zox_spec::CoverPatch::Closing{}}), false);
        });
        break;
    case CloseAction::Ignore:
        break;
    }
}

void WindowHandle::set_content_scope(Scope scope) const {
    group().windows.with_mut([&](std::vector<WindowRecord> &list) {
        for (WindowRecord &r : list)
            if (r.root == root_)
                r.content_scope = scope;
    });
    bump_focus_revision();
}

// A window has one such handler, and a later call replaces the earlier one. Compare on_closed,
// which collects callbacks.
void WindowHandle::on_close_request(std::function<void()> handler) const {
    auto shared = std::make_shared<const std::function<void()>>(std::move(handler));
    group().windows.with_mut([&](std::vector<WindowRecord> &list) {
        for (WindowRecord &r : list)
            if (r.root == root_) {
                r.close_request = shared;
                return;
            }
    });
}

void WindowHandle::on_closed(std::function<void()> callback) const {
    // Takes a shared pointer to the callback list out of the record, so the window list is no
    // longer borrowed when the callback is added. With no record the callback is dropped and never
    // runs.
    auto list = find_record(root_, [](const WindowRecord *r) { return r ? r->on_closed : nullptr; });
    if (list)
        list->with_mut([&](auto &callbacks) { callbacks.push_back(std::move(callback)); });
}

// --- Queries ---

std::optional<WindowHandle> focused_handle() {
    return group().windows.with([](const std::vector<WindowRecord> &list) -> std::optional<WindowHandle> {
        for (const WindowRecord &r : list)
            if (r.focused && !closing(r))
                return WindowHandle(r.root);
        return std::nullopt;
    });
}

std::optional<RNode> focused_window() {
    if (std::optional<WindowHandle> h = focused_handle())
        return h->root();
    return std::nullopt;
}

std::optional<RNode> focused_root() {
    if (std::optional<RNode> focused = focused_window())
        return focused;
    return with_tree_if_free([](TreeOps &tree) { return tree.root_node(); });
}

// Reading the revision first subscribes the caller even when the result is empty. The focused
// window's scope comes first, then the initial window's, and nothing if neither is registered.
std::optional<Scope> focused_scope() {
    (void)focus_revision().get();
    std::optional<RNode> initial = group().initial_window;
    return group().windows.with([&](const std::vector<WindowRecord> &list) -> std::optional<Scope> {
        for (const WindowRecord &r : list)
            if (r.focused && !closing(r))
                return preferred_scope(r);
        // The fallback does not test closing, so the initial window still supplies a scope while
        // it is on its way out.
        for (const WindowRecord &r : list)
            if (initial && r.root == *initial)
                return preferred_scope(r);
        return std::nullopt;
    });
}

// Gives the scopes to search, nearest first. A focused cover with scope B over an initial window
// with scope A gives B, A; a focused native window gives just its own; with no focus it is the
// initial window's alone, or empty.
std::vector<Scope> focused_scope_chain() {
    (void)focus_revision().get();
    std::optional<RNode> initial = group().initial_window;
    return group().windows.with([&](const std::vector<WindowRecord> &list) {
        std::vector<Scope> chain;
        const WindowRecord *initial_record = nullptr;
        for (const WindowRecord &r : list)
            if (initial && r.root == *initial) {
                initial_record = &r;
                break;
            }
        for (const WindowRecord &r : list) {
            if (!r.focused || closing(r))
                continue;
            chain.push_back(preferred_scope(r));
            // Only covers add a second entry, as they lie over the initial window. The comparison
            // keeps the same scope from appearing twice.
            if (std::holds_alternative<CoverTier>(r.tier) && initial_record &&
                initial_record->scope != chain.front())
                chain.push_back(initial_record->scope);
            return chain;
        }
        if (initial_record)
            chain.push_back(preferred_scope(*initial_record));
        return chain;
    });
}

std::optional<WindowHandle> initial_window() {
    std::optional<RNode> initial = group().initial_window;
    // The stored root can outlive its record, so it counts only while the window is still open.
    if (initial && WindowHandle(*initial).is_open())
        return WindowHandle(*initial);
    return std::nullopt;
}

// Tries the window being built, then the tree's main root, the focused window and the initial one.
// The main root is tried only when nothing is being built: a building root without a record goes
// straight on to the focused window.
std::optional<WindowHandle> current_window() {
    std::optional<RNode> root = building_window();
    if (!root)
        root = with_tree_if_free([](TreeOps &tree) { return tree.root_node(); });
    if (root && WindowHandle(*root).is_open())
        return WindowHandle(*root);
    if (std::optional<WindowHandle> focused = focused_handle())
        return focused;
    return initial_window();
}

namespace {
const WindowRecord *by_key(const std::vector<WindowRecord> &list, std::string_view key) {
    for (const WindowRecord &r : list) {
        if (!r.key || *r.key != key)
            continue;
        // A native window that is closing no longer answers to its key, so a new one with that key
        // can be told apart from it. A cover being dismissed still matches.
        if (auto *n = std::get_if<NativeTier>(&r.tier); n && n->close_requested)
            continue;
        return &r;
    }
    return nullptr;
}
} // namespace

std::optional<WindowHandle> window_by_key(std::string_view key) {
    return group().windows.with([&](const std::vector<WindowRecord> &list) -> std::optional<WindowHandle> {
        if (const WindowRecord *r = by_key(list, key))
            return WindowHandle(r->root);
        return std::nullopt;
    });
}

// A cover has no window root of its own in the tree, so its key resolves to the main root. The
// tier is reduced to a bool in the borrow and the tree is entered afterwards.
std::optional<RNode> window_root_by_key(std::string_view key) {
    std::optional<std::pair<RNode, bool>> found = group().windows.with(
        [&](const std::vector<WindowRecord> &list) -> std::optional<std::pair<RNode, bool>> {
            if (const WindowRecord *r = by_key(list, key))
                return std::pair{r->root, std::holds_alternative<CoverTier>(r->tier)};
            return std::nullopt;
        });
    if (!found)
        return std::nullopt;
    if (found->second)
        return with_tree([](TreeOps &tree) { return tree.root_node(); });
    return found->first;
}

std::optional<std::uint8_t> window_kind_of(RNode root) {
    return find_record(root, [](const WindowRecord *r) { return r ? std::optional(r->kind) : std::nullopt; });
}

// Pending and closing windows count too, until teardown removes their records.
std::size_t primary_window_count() {
    return group().windows.with([](const std::vector<WindowRecord> &list) {
        return std::size_t(
            std::count_if(list.begin(), list.end(), [](const WindowRecord &r) { return !r.auxiliary; }));
    });
}

std::size_t open_window_count() {
    return group().windows.with([](const std::vector<WindowRecord> &list) { return list.size(); });
}

void set_launch_options(const zox_spec::WindowOptions &options) {
    group().launch_options = options;
}
std::optional<zox_spec::WindowOptions> launch_options() {
    return group().launch_options;
}

std::uint64_t preferences_action_id() {
    return group().prefs_action;
}
std::uint64_t about_action_id() {
    return group().about_action;
}
std::uint64_t check_for_updates_action_id() {
    return group().updates_action;
}
std::uint64_t new_window_action_id() {
    return group().new_window_action;
}
// All four ids are replaced together, so a caller changing one has to pass the other three again.
void set_reserved_actions(std::uint64_t prefs, std::uint64_t about, std::uint64_t updates,
                          std::uint64_t new_window) {
    Group &g = group();
    g.prefs_action = prefs;
    g.about_action = about;
    g.updates_action = updates;
    g.new_window_action = new_window;
}

} // namespace zox_core::windows
