/*
 * Runs the application from creation to shutdown and carries work onto the main thread. A run
 * first settles whether this process is the running instance; a second launch hands over its files
 * and returns before any hook or observer is set. Otherwise the queued jobs run, the settings and
 * window observers are connected, and the loop starts, where the activate, open and command-line
 * hooks bring in windows and documents. What follows the loop is teardown, and its order matters.
 */
#include "zox_toolkit_appkit/shell/platform.h"

#include "zox_spec/toolkit/toolkit.h"

#include "zox_toolkit_appkit/a11y/a11y.h"
#include "zox_toolkit_appkit/app_menus/app_menus.h"
#include "zox_toolkit_appkit/color/appearance.h"
#include "zox_toolkit_appkit/shell/launch_rules.h"
#include "zox_toolkit_appkit/views/emit.h"
#include "zox_toolkit_appkit/windows/windows.h"

#include "platform/appkit/app_window.h"
#include "platform/appkit/application.h"
#include "platform/appkit/main_queue.h"

#include "zox_core/appearance/appearance.h"
#include "zox_core/documents/documents.h"
#include "zox_core/motion/reduce_motion.h"
#include "zox_core/text/text_measure.h"
#include "zox_core/urls/urls.h"
#include "zox_core/windows/windows.h"

#include "zox_process/ffi_guard/contain.h"
#include "zox_process/log/log.h"

#include "zox_fonts/discovery/font_files.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

namespace zox_toolkit_appkit::shell {
namespace {

namespace pa = platform::appkit;

// GLib queues copyable callables; the job is moved into a shared cell once.
std::function<void()> copyable(zox_spec::MainJob job) {
    // Copies of the returned lambda share this one cell, so the job itself need not be copyable.
    auto cell = std::make_shared<zox_spec::MainJob>(std::move(job));
    return [cell] {
        // The cell is emptied before the job is called, so a second call, through this copy or
        // another, does nothing.
        if (*cell)
            std::exchange(*cell, nullptr)();
    };
}

// The application's packaged fonts, before anything measures text with them.
void register_bundled_fonts() {
    for (const std::filesystem::path &path : zox_fonts::bundled_fonts())
        if (!pa::register_font_file(path.string()))
            ZOX_LOG_AT(zox_process::log::Level::Warn, "zox_toolkit_appkit",
                       "could not register bundled font " + path.string());
}

void lifecycle(zox_spec::Lifecycle phase) {
    emit(zox_spec::NodeId::application(), zox_spec::Event::Lifecycle{phase});
}

// ZOX_DUMP: two seconds in, the main window's widget tree goes to the log.
std::vector<std::function<void()>> &primary_jobs() {
    // Built on first use, so when_primary also works from the static initialisers of other source
    // files.
    static std::vector<std::function<void()>> jobs;
    return jobs;
}

void schedule_dump() {
    // Presence alone counts: ZOX_DUMP set to an empty value turns the dump on too.
    if (!std::getenv("ZOX_DUMP"))
        return;
    // The wait has a thread of its own so that the loop keeps turning. Widgets are looked up only
    // inside the posted job, back on the main thread, and a main window that is missing by then
    // logs nothing.
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        pa::post_main([] {
            pa::Widget *main = windows::main_window();
            if (pa::Widget *content = main ? pa::app_window_content(main) : nullptr)
                ZOX_LOG_AT(zox_process::log::Level::Warn, "zox_toolkit_appkit", a11y::describe_tree(content));
        });
    }).detach();
}

} // namespace

void deliver_open_uris(const std::vector<std::string> &uris) {
    OpenedUris split = split_open_uris(uris);
    for (const std::string &url : split.urls)
        zox_core::urls::request_open_url(url);
    // The form the command line and the open panel give, so one file is one document.
    for (std::string &file : split.files)
        file = zox_core::documents::normal_location(file, {});
    // Without this check a launch with web addresses alone would send the core an empty file
    // request.
    if (!split.files.empty())
        zox_core::documents::request_open_files(std::move(split.files));
}

void when_primary(std::function<void()> job) {
    // run empties this list once, before the first window. A job added after that stays queued and
    // does not run in that run.
    primary_jobs().push_back(std::move(job));
}

void AppKitPlatform::post(zox_spec::MainJob job) {
    pa::post_main(copyable(std::move(job)));
}

void AppKitPlatform::post_delayed(std::uint64_t delay_ms, zox_spec::MainJob job) {
    pa::post_main_after(delay_ms, copyable(std::move(job)));
}

