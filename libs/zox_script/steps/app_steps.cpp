// Application-wide arms: ids, waiting, memory, focus.
#include "zox_script/steps/arms.h"

#include "zox_script/memory/memory.h"

#include "zox_core/app/app.h"
#include "zox_core/nav/nav.h"
#include "zox_core/tree/tree_access.h"
#include "zox_core/urls/urls.h"

#include "zox_spec/services/environment/environment.h"

#include "zox_reactive/batch.h"

#include <atomic>

namespace zox_script::arms {

namespace {

// Consecutive focus steps the toolkit has not confirmed yet.
std::atomic<std::uint32_t> &focus_unconfirmed() {
    // One count serves Focus steps for every id. The Focus arm raises it on a miss and puts it
    // back to 0 on a confirmation or when it gives up waiting.
    static std::atomic<std::uint32_t> count{0};
    return count;
}

const char *flag(bool b) {
    return b ? "true" : "false";
}

} // namespace

// The catalog is dumped to text and parsed again, so the reply holds a value of its own,
// independent of the catalog object. A catalog that cannot be had is a final failure.
Reply arm(const s::IdCatalog &, std::uint32_t) {
    auto catalog = id_catalog();
    if (!catalog)
        return Reply::fail(catalog.error(), false);
    Reply reply = Reply::success();
    reply.data = nlohmann::json::parse((*catalog)->to_json().dump());
    return reply;
}

Reply arm(const s::IdMounted &, std::uint32_t) {
    auto families = zox_core::with_tree([](zox_core::TreeOps &t) { return t.mounted_id_families(); });
    // Sorted so that the reply does not depend on the order in which the tree lists the families.
    std::sort(families.begin(), families.end());
    Reply reply = Reply::success();
    reply.data = nlohmann::json(families);
    return reply;
}

Reply arm(const s::WaitFor &op, std::uint32_t) {
    if (auto shown = visible(op.id); !shown)
        return shown.error();
    return Reply::success();
}

// The flush comes first so that idleness is judged after pending reactive work has run. The true
// passed to fail marks a state that a later poll of the same step may find changed; false marks
// one that polling again will not cure.
Reply arm(const s::WaitIdle &, std::uint32_t) {
    zox_reactive::flush_sync();
    if (!zox_core::with_tree([](zox_core::TreeOps &t) { return t.app().ui_idle(); }))
        return Reply::fail("ui transitions still settling", true);
    return Reply::success();
}

Reply arm(const s::MemoryUsage &op, std::uint32_t) {
    // Stays empty when the step sets no threshold, and the sample is then taken without one.
    std::optional<std::uint64_t> limit;
    if (op.fail_if_above)
        limit = op.fail_if_above->bytes;
    return memory::sample(limit);
}

Reply arm(const s::MemoryWatch &, std::uint32_t) {
    return Reply::fail("memory_watch requires a transport connection", false);
}

// Returns at once; no waiting happens in this arm.
Reply arm(const s::Pause &, std::uint32_t) {
    return Reply::success();
}

Reply arm(const s::ExpectExit &, std::uint32_t) {
    return Reply::success();
}

// Requests the focus change, flushes, then probes again to see whether it took effect. A step
// without a value asks for focus; false asks to give it up. A miss is retryable, and each retry
// repeats the request.
Reply arm(const s::Focus &op, std::uint32_t) {
    const bool want = op.focused.value_or(true);
    auto node = find(op.id);
    if (!node)
        return node.error();
    zox_core::with_tree([&](zox_core::TreeOps &t) { t.focus_node(*node, want); });
    zox_reactive::flush_sync();
    auto p = probe(op.id);
    if (!p)
        return p.error();
    if (p->focused == want) {
        focus_unconfirmed().store(0, std::memory_order_relaxed);
        return Reply::success();
    }
    // After ten unconfirmed attempts the toolkit is taken at its word.
    if (focus_unconfirmed().fetch_add(1, std::memory_order_relaxed) >= 10) {
        // fetch_add returns the count before the increment: ten misses in a row read 0 to 9 and
        // fail, the eleventh reads 10 and passes here. The reset gives the next Focus step its
        // full allowance.
        focus_unconfirmed().store(0, std::memory_order_relaxed);
        return Reply::success();
    }
    return Reply::fail(in_quotes(op.id) + ": waiting for the toolkit to report focused=" + flag(want), true);
}

// Reads the state without requesting it, and a mismatch never turns into success however often it
// is polled.
Reply arm(const s::AssertFocused &op, std::uint32_t) {
    const bool want = op.focused.value_or(true);
    auto p = probe(op.id);
    if (!p)
        return p.error();
    if (p->focused == want)
        return Reply::success();
    return Reply::fail(
        in_quotes(op.id) + ": expected focused=" + flag(want) + ", found focused=" + flag(p->focused), true);
}

namespace {

Reply undo_or_redo(bool redo) {
    if (!zox_core::app::invoke_undo(redo))
        return Reply::fail("no undo stack installed", false);
    zox_reactive::flush_sync();
    return Reply::success();
}

} // namespace

Reply arm(const s::Undo &, std::uint32_t) {
    return undo_or_redo(false);
}

Reply arm(const s::Redo &, std::uint32_t) {
    return undo_or_redo(true);
}

// Success means the request was handed over, not that anything opened; AssertOpenedUrl checks the
// captured URLs.
Reply arm(const s::OpenUrl &op, std::uint32_t) {
    zox_core::urls::request_open_url(op.url);
    return Reply::success();
}

// The first flush lets pending updates land before the route is looked up, the second lets the
// effects of the navigation land before the next step looks at the tree.
Reply arm(const s::DeepLink &op, std::uint32_t) {
    zox_reactive::flush_sync();
    if (!zox_core::nav::navigate(zox_spec::route_of_url(op.url)))
        return Reply::fail("no route for " + in_quotes(op.url), true);
    zox_reactive::flush_sync();
    return Reply::success();
}

Reply arm(const s::Navigate &op, std::uint32_t) {
    zox_reactive::flush_sync();
    if (!zox_core::nav::navigate(op.route))
        return Reply::fail("no route " + in_quotes(op.route), true);
    zox_reactive::flush_sync();
    return Reply::success();
}

// Having no current route fails even against an empty expected route, and is reported as None.
Reply arm(const s::AssertRoute &op, std::uint32_t) {
    auto current = zox_core::nav::current_route();
    if (current && *current == op.route)
        return Reply::success();
    return Reply::fail("expected route " + in_quotes(op.route) + ", current " +
                           (current ? "Some(" + in_quotes(*current) + ")" : std::string("None")),
                       true);
}

} // namespace zox_script::arms
