/*
 * Turns route strings into calls on registered navigation controllers and answers back presses. A
 * route of one segment is offered to the active controllers in dispatch order; a longer one opens
 * from its first segment and leaves the rest in a pending list, which nested controllers drain,
 * even those that register later. Registrations and pending segments sit in a per-thread Group,
 * and lists are copied out of their cells before controllers are called, because a call may
 * register, unregister or navigate. Back tries controllers, then fallbacks, then the best-ranked
 * back handler. The observer hears of a route only when it differs from the last one noted.
 */
#include "zox_core/nav/nav.h"

#include "zox_core/tree/tree_access.h"

#include "zox_reactive/post/posters.h"
#include "zox_reactive/untrack.h"

#include "zox_process/log/log.h"
#include "zox_process/routes/routes.h"
#include "zox_process/text/debug_text.h"
#include "zox_process/text/hex.h"
#include "zox_process/text/utf8.h"

#include <algorithm>
#include <cstdlib>

namespace zox_core::nav {

// Created on first use, one per thread.
Group &group() {
    auto &g = tls().nav;
    if (!g)
        g = std::make_unique<Group>();
    return *g;
}

namespace {

using Controllers = std::vector<std::shared_ptr<NavController>>;

// One counter serves controllers, fallbacks and back handlers, so unregister_nav can search all
// three lists with the token alone.
NavToken issue_token() {
    return group().next_token++;
}

Controllers registration_order() {
    return group().nav_stack.with([](const auto &list) {
        Controllers out;
        for (const auto &[token, c] : list)
            out.push_back(c);
        return out;
    });
}

// Returns a copy, so the borrow of the list is over before a controller sees the segment.
std::optional<std::string> front_pending() {
    return group().pending.with([](const auto &list) {
        return list.empty() ? std::nullopt : std::optional<std::string>(list.front());
    });
}

void pop_pending() {
    group().pending.with_mut([](auto &list) {
        if (!list.empty())
            list.erase(list.begin());
    });
}

// Offers the front segment while the controller accepts it.
void feed_pending(NavController &c) {
    // Stops at the first refusal and leaves that segment in front for the next controller. With b
    // and c pending, a controller that accepts only b leaves c.
    while (auto front = front_pending()) {
        if (!c.open_pending(*front))
            return;
        pop_pending();
    }
}

// By nesting: depth ascending, ties in registration order.
Controllers by_depth(Controllers list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const auto &a, const auto &b) { return a->depth < b->depth; });
    return list;
}

// The controllers that follow `c` when the list is ordered by nesting: same
// depth registered later, then every deeper one.
Controllers nested_after(const Controllers &list, const std::shared_ptr<NavController> &c) {
    // For controllers registered as A, B, C, D with depths 0, 1, 1, 2, the ones after B are C and
    // D. An unregistered controller has none.
    Controllers nested = by_depth(list);
    auto at = std::find(nested.begin(), nested.end(), c);
    if (at == nested.end())
        return {};
    nested.erase(nested.begin(), at + 1);
    return nested;
}

void reset_to_roots(const Controllers &nested) {
    // Deepest first: resetting an outer container may unmount the inner ones, so those get their
    // call before that.
    for (auto it = nested.rbegin(); it != nested.rend(); ++it)
        (*it)->open("");
}

void feed_in_order(const Controllers &nested) {
    for (const auto &c : nested)
        feed_pending(*c);
}

std::shared_ptr<NavController> first_showing(const Controllers &list, const std::string &segment) {
    for (const auto &c : list)
        if (c->segment() == segment)
            return c;
    return nullptr;
}