void AppKitPlatform::run(zox_spec::Toolkit &toolkit, const zox_spec::WindowOptions &options,
                         zox_spec::ReadyCallback ready) {
    // The title stands in only when app_name is absent; an app_name that is set but empty is used
    // as it is.
    std::string name = options.app_name.value_or(options.title);
    app_menus::set_app_name(name);
    pa::app_create(name, unique_);
    register_bundled_fonts();
    if (unique_ && pa::app_is_remote()) {
        // Resolved here, in this launch's working folder; the running instance
        // answers once it has queued them.
        namespace documents = zox_core::documents;
        // The answer is kept for exit_status(), which stays 0 on every other path through run.
        exit_status_ = pa::app_hand_off(documents::hand_off_args(documents::take_launch_files()));
        if (exit_status_ != 0)
            ZOX_LOG_AT(zox_process::log::Level::Error, "zox_toolkit_appkit",
                       "the running instance did not take this launch's files");
        pa::app_forget();
        return;
    }
    // The list is swapped out before the first job runs, so a job that calls when_primary appends
    // to the new, empty list and cannot upset this iteration.
    for (auto &job : std::exchange(primary_jobs(), {}))
        zox_process::ffi_guard::contain(job);
    windows::set_close_asker(
        [](zox_spec::NodeId node) { return zox_core::windows::native_close_requested(node); });
    // Looked up at each call and not stored, because the initial window may not exist yet; until
    // it does, the application node stands in.
    windows::set_main_node([] {
        std::optional<zox_core::windows::WindowHandle> main = zox_core::windows::initial_window();
        return main ? main->root().node_id() : zox_spec::NodeId::application();
    });
    // The desktop's appearance and motion settings reach the core on a later turn.
    color::observe(
        [] { zox_process::ffi_guard::contain([] { zox_core::appearance::note_appearance_changed(); }); },
        [] { zox_process::ffi_guard::contain([] { zox_core::motion::note_motion_changed(); }); });
    // A new text size has every text measured again.
    color::observe_text_size(
        [] { zox_process::ffi_guard::contain([] { zox_core::text::note_text_size_changed(); }); });
    // The activate hook is copied into the command-line hook below. Both copies share this cell,
    // so ready runs at most once.
    auto once = std::make_shared<zox_spec::ReadyCallback>(std::move(ready));
    pa::AppHooks hooks;
    // toolkit is captured by reference and must outlive the loop, while options is copied.
    hooks.activate = [&toolkit, options, once](bool first) {
        if (first) {
            pa::Widget *window = windows::make_main(options);
            if (*once)
                std::exchange(*once, nullptr)(toolkit, view_of(pa::app_window_content(window)), options.width,
                                              options.height);
            // Presented after ready has run, so what ready puts into the content is there when the
            // window first appears. A hidden window is built and handed to ready all the same.
            if (!options.hidden)
                pa::app_window_present(window);
            return;
        }
        // A reopen with no window shown opens one.
        bool visible = false;
        for (pa::Widget *w : windows::all())
            visible = visible || pa::is_visible(w);
        // Posted, so the new window is opened on a later turn and not inside the activation
        // itself.
        if (!visible)
            pa::post_main([] { zox_core::windows::open_new_window(); });
    };
    hooks.open = [](std::vector<std::string> uris) { deliver_open_uris(uris); };
    hooks.command_line = [reopen = hooks.activate](std::vector<std::string> args, std::string cwd) {
        // Passing false keeps this off the first-window path: at most a new window is queued. The
        // arguments are forwarded in this same turn, ahead of that posted job.
        reopen(false);
        zox_core::documents::forward_launch_args(std::move(args), cwd);
        return 0;
    };
    // The application is active while one of its windows is.
    windows::set_active_observer([](bool active) {
        lifecycle(active ? zox_spec::Lifecycle::DidBecomeActive : zox_spec::Lifecycle::WillResignActive);
    });
    schedule_dump();
    // Blocks until the loop ends; the lines below are the teardown.
    pa::app_run(std::move(hooks));
    // The core hears of the end before run returns.
    lifecycle(zox_spec::Lifecycle::WillTerminate);
    lifecycle(zox_spec::Lifecycle::DidExit);
    // Taken away before the windows are reset, so a window losing activity during teardown cannot
    // report WillResignActive after DidExit.
    windows::set_active_observer(nullptr);
    windows::remember_main();
    windows::reset();
    pa::app_forget();
}

} // namespace zox_toolkit_appkit::shell
