#include "zoxapp/root/editor.h"

#include "zoxapp/files/open.h"
#include "zoxapp/files/save_records.h"
#include "zoxapp/res/str.h"
#include "zoxapp/root/deliver.h"
#include "zoxapp/root/start_log.h"
#include "zoxapp/spelling/spelling.h"

#include "zox_core/present/task.h"
#include "zox_part_preferences/native/preferences.h"
#include "zox_pieces/dialogs/message_dialogs.h"
#include "zox_process/core/panic.h"

#include <cstdio>
#include <cstdlib>

namespace zoxapp {

void stop_program(const std::string &message) {
    std::fprintf(stderr, "zox-editor: %s\n", message.c_str());
    std::fflush(stderr);
    std::_Exit(101);
}

Editor::Editor(SharedPage page, std::shared_ptr<Host> host,
               std::optional<zox_core::windows::WindowHandle> window, EditorHooks hooks)
    : page_(std::move(page)), host_(std::move(host)), window_(window), hooks_(std::move(hooks)),
      recovery_(files::make_recovery_instance()), files_(fresh_files()) {}

files::SharedFiles Editor::fresh_files() const {
    auto files = std::make_shared<files::Files>();
    files->instance = recovery_;
    return files;
}

void Editor::open_files(const std::vector<std::string> &paths) {
    if (ready_) {
        deliver(files_, page_, paths);
        return;
    }
    pending_.insert(pending_.end(), paths.begin(), paths.end());
    // The page takes a while to load: its files are read meanwhile.
    for (const auto &path : paths)
        files::read_ahead(files_, path);
}

void Editor::page_ready() {
    note_start_stage("page_ready");
    (void)zox_core::present::task(start_up());
}

zox_async::Async<void> Editor::unavailable() {
    (void)co_await *zox_pieces::dialogs::alert(res::str::unavailable()).into_future();
}

zox_async::Async<void> Editor::start_up() {
    auto self = shared_from_this();
    const auto generation = host_->generation();
    nlohmann::json settings = nullptr;
    if (auto stored = zox_part_preferences::get(files::kSettingsKey)) {
        auto parsed = nlohmann::json::parse(*stored, nullptr, false);
        if (!parsed.is_discarded())
            settings = std::move(parsed);
    }
    spelling::settings_changed(settings);
    std::string script;
    try {
        script = hooks_.script(StartFacts{settings, pending_.size()});
    } catch (const zox_process::Panic &stop) {
        // Contained here, the stop would leave a blank window that looks alive.
        hooks_.stop(stop.what());
        co_return;
    }
    auto evaluated = co_await host_->eval(std::move(script));
    if (!evaluated || *evaluated != "true" || host_->generation() != generation) {
        co_await unavailable();
        co_return;
    }
    note_start_stage("script_evaluated");
    auto started = co_await page_->call("start", std::move(settings), kCallLimitMs);
    if (!started) {
        co_await unavailable();
        co_return;
    }
    note_start_stage("started");
    // This instance's own unsaved work (the page may have been reloaded) and
    // that of every editor instance that is gone, each text as it was sent.
    for (auto &recovery : recovery_->take_over())
        (void)co_await page_->send_bytes("recovery", std::move(recovery));
    // A save killed while it wrote a file in place left its whole new text in
    // a copy beside it: opened as any file handed over is.
    for (const auto &copy : files::app_save_records().recover())
        pending_.push_back(copy.string());
    ready_ = true;
    deliver(files_, page_, std::exchange(pending_, {}));
}

void Editor::disconnected() {
    ready_ = false;
    files_ = fresh_files();
}

namespace {
zox_async::Async<void> send_theme(SharedPage page, bool dark) {
    (void)co_await page->call("theme", dark, kCallLimitMs);
}
} // namespace

void Editor::theme_changed(bool dark) {
    (void)zox_core::present::task(send_theme(page_, dark));
}

void Editor::close_requested() {
    (void)zox_core::present::task(ask_to_close());
}

zox_async::Async<void> Editor::ask_to_close() {
    auto self = shared_from_this();
    if (!ready_) {
        if (window_)
            window_->close();
        co_return;
    }
    auto answer = co_await page_->call("quit", nullptr, kLongLimitMs);
    if (answer && answer->is_boolean() && answer->get<bool>()) {
        if (window_)
            window_->close();
        co_return;
    }
    // Staying open must also end a Quit that waits on this window, or the
    // next plain close of it would quit the application.
    if (hooks_.stays_open)
        hooks_.stays_open();
}

zox_async::Async<protocol::Answer> Editor::request(std::string method, nlohmann::json value) {
    co_return co_await protocol::handle(page_, files_, window_, std::move(method), std::move(value));
}

} // namespace zoxapp