// Opening or resetting a container may mount and unmount the containers below
// it, so the nested ones are looked up afresh after each round of calls: a
// controller that went away is never called again.
bool navigate_absolute(const std::vector<std::string> &segments) {
    const std::string &first = segments[0];
    // For a/b/c the pending list becomes b, c before anything is opened, so that a container
    // mounted by opening a already finds its segments in register_nav.
    group().pending.with_mut([&](auto &list) { list.assign(segments.begin() + 1, segments.end()); });
    Controllers order = registration_order();
    // The first segment is already on screen, so its controller is not opened again; only what
    // lies below it goes back to the root and is fed anew.
    if (auto shown = first_showing(order, first)) {
        reset_to_roots(nested_after(order, shown));
        Controllers fresh = registration_order();
        // The lookup is repeated because the resets may have changed both the registrations and
        // what is shown. Segments nobody takes stay pending for controllers that register later.
        if (auto again = first_showing(fresh, first))
            feed_in_order(nested_after(fresh, again));
        return true;
    }
    for (const auto &c : order) {
        if (!c->open(first))
            continue;
        Controllers nested = nested_after(registration_order(), c);
        // Opening the first segment may have left containers of other pages registered but
        // inactive; these must not swallow segments.
        std::erase_if(nested, [](const auto &n) { return !n->active(); });
        // Containers mounted by open(first) may have drained the list on registering. Resetting
        // them when nothing is left would throw away the place they just reached.
        if (front_pending() && !nested.empty()) {
            reset_to_roots(nested);
            Controllers fresh = registration_order();
            // Only survivors of the reset are fed here. A container mounted by the reset has
            // already been offered the segments when it registered.
            std::erase_if(nested, [&](const auto &n) {
                return std::find(fresh.begin(), fresh.end(), n) == fresh.end();
            });
        }
        feed_in_order(nested);
        return true;
    }
    for (const auto &f : active_fallbacks())
        if (f->open(first)) {
            feed_pending(*f);
            return true;
        }
    // Nobody took the first segment, so the rest must not wait for an unrelated controller that
    // registers later.
    group().pending.with_mut([](auto &list) { list.clear(); });
    return false;
}

// Offers the segment to the active controllers, then to the active fallbacks.
bool offer(const std::string &segment) {
    for (const auto &c : dispatch())
        if (c->active() && c->open(segment))
            return true;
    for (const auto &c : active_fallbacks())
        if (c->open(segment))
            return true;
    return false;
}

// Any thread. Before the backend starts there is nowhere to post: the route
// stays pending for the launch sequence.
void route_requested() {
    if (!zox_reactive::has_main_poster())
        return;
    zox_reactive::on_main([] {
        // The route may be gone by the time this runs, for example when an earlier posted call
        // took it.
        if (auto route = zox_process::routes::take())
            apply_route_request(*route);
    });
}

} // namespace

NavToken register_nav(NavController controller) {
    auto shared = std::make_shared<NavController>(std::move(controller));
    NavToken token = issue_token();
    group().nav_stack.with_mut([&](auto &list) { list.emplace_back(token, shared); });
    if (front_pending()) {
        // A container mounted in the middle of an absolute route starts from its root and then
        // takes its segments. With nothing pending it is left as it is, so a plain mount keeps its
        // own starting place.
        shared->open("");
        feed_pending(*shared);
    }
    return token;
}

// Unlike register_nav, this offers no pending segments; a fallback gets them only after it has
// opened the first segment of a route.
NavToken register_nav_fallback(NavController controller) {
    auto shared = std::make_shared<NavController>(std::move(controller));
    NavToken token = issue_token();
    group().fallback_nav.with_mut([&](auto &list) { list.emplace_back(token, shared); });
    return token;
}

NavToken register_back_handler(BackHandler handler) {
    auto shared = std::make_shared<BackHandler>(std::move(handler));
    NavToken token = issue_token();
    group().back_handlers.with_mut([&](auto &list) { list.emplace_back(token, shared); });
    // The new handler may be the first that wants system back, which the platform side has to be
    // told.
    sync_system_back();
    return token;
}

