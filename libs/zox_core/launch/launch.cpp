/*
 * Carries an application from its launch options to the end of the platform's run loop.
 * launch_with installs the process-wide hooks and then calls platform.run, which hands the content
 * view to on_ready; that builds the tree and queues work for later main-thread turns. Jobs from
 * the reactive layer reach the platform through one atomic pointer, set by use_platform and
 * cleared by forget_platform, and a job posted while it is null is dropped. The backend names sit
 * behind a mutex and keep the values of the first launch.
 */
#include "zox_core/launch/launch.h"

#include "zox_core/ambient/ambient.h"
#include "zox_core/app/app.h"
#include "zox_core/autodrive/autodrive.h"
#include "zox_core/documents/documents.h"
#include "zox_core/events/event_pump.h"
#include "zox_core/frame/frame.h"
#include "zox_core/launch/services.h"
#include "zox_core/lifecycle/lifecycle.h"
#include "zox_core/logging/logging.h"
#include "zox_core/menu/menu.h"
#include "zox_core/motion/reduce_motion.h"
#include "zox_core/nav/nav.h"
#include "zox_core/present/task.h"
#include "zox_core/status/status.h"
#include "zox_core/tree/tree.h"
#include "zox_core/tree/tree_access.h"
#include "zox_core/urls/urls.h"
#include "zox_core/windows/windows.h"

#include "zox_spec/services/environment/environment.h"

#include "zox_reactive/batch.h"
#include "zox_reactive/post/posters.h"
#include "zox_reactive/post/spawner.h"
#include "zox_reactive/scope.h"

#include "zox_process/ffi_guard/contain.h"
#include "zox_process/log/log.h"
#include "zox_process/text/debug_text.h"

#include <atomic>
#include <charconv>
#include <mutex>

