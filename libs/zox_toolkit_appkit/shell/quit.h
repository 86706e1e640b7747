#pragma once
// Quitting asks every window's close request first: the program ends only
// when every window has closed, and a window that stays open (its handler
// says no, now or later) cancels the pending quit.
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

namespace zox_toolkit_appkit::shell {

class QuitHandshake {
public:
    using WindowKey = std::uintptr_t;
    struct Hooks {
        // Asks one window's close request: true when it may close at once.
        std::function<bool(WindowKey)> ask;
        std::function<void(WindowKey)> close;
        std::function<void()> quit;
    };
    explicit QuitHandshake(Hooks hooks) : hooks_(std::move(hooks)) {}

    // A quit while one is pending only asks the windows not asked yet.
    void request(const std::vector<WindowKey> &open);
    void closed(WindowKey window);
    // The loop has run dry with no dialog open: the handlers have had their
    // say, and a window still open has said no.
    void settled();
    bool pending() const { return pending_; }

private:
    void finish_if_done();

    Hooks hooks_;
    bool pending_ = false;
    std::set<WindowKey> waiting_;
};

} // namespace zox_toolkit_appkit::shell