void unregister_nav(NavToken token) {
    Group &g = group();
    // Removed entries are released after the borrows end: their callbacks may own anything.
    std::vector<std::shared_ptr<void>> released;
    auto drop = [&](auto &list) {
        for (auto &entry : list)
            if (entry.first == token)
                released.push_back(entry.second);
        std::erase_if(list, [&](const auto &entry) { return entry.first == token; });
    };
    g.nav_stack.with_mut(drop);
    g.fallback_nav.with_mut(drop);
    // Only a removed back handler can change the system back state, so removing a controller skips
    // the sync.
    bool shorter = g.back_handlers.with_mut([&](auto &list) {
        std::size_t before = list.size();
        drop(list);
        return list.size() < before;
    });
    if (shorter)
        sync_system_back();
}

// Empties the registrations, pending segments and parameters, and restarts the tokens. The store,
// the observer, the last route and the launch deeplink stay.
void clear_controllers() {
    if (tls_gone())
        return;
    Group &g = group();
    std::vector<std::pair<NavToken, std::shared_ptr<NavController>>> controllers, fallbacks;
    std::vector<std::pair<NavToken, std::shared_ptr<BackHandler>>> handlers;
    // Swapped into locals, so the entries are destroyed on return, when no list is borrowed and
    // their destructors may call back in here.
    g.nav_stack.with_mut([&](auto &list) { controllers.swap(list); });
    g.fallback_nav.with_mut([&](auto &list) { fallbacks.swap(list); });
    g.next_token = 1;
    g.back_handlers.with_mut([&](auto &list) { handlers.swap(list); });
    g.back_armed = false;
    g.pending.with_mut([](auto &list) { list.clear(); });
    g.params.with_mut([](auto &p) { p = std::make_shared<const RouteParams>(); });
}

std::vector<std::shared_ptr<BackHandler>> back_handlers_newest_first() {
    return group().back_handlers.with([](const auto &list) {
        std::vector<std::shared_ptr<BackHandler>> out;
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            out.push_back(it->second);
        return out;
    });
}

// Ranks by priority, then by depth in the tree, then newest first, and returns the first handler
// in that order that is enabled on an active page. Priority 1 at depth 0 beats priority 0 at depth
// 9; with equal priorities, depth 5 beats depth 3.
std::shared_ptr<BackHandler> winning_back_handler() {
    auto handlers = back_handlers_newest_first();
    if (handlers.empty())
        return nullptr;
    // Depth is the number of ancestors of the handler's node. When the tree is in use there are no
    // depths; all count as 0, and priority and age decide.
    auto depths = with_tree_if_free([&](TreeOps &tree) {
        std::vector<std::size_t> out;
        for (const auto &h : handlers) {
            std::size_t depth = 0;
            for (auto at = tree.parent_of(h->node); at; at = tree.parent_of(*at))
                ++depth;
            out.push_back(depth);
        }
        return out;
    });
    std::vector<std::pair<std::size_t, std::shared_ptr<BackHandler>>> ranked;
    for (std::size_t i = 0; i < handlers.size(); ++i)
        ranked.emplace_back(depths ? (*depths)[i] : 0, handlers[i]);
    // Untracked, so asking for the winner does not subscribe the caller to whatever the callbacks
    // read.
    return zox_reactive::untrack([&]() -> std::shared_ptr<BackHandler> {
        // Each priority is read once up front: the sort needs answers that do not change between
        // comparisons.
        std::vector<std::uint64_t> priority;
        for (const auto &r : ranked)
            priority.push_back(r.second->priority());
        std::vector<std::size_t> index(ranked.size());
        for (std::size_t i = 0; i < index.size(); ++i)
            index[i] = i;
        // Stable over a newest-first list, which is what settles full ties in favour of the newest
        // handler.
        std::stable_sort(index.begin(), index.end(), [&](std::size_t a, std::size_t b) {
            if (priority[a] != priority[b])
                return priority[a] > priority[b];
            return ranked[a].first > ranked[b].first;
        });
        for (std::size_t i : index) {
            const auto &h = ranked[i].second;
            if (h->page_active() && h->enabled())
                return h;
        }
        return nullptr;
    });
}