namespace zox_core {

using zox_spec::Event;
using zox_spec::Lifecycle;

namespace {

// Counted from the end of on_ready's setup, so the script starts after the first layout has been
// done.
constexpr std::uint32_t kAutodriveDelayMs = 800;

// Both strings are optional so that "no launch yet" can be told from a name; every access holds
// the mutex.
struct Names {
    std::mutex mutex;
    std::optional<std::string> backend;
    std::optional<std::string> key;
};

Names &names() {
    static Names n;
    return n;
}

// The posters are installed once per process; they forward to the platform of the latest launch.
std::atomic<zox_spec::Platform *> &current_platform() {
    static std::atomic<zox_spec::Platform *> platform{nullptr};
    return platform;
}

// Each name is written only while it is unset, so a second launch with another toolkit leaves the
// first answers in place.
void set_names(std::string_view backend, std::string_view key) {
    std::lock_guard lock(names().mutex);
    if (!names().backend)
        names().backend = std::string(backend);
    if (!names().key)
        names().key = std::string(key);
}

std::string trim(std::string_view text) {
    auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

// Accepts a number only if the whole text is consumed: "768" gives 768, while "768px" and an
// out-of-range value give nothing. The leading plus is removed by hand because std::from_chars
// does not take one. The check on the first character keeps out words such as "inf" and "nan",
// which from_chars would otherwise read as numbers.
std::optional<double> parse_decimal(const std::string &text) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    if (digits.empty() || !(std::isdigit(static_cast<unsigned char>(digits.front())) ||
                            digits.front() == '.' || digits.front() == '-'))
        return std::nullopt;
    double value = 0.0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

// The platform is looked up when a job is posted, not when the poster is installed, so jobs follow
// a change of platform. The acquire load pairs with the release store in use_platform. Each job is
// wrapped in run_posted_or_defer, and the wrapper is mutable because the job is moved out when it
// runs.
void install_posters() {
    zox_reactive::install_main_poster([](zox_reactive::MainJob job) {
        if (zox_spec::Platform *platform = current_platform().load(std::memory_order_acquire))
            platform->post([job = std::move(job)]() mutable { run_posted_or_defer(std::move(job)); });
    });
    zox_reactive::install_delayed_poster([](std::uint32_t ms, zox_reactive::MainJob job) {
        if (zox_spec::Platform *platform = current_platform().load(std::memory_order_acquire))
            platform->post_delayed(ms,
                                   [job = std::move(job)]() mutable { run_posted_or_defer(std::move(job)); });
    });
}

void register_exit_hook_once() {
    static std::once_flag once;
    std::call_once(once, [] { lifecycle::deliver_exit_at_process_exit(); });
}

// Runs at the end of each turn. If the tree cannot be entered at that moment, the same pass is
// handed to run_posted_or_defer; the result of that second attempt is not looked at.
void layout_pass() {
    if (!try_with_tree([](TreeOps &tree) { tree.layout_if_needed(); }))
        run_posted_or_defer([] { try_with_tree([](TreeOps &tree) { tree.layout_if_needed(); }); });
}

void handle_app_event(const Event &event) {
    if (const auto *undo = event.get_if<Event::UndoRedo>()) {
        app::dispatch_undo_invoke(undo->redo);
    } else if (const auto *edit = event.get_if<Event::Edit>()) {
        app::dispatch_edit_invoke(edit->op);
    } else if (const auto *resized = event.get_if<Event::WindowResized>()) {
        // The new size is stored and the root fetched in one tree access, which ends before the
        // size class is worked out and published.
        RNode root = with_tree([&](TreeOps &tree) {
            tree.set_window_size(resized->size.width, resized->size.height);
            return tree.root_node();
        });
        zox_spec::SizeClass classes =
            ambient::resized_size_class(root, resized->size.width, resized->size.height);
        ambient::set_size_class(classes.width, classes.height);
    } else if (const auto *route = event.get_if<Event::Route>()) {
        handle_route_request(route->route);
    }
}

void start_routes() {
    // A launch link that matches no route is logged and startup goes on with whatever route is
    // current.
    if (std::optional<std::string> link = nav::launch_deeplink())
        if (!nav::navigate(*link))
            zox_process::log::warn("zox_core", "launch deep link " + zox_process::text::debug_quoted(*link) +
                                                   " did not match a route");
    (void)nav::take_requested_route();
    std::string told = nav::current_route().value_or("");
    with_tree([&](TreeOps &tree) { tree.set_route(told); });
    // Shared so that the value outlives this function and persists between turns; the tree is told
    // only on turns where the route differs from the last one seen.
    auto last = std::make_shared<std::optional<std::string>>(told);
    zox_reactive::on_turn_end([last] {
        std::optional<std::string> now = nav::current_route();
        if (now == *last)
            return;
        *last = now;
        try_with_tree([&](TreeOps &tree) { tree.set_route(now.value_or("")); });
    });
}

// Runs inside platform.run once the first window's content view exists. The order matters: the
// tree must be installed before with_tree can reach it, and the motion setting and size classes
// are published before the root piece is built, so the first build already sees them.
void on_ready(zox_spec::Toolkit &toolkit, zox_spec::NativeView content, double width, double height,
              RootPieceFn &root_piece) {
    toolkit.set_event_sink(
        [](zox_spec::NodeId node, Event event) { enqueue_native_event(node, std::move(event)); });
    auto tree = std::make_unique<Tree>(toolkit, content, width, height);
    // Taken before the tree is moved into install_tree, after which the local pointer is empty.
    RNode root = tree->root_node();
    install_tree(std::move(tree));
    motion::note_reduce_motion(with_tree([](TreeOps &t) { return t.app().reduce_motion(); }));
    ambient::set_size_class(ambient::width_class_of(width), ambient::height_class_of(height));
    lifecycle::warn_unsupported_registrations();
    with_tree([&](TreeOps &t) {
        t.on_event(root, std::make_shared<const std::function<void(const Event &)>>(handle_app_event));
    });

    // The root piece is built in a child of the root scope, and the same scope is given to the
    // windows module along with the first window's root.
    zox_reactive::Scope app_scope =
        zox_reactive::Scope::root().enter([] { return zox_reactive::Scope::child(); });
    windows::adopt_initial_window(root, app_scope);
    AnyPiece piece = root_piece();
    app_scope.enter([&] { std::move(piece).build(BuildCx(root)); });
    // The first layout is done here directly; later ones come from layout_pass, which is
    // registered only afterwards.
    with_tree([](TreeOps &t) {
        t.mark_layout_dirty();
        t.layout_if_needed();
    });
    zox_reactive::on_turn_end(layout_pass);

    menu::install_dock_menu();
    status::boot_sync();
    // Files and the URL from the launch are only recorded here; the drains are passed to on_main
    // and handle what has been requested by the time they run.
    documents::request_open_files(documents::take_launch_files());
    zox_reactive::on_main(documents::drain_open_files);
    if (std::optional<std::string> url = zox_spec::env_text("ZOX_OPEN_URL"))
        urls::request_open_url(*url);
    zox_reactive::on_main(urls::drain);
    nav::install_route_notifier();
    lifecycle::dispatch_lifecycle(Lifecycle::DidLaunch);
    // Passed to on_main after DidLaunch has been dispatched, with the root piece already built, so
    // routes it declares exist when the launch link is tried.
    zox_reactive::on_main(start_routes);
    if (std::optional<std::string> script = zox_spec::env_text("ZOX_AUTODRIVE"))
        zox_reactive::on_main_delayed(kAutodriveDelayMs, [script = *script] { autodrive(script); });
}

} // namespace

// Splits at the first 'x' and trims both halves: "1024 x 768" gives 1024 by 768, while
// "1024x768x2" fails because "768x2" is not a number. The test is written as !(value > 0), so
// zero, negative values and a NaN read from "-nan" are all refused.
std::optional<zox_geometry::Size> parse_window_size(std::string_view text) {
    std::size_t x = text.find('x');
    if (x == std::string_view::npos)
        return std::nullopt;
    std::optional<double> width = parse_decimal(trim(text.substr(0, x)));
    std::optional<double> height = parse_decimal(trim(text.substr(x + 1)));
    if (!width || !height || !(*width > 0) || !(*height > 0))
        return std::nullopt;
    return zox_geometry::Size{*width, *height};
}

void launch_with(zox_spec::Toolkit &toolkit, zox_spec::Platform &platform, zox_spec::WindowOptions options,
                 RootPieceFn root_piece) {
    init_logging();
    set_names(toolkit.backend_name(), toolkit.toolkit_key());
    // The application name falls back to the title as given, so this has to come before the title
    // is decorated.
    if (!options.app_name && !options.title.empty())
        options.app_name = options.title;
    options.title = decorate_window_title(options.title);
    // A value that does not parse leaves the caller's size alone. The override comes before
    // set_launch_options, so the recorded options and those passed to platform.run agree.
    if (std::optional<std::string> size = zox_spec::env_text("ZOX_WINDOW"))
        if (std::optional<zox_geometry::Size> parsed = parse_window_size(*size)) {
            options.width = parsed->width;
            options.height = parsed->height;
        }
    windows::set_launch_options(options);

    zox_process::ffi_guard::set_recovery(&zox_reactive::recover_from_panic);
    use_platform(platform);
    // A flush never runs inside a tree access: the posted job goes through run_posted_or_defer.
    zox_reactive::install_scheduler([] { zox_reactive::on_main([] { zox_reactive::flush_sync(); }); });
    // The returned cancel function keeps a copy of the task's handle, through which it aborts the
    // task later.
    zox_reactive::install_spawner([](zox_async::LocalFuture future) -> zox_reactive::CancelFn {
        present::TaskHandle handle = present::task(std::move(future));
        return [handle] { handle.abort(); };
    });
    frame::install_frame_requester(frame::tree_frame_requester());
    // A toolkit whose key is "mock" gets no process-exit hook.
    if (toolkit.toolkit_key() != "mock")
        register_exit_hook_once();
    lifecycle::note_launch(options.app_name, options.version_text);
    lifecycle::dispatch_lifecycle(Lifecycle::WillLaunch);

    // root_piece is captured by reference, which relies on the platform calling back before run
    // returns, while this frame is still alive.
    platform.run(toolkit, options,
                 [&root_piece](zox_spec::Toolkit &tk, zox_spec::NativeView content, double width,
                               double height) { on_ready(tk, content, width, height, root_piece); });
    lifecycle::dispatch_lifecycle(Lifecycle::DidExit);
}

std::optional<std::string> backend_name() {
    std::lock_guard lock(names().mutex);
    return names().backend;
}

std::optional<std::string> toolkit_key() {
    std::lock_guard lock(names().mutex);
    return names().key;
}

void use_platform(zox_spec::Platform &platform) {
    current_platform().store(&platform, std::memory_order_release);
    install_posters();
}

// Clears the pointer only if it still names this platform. When a later launch has already put its
// own platform there, the exchange fails and that one stays current.
void forget_platform(const zox_spec::Platform &platform) {
    zox_spec::Platform *expected = const_cast<zox_spec::Platform *>(&platform);
    current_platform().compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

} // namespace zox_core
