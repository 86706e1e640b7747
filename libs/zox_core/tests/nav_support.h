#pragma once
// Fake navigation containers for the navigation tests: each shows a stack of
// segments, accepts the segments it is given, and writes every call it gets
// into one shared log ("name.open(x)", "name.push(x)", "name.back").
#include "zox_core/nav/nav.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zox_core::test {

using CallLog = std::vector<std::string>;

struct FakeNav {
    std::string name;
    std::shared_ptr<CallLog> log;
    std::vector<std::string> accepts; // what open and open_pending take besides ""
    std::vector<std::string> stack;   // the path shown, outermost first
    std::uint64_t layer = 0;
    bool active = true;
    std::size_t depth = 0;
    bool gone = false; // set by the test once unregistered: any later call is a fault
    // Runs inside open, after the log entry: a container that mounts or
    // unmounts the containers of its page.
    std::function<void(const std::string &)> on_open;

    bool takes(const std::string &s) const {
        return std::find(accepts.begin(), accepts.end(), s) != accepts.end();
    }
    void note(std::string call) { log->push_back(name + "." + (gone ? "AFTER-UNREGISTER." : "") + call); }
};

inline nav::NavController controller_of(const std::shared_ptr<FakeNav> &f) {
    nav::NavController c;
    c.open = [f](const std::string &s) {
        f->note("open(" + s + ")");
        if (f->on_open)
            f->on_open(s);
        if (s.empty()) {
            f->stack.clear();
            return true;
        }
        if (!f->takes(s))
            return false;
        f->stack = {s};
        return true;
    };
    c.open_pending = [f](const std::string &s) {
        f->note("push(" + s + ")");
        if (!f->takes(s))
            return false;
        f->stack.push_back(s);
        return true;
    };
    c.back = [f](bool) {
        f->note("back");
        if (f->stack.size() < 2)
            return false;
        f->stack.pop_back();
        return true;
    };
    c.segment = [f] { return f->stack.empty() ? std::string() : f->stack.front(); };
    c.path = [f] { return f->stack; };
    c.layer = [f] { return f->layer; };
    c.active = [f] { return f->active; };
    c.depth = f->depth;
    return c;
}

class FakeNavs {
public:
    std::shared_ptr<FakeNav> make(std::string name, std::vector<std::string> accepts, std::size_t depth = 0,
                                  std::uint64_t layer = 0) {
        auto f = std::make_shared<FakeNav>();
        f->name = std::move(name);
        f->log = log_;
        f->accepts = std::move(accepts);
        f->depth = depth;
        f->layer = layer;
        return f;
    }
    nav::NavToken mount(const std::shared_ptr<FakeNav> &f) { return nav::register_nav(controller_of(f)); }
    nav::NavToken mount_fallback(const std::shared_ptr<FakeNav> &f) {
        return nav::register_nav_fallback(controller_of(f));
    }
    void unmount(nav::NavToken token, const std::shared_ptr<FakeNav> &f) {
        nav::unregister_nav(token);
        f->gone = true;
    }
    CallLog &log() { return *log_; }
    CallLog take_log() { return std::exchange(*log_, {}); }

private:
    std::shared_ptr<CallLog> log_ = std::make_shared<CallLog>();
};

} // namespace zox_core::test