// The same test as in winning_back_handler, without the ranking: whether one exists does not
// depend on order.
bool any_back_handler_wants(const std::vector<std::shared_ptr<BackHandler>> &handlers) {
    return zox_reactive::untrack([&] {
        for (const auto &h : handlers)
            if (h->page_active() && h->enabled())
                return true;
        return false;
    });
}

bool run_back_handler() {
    // The shared pointer keeps the handler alive through its action, which may unregister it.
    auto winner = winning_back_handler();
    if (!winner)
        return false;
    winner->action();
    return true;
}

void system_back() {
    if (!run_back_handler()) {
        ZOX_LOG_AT(zox_process::log::Level::Debug, "zox_core::nav",
                   "zox: system back with no enabled handler; releasing it");
        // No handler wanted the press, so the platform should stop sending it here. Marking the
        // state as armed makes it differ from the wanted one, and the sync below then sends the
        // release even if false was the last value recorded.
        group().back_armed = true;
    }
    sync_system_back();
}

// Tells the tree whether a handler wants system back, but only when that differs from what it was
// last told.
void sync_system_back() {
    if (tls_gone())
        return;
    bool wants = any_back_handler_wants(back_handlers_newest_first());
    if (wants == group().back_armed || tree_absent())
        return;
    bool told = try_with_tree([&](TreeOps &tree) { tree.set_system_back(wants); });
    if (told) {
        // Recorded only after the tree was told, so a failed attempt still counts as a difference
        // on the next run.
        group().back_armed = wants;
        return;
    }
    // The tree is in use. The later run works out the answer again instead of sending this one,
    // which may be outdated by then.
    run_posted_or_defer([] { sync_system_back(); });
}

std::vector<std::shared_ptr<NavController>> active_fallbacks() {
    Controllers all = group().fallback_nav.with([](const auto &list) {
        Controllers out;
        for (const auto &[token, c] : list)
            out.push_back(c);
        return out;
    });
    // Asked outside the borrow, since active() is a callback that may reach the group itself.
    std::erase_if(all, [](const auto &c) { return !c->active(); });
    return all;
}

// The order in which controllers are offered a segment or a back step: highest layer first, then
// deepest, then newest. The reversal before the stable sort is what puts the newest first among
// equals.
std::vector<std::shared_ptr<NavController>> dispatch() {
    Controllers order = registration_order();
    std::reverse(order.begin(), order.end());
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) {
        std::uint64_t la = a->layer(), lb = b->layer();
        if (la != lb)
            return la > lb;
        return a->depth > b->depth;
    });
    return order;
}

// Joins the paths of the active controllers from the outermost inwards, without parameters. With
// no controllers at all there is no route; controllers that show nothing give an empty one.
std::optional<std::string> current_route() {
    Controllers order = registration_order();
    if (order.empty())
        return std::nullopt;
    std::vector<std::string> segments;
    for (const auto &c : by_depth(order))
        if (c->active())
            for (auto &s : c->path())
                segments.push_back(std::move(s));
    return encode_route(segments, {});
}

// A snapshot: replace_params swaps in a new object and leaves this one unchanged for whoever holds
// it.
std::shared_ptr<const RouteParams> route_params() {
    return group().params.with([](const auto &p) { return p; });
}

std::optional<std::string> route_param(std::string_view key) {
    auto params = route_params();
    // The first of duplicate keys wins: a=1&a=2 gives 1.
    for (const auto &[k, v] : *params)
        if (k == key)
            return v;
    return std::nullopt;
}

void replace_params(RouteParams params) {
    auto fresh = std::make_shared<const RouteParams>(std::move(params));
    // Declared outside the borrow so that the old value is destroyed after it ends; the store and
    // observer setters do the same.
    std::shared_ptr<const RouteParams> old;
    group().params.with_mut([&](auto &p) { old = std::exchange(p, std::move(fresh)); });
}

