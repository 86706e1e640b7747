/*
 * Holds the running case and its captures in one lazily made Group inside the thread's record,
 * which the functions here read or replace. Changing the active case updates the slots first and
 * calls the host hook last, so the hook sees the new state. The URL and announcement lists exist
 * only while interception is on, which tells "off" from "nothing recorded yet".
 */
#include "zox_core/conformance/conformance.h"

#include "zox_core/conformance/conformance_group.h"
#include "zox_core/state/tls_root.h"

#include "zox_process/core/panic.h"

#include <utility>

namespace zox_core::conformance {

Group &group() {
    auto &g = tls().conformance;
    if (!g)
        g = std::make_unique<Group>();
    return *g;
}

namespace {

// The hook runs with no slot in use, so it may read the active case.
void notify_host() {
    // The copied pointer keeps the function alive even if the hook replaces itself through
    // set_host while running.
    HostHook hook = group().host;
    if (hook && *hook)
        (*hook)();
}

} // namespace

bool set_active(Case c) {
    Group &g = group();
    g.active = std::move(c);
    g.page_panic.reset();
    if (!g.host)
        return false;
    notify_host();
    return true;
}

void clear_active() {
    // The slot is emptied before the old case is destroyed, so destructors of its page or body
    // captures already find no active case.
    std::optional<Case> old = std::exchange(group().active, std::nullopt);
    old.reset();
    notify_host();
}

std::optional<Case> active() {
    return group().active;
}

void set_host(HostHook hook) {
    // The old hook dies at the end of the scope, after the new one is in place.
    HostHook old = std::exchange(group().host, std::move(hook));
}

void set_intercepting_urls(bool on) {
    Group &g = group();
    if (on) {
        g.opened.emplace();
        g.announced.emplace();
    } else {
        g.opened.reset();
        g.announced.reset();
    }
}

bool intercept_open_url(std::string_view url) {
    auto &opened = group().opened;
    if (!opened)
        return false;
    opened->emplace_back(url);
    return true;
}

std::vector<std::string> opened_urls() {
    return group().opened.value_or(std::vector<std::string>{});
}

void note_announcement(std::string_view text) {
    if (auto &announced = group().announced)
        announced->emplace_back(text);
}

std::vector<std::string> announcements() {
    return group().announced.value_or(std::vector<std::string>{});
}

void note_page_panic(std::string message) {
    group().page_panic = std::move(message);
}

std::optional<std::string> take_page_panic() {
    return std::exchange(group().page_panic, std::nullopt);
}

std::string panic_message(std::exception_ptr payload) {
    try {
        // Rethrowing a null exception_ptr is undefined, so null falls through to the default text.
        if (payload)
            std::rethrow_exception(payload);
    } catch (const std::exception &e) {
        return e.what();
    } catch (const char *text) {
        return text ? std::string(text) : "a panic with no message";
    } catch (const std::string &text) {
        return text;
    } catch (...) {
    }
    return "a panic with no message";
}

} // namespace zox_core::conformance
