/*
 * Collects per-thread requests to block dismissal, defer system gestures at screen edges and hide
 * the status bar. A push returns a token, and the request holds until it is popped with that
 * token, so owners can leave in any order. After each change the edge and status bar requests are
 * combined into one value and sent to the toolkit by a deferred job. Dismissal is not sent
 * anywhere from here: callers ask for it, and a signal tells them when to ask again.
 */
#include "zox_core/shield/shield_group.h"

#include "zox_core/state/tls_root.h"
#include "zox_core/tree/tree_access.h"

#include <algorithm>

namespace zox_core::shield {

using zox_spec::Edges;

Group &group() {
    auto &g = tls().shield;
    if (!g)
        g = std::make_unique<Group>();
    return *g;
}

namespace {

void notify_changed() {
    changed_signal().update([](std::uint64_t &v) { ++v; });
}

SystemEdges system_edges(Edges e) {
    return SystemEdges{e.contains(Edges::top()), e.contains(Edges::bottom()), e.contains(Edges::leading()),
                       e.contains(Edges::trailing())};
}

// A push or pop may come from a clean-up inside a tree access: the value then
// waits for the access to end, and the job sends whatever is newest by then.
void apply_deferral(Edges edges) {
    // With no tree there is no toolkit to tell; the request still stays in its list.
    if (!has_tree())
        return;
    // A waiting value means a job is already queued, so only the value is replaced. Pushing top
    // and then bottom before the job runs sends both edges in one call.
    bool queued = group().waiting_edges.has_value();
    group().waiting_edges = edges;
    if (queued)
        return;
    run_posted_or_defer([] {
        // Emptied before the toolkit call, so a change made during that call queues a new job. The
        // tree is checked again because it may have gone since queuing.
        std::optional<Edges> e = std::exchange(group().waiting_edges, std::nullopt);
        if (e && has_tree())
            with_tree([&](TreeOps &tree) { tree.defer_system_gestures(system_edges(*e)); });
    });
}

// Merges changes as the edges do: a hide and a show before the job runs send only the show.
void apply_status_bar(bool hidden) {
    if (!has_tree())
        return;
    bool queued = group().waiting_hidden.has_value();
    group().waiting_hidden = hidden;
    if (queued)
        return;
    run_posted_or_defer([] {
        std::optional<bool> h = std::exchange(group().waiting_hidden, std::nullopt);
        if (h && has_tree())
            with_tree([&](TreeOps &tree) { tree.app().set_status_bar_hidden(*h); });
    });
}

// One hiding request is enough; a request for false never overrides another's true.
bool any_hidden() {
    return group().status_bar.with([](const auto &list) {
        return std::any_of(list.begin(), list.end(), [](const auto &e) { return e.second; });
    });
}

} // namespace

// The value is a counter raised by one per notification, so each change stores a number different
// from the last.
zox_reactive::Signal<std::uint64_t> changed_signal() {
    Group &g = group();
    if (!g.changed)
        g.changed = zox_reactive::Signal<std::uint64_t>::global(0);
    return *g.changed;
}

// One counter serves all three lists, so a token from one never matches an entry in another.
std::uint64_t next_token() {
    return group().next++;
}

std::uint64_t push_dismiss_disabled() {
    std::uint64_t token = next_token();
    group().dismiss_disabled.with_mut([&](auto &list) { list.push_back(token); });
    notify_changed();
    return token;
}

void pop_dismiss_disabled(std::uint64_t token) {
    group().dismiss_disabled.with_mut([&](auto &list) { std::erase(list, token); });
    notify_changed();
}

// The signal is read even when the list is empty, so a tracking caller also learns of the first
// push.
bool dismiss_disabled() {
    (void)changed_signal().get();
    return group().dismiss_disabled.with([](const auto &list) { return !list.empty(); });
}

// Joins all requested edges, starting from none. With top and top plus bottom listed, popping the
// second leaves top, because the union is rebuilt from what remains.
Edges deferred_edges() {
    return group().deferrals.with([](const auto &list) {
        Edges all;
        for (const auto &[token, e] : list)
            all = all | e;
        return all;
    });
}

std::uint64_t push_gesture_deferral(Edges edges) {
    std::uint64_t token = next_token();
    group().deferrals.with_mut([&](auto &list) { list.emplace_back(token, edges); });
    apply_deferral(deferred_edges());
    notify_changed();
    return token;
}

// An unknown token removes nothing, but the edges are still sent again and the signal still fires.
void pop_gesture_deferral(std::uint64_t token) {
    group().deferrals.with_mut(
        [&](auto &list) { std::erase_if(list, [&](const auto &e) { return e.first == token; }); });
    apply_deferral(deferred_edges());
    notify_changed();
}

std::uint64_t push_status_bar_request(bool hidden) {
    std::uint64_t token = next_token();
    group().status_bar.with_mut([&](auto &list) { list.emplace_back(token, hidden); });
    apply_status_bar(any_hidden());
    return token;
}

// Changes a request in place, keeping its token. An unknown token or an unchanged value returns
// false from the search, and the toolkit is not contacted.
void set_status_bar_request(std::uint64_t token, bool hidden) {
    bool changed = group().status_bar.with_mut([&](auto &list) {
        for (auto &e : list)
            if (e.first == token) {
                if (e.second == hidden)
                    return false;
                e.second = hidden;
                return true;
            }
        return false;
    });
    if (changed)
        apply_status_bar(any_hidden());
}

void pop_status_bar_request(std::uint64_t token) {
    group().status_bar.with_mut(
        [&](auto &list) { std::erase_if(list, [&](const auto &e) { return e.first == token; }); });
    apply_status_bar(any_hidden());
}

// Answers from the list, so it can be ahead of the toolkit while a job is waiting.
bool status_bar_hidden() {
    return any_hidden();
}

} // namespace zox_core::shield