void set_nav_store(std::shared_ptr<NavStore> store) {
    std::shared_ptr<NavStore> old;
    group().store.with_mut([&](auto &s) { old = std::exchange(s, std::move(store)); });
}
bool has_nav_store() {
    return group().store.with([](const auto &s) { return bool(s); });
}
std::optional<std::string> nav_store_load(const std::string &key) {
    // The pointer is copied out, so the store runs without a borrow and survives being replaced
    // meanwhile.
    auto store = group().store.with([](const auto &s) { return s; });
    return store ? store->load(key) : std::nullopt;
}
void nav_store_save(const std::string &key, const std::string &value) {
    auto store = group().store.with([](const auto &s) { return s; });
    if (store)
        store->save(key, value);
}

void set_nav_observer(NavObserver observer) {
    NavObserver old;
    group().observer.with_mut([&](auto &o) { old = std::exchange(o, std::move(observer)); });
    // The present route becomes the baseline, so a new observer first hears of the next change and
    // not of where it started.
    std::string route = current_route().value_or("");
    group().last_route.with_mut([&](std::string &last) { last = route; });
}

void note_navigation(const std::string &route, const std::optional<std::string> &detail) {
    bool changed = group().last_route.with_mut([&](std::string &last) {
        if (last == route)
            return false;
        // Stored before the observer runs, so an observer that causes another notification for the
        // same route is not called again.
        last = route;
        return true;
    });
    if (!changed)
        return;
    NavObserver observer = group().observer.with([](const auto &o) { return o; });
    if (observer)
        (*observer)(route, detail);
}

void maybe_notify_route_change() {
    if (tls_gone())
        return;
    note_navigation(current_route().value_or(""), std::nullopt);
}

void set_launch_deeplink(std::string_view link) {
    group().launch_deeplink.with_mut([&](auto &l) { l = std::string(link); });
}

// The environment variable wins over a requested route, and that over the link set in the program.
// An empty value counts as absent and lets the next source answer.
std::optional<std::string> launch_deeplink() {
    if (const char *env = std::getenv("ZOX_DEEPLINK"); env && *env)
        return std::string(env);
    if (auto requested = zox_process::routes::requested(); requested && !requested->empty())
        return requested;
    auto set = group().launch_deeplink.with([](const auto &l) { return l; });
    if (set && !set->empty())
        return set;
    return std::nullopt;
}

// Turns a%2Fb into a/b. An escape that is cut short or has a non-hex digit stays as written, as in
// 50%, and a plus sign is not read as a space.
std::string percent_decode(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            int hi = zox_process::text::hex_digit(text[i + 1]);
            int lo = zox_process::text::hex_digit(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                bytes.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        bytes.push_back(text[i]);
    }
    if (zox_process::utf8::is_valid(bytes))
        return bytes;
    // The escapes gave bytes that are not valid UTF-8; decoding and encoding them again makes the
    // result valid text.
    std::string out;
    for (char32_t c : zox_process::utf8::decode(bytes))
        zox_process::utf8::append(out, c);
    return out;
}

