/*
 * Keeps the thread's status-bar items and sends the whole list to the toolkit after a change. An
 * update for an item whose menu is being tracked is parked in its tracking record, and
 * end_menu_tracking later applies it through set_status_item. Each shown item is stored with the
 * action ids it uses, so that a replacement or removal can release those no longer needed. Item
 * and policy changes also lead to sync_keep_running, which tells the toolkit only when the answer
 * differs from the last one recorded.
 */
#include "zox_core/status/status.h"

#include "zox_core/menu/actions.h"
#include "zox_core/menu/menu.h"
#include "zox_core/menu/menu_shape.h"
#include "zox_core/state/tls_root.h"
#include "zox_core/status/status_group.h"
#include "zox_core/tree/tree_access.h"

#include <algorithm>
#include <limits>

namespace zox_core::status {

using zox_spec::StatusItemSpec;

Group &group() {
    auto &g = tls().status;
    if (!g)
        g = std::make_unique<Group>();
    return *g;
}

namespace {

bool contains(const std::vector<std::uint64_t> &ids, std::uint64_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Forgets the ids that no one uses any more: this module, toolbars and menus
// share one action table, so an id another user keeps stays.
void release(const std::vector<std::uint64_t> &ids, const std::vector<std::uint64_t> &kept) {
    // Zero means no action and is skipped, and a repeated id is collected once: ids {0, 4, 4, 5}
    // with kept {5} give {4}.
    std::vector<std::uint64_t> gone;
    for (std::uint64_t id : ids)
        if (id != 0 && !contains(kept, id) && !contains(gone, id))
            gone.push_back(id);
    menu::forget_unused_actions(gone);
}

} // namespace

std::vector<std::uint64_t> action_ids(const StatusItemSpec &spec) {
    std::vector<std::uint64_t> ids = menu::collect_action_ids(spec.menu);
    if (spec.action != 0)
        ids.push_back(spec.action);
    return ids;
}

std::vector<std::uint64_t> ids_in_use() {
    Group &g = group();
    std::vector<std::uint64_t> ids;
    g.items.with([&](const auto &items) {
        for (const auto &[spec, used] : items)
            ids.insert(ids.end(), used.begin(), used.end());
    });
    // Held updates count too, because their actions must still exist when the menu closes and the
    // update is shown.
    g.tracking.with([&](const auto &tracking) {
        for (const auto &[id, t] : tracking)
            if (t.held)
                for (std::uint64_t a : action_ids(*t.held))
                    ids.push_back(a);
    });
    return ids;
}

void set_status_item(StatusItemSpec spec) {
    Group &g = group();
    bool tracked = false;
    std::optional<StatusItemSpec> replaced;
    std::vector<std::uint64_t> held_ids = action_ids(spec);
    g.tracking.with_mut([&](auto &tracking) {
        auto it = tracking.find(spec.id);
        if (it == tracking.end())
            return;
        tracked = true;
        // Only the newest update is held; the one it displaces was never shown, so its ids may
        // need releasing.
        replaced = std::exchange(it->second.held, spec);
    });
    if (tracked) {
        if (replaced) {
            // The item on show keeps its ids until the held update takes its place, so they count
            // as kept beside those of the new update.
            std::vector<std::uint64_t> kept = held_ids;
            g.items.with([&](const auto &items) {
                for (const auto &[s, used] : items)
                    if (s.id == spec.id)
                        kept.insert(kept.end(), used.begin(), used.end());
            });
            release(action_ids(*replaced), kept);
        }
        return;
    }
    std::vector<std::uint64_t> fresh = action_ids(spec);
    std::vector<std::uint64_t> stale;
    g.items.with_mut([&](auto &items) {
        for (auto &[s, used] : items)
            if (s.id == spec.id) {
                // With used {4, 5} and fresh {5, 6}, only 4 becomes stale.
                for (std::uint64_t id : used)
                    if (!contains(fresh, id))
                        stale.push_back(id);
                s = std::move(spec);
                used = fresh;
                return;
            }
        items.emplace_back(std::move(spec), fresh);
    });
    // Released after the borrow of items has ended and the new ids are stored, so ids_in_use
    // already reports the new state.
    release(stale, {});
    send_items();
}

void remove_status_item(std::string_view id) {
    Group &g = group();
    std::optional<StatusItemSpec> held;
    // The tracking record is erased as well, so a later end_menu_tracking for this menu finds
    // nothing and cannot bring the item back.
    g.tracking.with_mut([&](auto &tracking) {
        auto it = tracking.find(std::string(id));
        if (it == tracking.end())
            return;
        held = std::move(it->second.held);
        tracking.erase(it);
    });
    if (held)
        release(action_ids(*held), {});
    std::optional<std::vector<std::uint64_t>> removed;
    g.items.with_mut([&](auto &items) {
        auto it = std::find_if(items.begin(), items.end(), [&](const auto &e) { return e.first.id == id; });
        if (it == items.end())
            return;
        removed = std::move(it->second);
        items.erase(it);
    });
    if (!removed)
        return;
    release(*removed, {});
    send_items();
}

std::vector<StatusItemSpec> status_items() {
    return group().items.with([](const auto &items) {
        std::vector<StatusItemSpec> out;
        for (const auto &[spec, used] : items)
            out.push_back(spec);
        return out;
    });
}

void send_items() {
    std::vector<StatusItemSpec> items = status_items();
    with_tree([&](TreeOps &tree) { tree.app().set_status_items(items); });
    sync_keep_running();
}

std::uint64_t begin_menu_tracking(std::string_view id) {
    Group &g = group();
    std::uint64_t token = g.next_tracking;
    // Tokens start at 1 and go back to 1 after the maximum, so 0 is not handed out.
    g.next_tracking = (token == 0 || token == std::numeric_limits<std::uint64_t>::max()) ? 1 : token + 1;
    g.tracking.with_mut([&](auto &tracking) {
        // Tracking the same id again reuses its record: a held update stays, but the older token
        // no longer matches, so its end call does nothing.
        Tracking &t = tracking[std::string(id)];
        t.token = token;
    });
    return token;
}

void end_menu_tracking(std::string_view id, std::uint64_t token) {
    std::optional<StatusItemSpec> held;
    bool ended = group().tracking.with_mut([&](auto &tracking) {
        auto it = tracking.find(std::string(id));
        if (it == tracking.end() || it->second.token != token)
            return false;
        held = std::move(it->second.held);
        // Erased before set_status_item runs, which would otherwise find the record and hold the
        // update again.
        tracking.erase(it);
        return true;
    });
    if (ended && held)
        set_status_item(std::move(*held));
}

bool keeps_running() {
    Group &g = group();
    switch (g.policy) {
    case KeepRunning::Always:
        return true;
    case KeepRunning::Never:
        return false;
    case KeepRunning::Auto:
        break;
    }
    return g.items.with([](const auto &items) { return !items.empty(); });
}

void sync_keep_running() {
    bool keep = keeps_running();
    // The answer is recorded even when there is no tree to tell, which is why boot_sync clears it
    // before asking again.
    std::optional<bool> previous = std::exchange(group().told_keep, keep);
    if ((!previous || *previous != keep) && has_tree())
        with_tree([&](TreeOps &tree) { tree.app().set_keep_running(keep); });
}

void set_keep_running(KeepRunning policy) {
    group().policy = policy;
    sync_keep_running();
}

KeepRunning keep_running_policy() {
    return group().policy;
}

void set_app_progress(const zox_spec::AppProgress &progress) {
    with_tree([&](TreeOps &tree) { tree.app().set_app_progress(progress); });
}

void set_dock_visible(bool visible) {
    with_tree([&](TreeOps &tree) { tree.app().set_dock_visible(visible); });
}

void boot_sync() {
    group().told_keep.reset();
    if (keeps_running())
        sync_keep_running();
}

void reset_status() {
    // Without this check group() would stop the program through tls() once the thread's storage is
    // gone.
    if (tls_gone())
        return;
    Group &g = group();
    // next_tracking is left alone, so a token from before the reset does not match a menu tracked
    // after it.
    g.tracking.with_mut([](auto &tracking) { tracking.clear(); });
    g.items.with_mut([](auto &items) { items.clear(); });
    g.policy = KeepRunning::Auto;
    g.told_keep.reset();
}

} // namespace zox_core::status
