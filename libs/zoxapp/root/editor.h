#pragma once
// The editor's shared state and its handshakes with the page: start-up
// (start script, "start", "recovery"), files handed over before and after,
// the reset when the page goes, theme changes and the close handshake.
#include "zoxapp/bootstrap/bootstrap.h"
#include "zoxapp/files/files.h"
#include "zoxapp/protocol/page.h"
#include "zoxapp/protocol/protocol.h"

#include "zox_async/coro/async.h"
#include "zox_core/windows/windows.h"

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zoxapp {

// What the start-up needs of the view beyond the page's calls.
class Host {
public:
    virtual ~Host() = default;
    // The connection number, or none while disconnected.
    virtual std::optional<std::uint64_t> generation() const = 0;
    // The evaluation's text, or nothing when it failed.
    virtual zox_async::Async<std::optional<std::string>> eval(std::string script) = 0;
};

struct EditorHooks {
    // The start script told of this start; may stop the program (a broken packaged resource).
    std::function<std::string(const StartFacts &)> script;
    // A stop met inside a task, where it would be contained: it must end the program.
    std::function<void(const std::string &message)> stop;
    // The window said no to closing: a Quit waiting on it is over.
    std::function<void()> stays_open;
};

class Editor : public std::enable_shared_from_this<Editor> {
public:
    Editor(SharedPage page, std::shared_ptr<Host> host, std::optional<zox_core::windows::WindowHandle> window,
           EditorHooks hooks);

    files::SharedFiles files() const { return files_; }
    bool ready() const { return ready_; }
    const std::vector<std::string> &pending() const { return pending_; }

    void open_files(const std::vector<std::string> &paths);
    // Runs the start-up as a main-thread task.
    void page_ready();
    void disconnected();
    void theme_changed(bool dark);
    void close_requested();

    zox_async::Async<protocol::Answer> request(std::string method, nlohmann::json value);

    // The start-up itself, for the task and for tests.
    zox_async::Async<void> start_up();

private:
    zox_async::Async<void> unavailable();
    zox_async::Async<void> ask_to_close();
    files::SharedFiles fresh_files() const;

    SharedPage page_;
    std::shared_ptr<Host> host_;
    std::optional<zox_core::windows::WindowHandle> window_;
    EditorHooks hooks_;
    std::shared_ptr<files::RecoveryInstance> recovery_;
    files::SharedFiles files_;
    bool ready_ = false;
    std::vector<std::string> pending_;
};

// Ends the process with the message on standard error, as an uncontained stop does.
[[noreturn]] void stop_program(const std::string &message);

} // namespace zoxapp