// Escapes only the characters that parse_route and percent_decode treat specially, so / becomes
// %2F while spaces and non-ASCII bytes pass through.
std::string percent_encode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        if (c == '%' || c == '&' || c == '/' || c == '=' || c == '?') {
            out.push_back('%');
            out.push_back(kHex[(static_cast<unsigned char>(c) >> 4) & 0xF]);
            out.push_back(kHex[static_cast<unsigned char>(c) & 0xF]);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Splits first and decodes the pieces afterwards, so an escaped separator stays inside its piece:
// a//b%2Fc?x=1&y gives the segments a and b/c, and the pairs x = 1 and y with an empty value.
// Empty pieces are dropped, so leading, trailing and doubled slashes do not matter.
std::pair<std::vector<std::string>, RouteParams> parse_route(std::string_view route) {
    std::size_t q = route.find('?');
    std::string_view path = route.substr(0, q);
    std::string_view query = q == std::string_view::npos ? std::string_view() : route.substr(q + 1);
    auto split = [](std::string_view text, char sep) {
        std::vector<std::string_view> pieces;
        std::size_t start = 0;
        for (;;) {
            std::size_t at = text.find(sep, start);
            std::string_view piece = text.substr(start, at == std::string_view::npos ? at : at - start);
            if (!piece.empty())
                pieces.push_back(piece);
            if (at == std::string_view::npos)
                return pieces;
            start = at + 1;
        }
    };
    std::vector<std::string> segments;
    for (auto piece : split(path, '/'))
        segments.push_back(percent_decode(piece));
    RouteParams pairs;
    for (auto piece : split(query, '&')) {
        // Only the first equals sign separates: k=a=b has the value a=b.
        std::size_t eq = piece.find('=');
        if (eq == std::string_view::npos)
            pairs.emplace_back(percent_decode(piece), "");
        else
            pairs.emplace_back(percent_decode(piece.substr(0, eq)), percent_decode(piece.substr(eq + 1)));
    }
    return {segments, pairs};
}

// The reverse of parse_route for segments that are not empty; an empty one would be dropped on
// parsing. A pair with an empty value is written as y= and reads back the same.
std::string encode_route(const std::vector<std::string> &segments, const RouteParams &pairs) {
    std::string out;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (i)
            out += '/';
        out += percent_encode(segments[i]);
    }
    if (!pairs.empty()) {
        out += '?';
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            if (i)
                out += '&';
            out += percent_encode(pairs[i].first) + "=" + percent_encode(pairs[i].second);
        }
    }
    return out;
}

bool navigate(std::string_view route) {
    // Segments left over from an earlier route must not reach controllers opened by this one.
    group().pending.with_mut([](auto &list) { list.clear(); });
    auto [segments, pairs] = parse_route(route);
    // Replaced before any controller opens, so pages built on the way read the new parameters.
    // They stay replaced even when nobody takes the route.
    replace_params(std::move(pairs));
    bool taken =
        segments.size() >= 2 ? navigate_absolute(segments) : offer(segments.empty() ? "" : segments[0]);
    maybe_notify_route_change();
    return taken;
}

bool nav_back() {
    bool went = false;
    for (const auto &c : dispatch())
        if (c->active() && c->back(false)) {
            went = true;
            break;
        }
    if (!went)
        for (const auto &c : active_fallbacks())
            if (c->back(false)) {
                went = true;
                break;
            }
    // Back handlers come last, so a controller that can go back does so before a handler of any
    // priority is asked.
    if (!went)
        went = run_back_handler();
    maybe_notify_route_change();
    return went;
}

void apply_route_request(std::string_view route) {
    // The current route never carries a query, so a request with parameters always goes on to
    // navigate, even for the page already shown.
    if (current_route() == route)
        return;
    if (!navigate(route))
        ZOX_LOG_AT(zox_process::log::Level::Warn, "zox_core::nav",
                   "requested route " + zox_process::text::debug_quoted(route) + " did not match");
}

void install_route_notifier() {
    zox_process::routes::set_notifier(route_requested);
}

void request_route(std::string_view route) {
    // Installed first, so that this very request already finds the notifier in place.
    install_route_notifier();
    zox_process::routes::request(route);
}

bool has_launch_deeplink() {
    return launch_deeplink().has_value();
}

bool system_back_armed() {
    return group().back_armed;
}

std::vector<std::string> pending_segments() {
    return group().pending.with([](const auto &list) { return list; });
}

std::optional<std::string> take_requested_route() {
    return zox_process::routes::take();
}

} // namespace zox_core::nav

namespace zox_core {
void handle_route_request(std::string_view route) {
    nav::apply_route_request(route);
}
} // namespace zox_core
