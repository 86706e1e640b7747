// Composing each window's bar and sending the toolkit only the difference.
#include "zox_core/toolbar/toolbar_group.h"

#include "zox_core/menu/actions.h"
#include "zox_core/tree/tree_access.h"

#include "zox_reactive/batch.h"
#include "zox_reactive/untrack.h"

#include "zox_process/log/log.h"
#include "zox_process/text/debug_text.h"

#include <algorithm>
#include <set>

namespace zox_core::toolbar {

using zox_spec::MenuItem;
using zox_spec::ToolbarItem;
using zox_spec::ToolbarItemKind;
using zox_spec::ToolbarOp;
using zox_spec::ToolbarPatch;

namespace {

// Turns a placement into its order in the bar: 1 comes first, then 2, 0 and 3, and any other value
// goes last.
int rank(std::uint8_t placement) {
    switch (placement) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 0:
        return 2;
    case 3:
        return 3;
    default:
        return 4;
    }
}

// Replaces each entry's action with a slot keyed by its path: the second child of the third entry
// under "file" gets the key file/2/1. The index counts entries of every kind, so adding one shifts
// the keys of those after it.
void slot_menu(RNode window, const std::string &parent, std::vector<MenuItem> &entries,
               std::set<std::uint64_t> &used) {
    for (std::size_t n = 0; n < entries.size(); ++n) {
        MenuItem &entry = entries[n];
        std::string key = parent + "/" + std::to_string(n);
        if (entry.kind == MenuItem::Kind::Submenu) {
            slot_menu(window, key, entry.children, used);
        } else if (entry.kind == MenuItem::Kind::Action && entry.action != 0) {
            std::uint64_t slot = slot_for(window, key);
            group().slot_targets.with_mut([&](auto &map) { map[slot] = entry.action; });
            used.insert(slot);
            entry.action = slot;
        }
    }
}

// The toolkit is given slots instead of actions. A slot stays the same for one window and
// identifier while its target follows the latest action, so registering a new closure for an item
// does not by itself make the item look changed to diff_bar.
void assign_slots(RNode window, std::vector<ToolbarItem> &items) {
    std::set<std::uint64_t> used;
    for (ToolbarItem &item : items) {
        if (item.action != 0) {
            std::uint64_t slot = slot_for(window, item.identifier);
            group().slot_targets.with_mut([&](auto &map) { map[slot] = item.action; });
            used.insert(slot);
            item.action = slot;
        }
        if (auto *m = std::get_if<ToolbarItemKind::Menu>(&item.kind.value))
            slot_menu(window, item.identifier, m->items, used);
    }
    // Slots missing from this bar lose their target but stay in slot_ids, so an item that comes
    // back under the same identifier gets its former slot.
    std::vector<std::uint64_t> unused;
    group().slot_ids.with([&](const auto &map) {
        for (const auto &[key, slot] : map)
            if (key.first == window && !used.contains(slot))
                unused.push_back(slot);
    });
    group().slot_targets.with_mut([&](auto &map) {
        for (std::uint64_t s : unused)
            map.erase(s);
    });
}

void store_model(RNode window, const std::vector<ToolbarItem> &items) {
    group().models.with_mut([&](auto &models) {
        for (auto &entry : models)
            if (entry.first == Chrome::window(window)) {
                entry.second = items;
                return;
            }
        models.emplace_back(Chrome::window(window), items);
    });
}

// Sends the edits as one batch, then each patch by itself, and records in delivered what the
// toolkit accepted. That record is the left side of the next diff, so it must never run ahead of
// the toolkit.
void deliver(RNode window, std::vector<ToolbarItem> next, const std::vector<ToolbarOp> &edits,
             const std::vector<ToolbarPatch> &patches) {
    if (edits.empty() && patches.empty())
        return;
    if (!edits.empty() && !with_tree([&](TreeOps &tree) { return tree.edit_window_toolbar(window, edits); }))
        return; // nothing recorded: the next pass sends the whole difference again
    // Builds the accepted state step by step from the old list; it is stored only if a patch was
    // refused, otherwise next already describes the bar.
    std::vector<ToolbarItem> shown = group().delivered.with([&](const auto &map) {
        auto it = map.find(window);
        return it == map.end() ? std::vector<ToolbarItem>() : it->second;
    });
    for (const ToolbarOp &edit : edits)
        edit.apply_to(shown);
    bool all = true;
    for (const ToolbarPatch &patch : patches) {
        if (with_tree([&](TreeOps &tree) { return tree.patch_window_toolbar(window, patch); }))
            patch.apply_to(shown);
        else
            all = false;
    }
    // A refused patch leaves the toolkit's old value: the old list keeps it, so
    // the next pass sends it again.
    group().delivered.with_mut([&](auto &map) { map[window] = all ? std::move(next) : std::move(shown); });
}

void pass() {
    Group &g = group();
    // Cleared before any work, so a change made during the pass can schedule another one.
    g.recompose_pending = false;
    std::vector<RNode> windows;
    g.contributions.with([&](const auto &map) {
        for (const auto &[token, c] : map)
            windows.push_back(c.effective());
    });
    // Windows with a stored model are visited too: when the last contribution of a window is gone,
    // only this brings it back for a pass with an empty list, which removes its items.
    g.models.with([&](const auto &models) {
        for (const auto &entry : models)
            if (entry.first.kind == Chrome::Kind::Window)
                windows.push_back(entry.first.node);
    });
    // unique drops only neighbouring duplicates, so the list has to be sorted first.
    std::sort(windows.begin(), windows.end());
    windows.erase(std::unique(windows.begin(), windows.end()), windows.end());
    for (RNode window : windows) {
        std::vector<ToolbarItem> items = merged_window(window);
        // Slots go in before the diff because delivered holds slots as well; comparing raw actions
        // with them would make items look different on every pass.
        assign_slots(window, items);
        store_model(window, items);
        std::vector<ToolbarItem> shown = g.delivered.with([&](const auto &map) {
            auto it = map.find(window);
            return it == map.end() ? std::vector<ToolbarItem>() : it->second;
        });
        auto [edits, patches] = diff_bar(shown, items);
        deliver(window, std::move(items), edits, patches);
    }
}

} // namespace

void schedule_recompose() {
    // The first change queues the callback and later ones return here until pass clears the flag,
    // so ten registrations in a turn cost one pass.
    if (std::exchange(group().recompose_pending, true))
        return;
    zox_reactive::at_turn_end([] { recompose_windows(); });
}

// A call that arrives while a pass is running only leaves a mark, and the outer loop then makes
// another pass. Passes therefore never nest, and delivered is not changed under a diff in
// progress.
void recompose_windows() {
    Group &g = group();
    if (g.recomposing) {
        g.recompose_again = true;
        return;
    }
    g.recomposing = true;
    // Resets the flags on an exception too; a recomposing flag left at true would turn every later
    // call into a mere mark. The thread's state may already be gone when this runs, hence the
    // check.
    struct Guard {
        ~Guard() {
            if (tls_gone())
                return;
            group().recomposing = false;
            group().recompose_again = false;
        }
    } guard;
    do {
        g.recompose_again = false;
        pass();
    } while (g.recompose_again);
}

std::uint64_t slot_for(RNode window, const std::string &key) {
    std::optional<std::uint64_t> found = group().slot_ids.with([&](const auto &map) {
        auto it = map.find(std::pair{window, key});
        return it == map.end() ? std::optional<std::uint64_t>() : std::optional(it->second);
    });
    if (found)
        return *found;
    // Slots are drawn from the menu module's action ids, so a slot does not share its number with
    // an action drawn there.
    std::uint64_t slot = menu::next_action_id();
    group().slot_ids.with_mut([&](auto &map) { map[std::pair{window, key}] = slot; });
    return slot;
}

std::vector<ToolbarItem> merged_window(RNode window) {
    std::vector<std::pair<std::uint64_t, std::vector<ToolbarItem>>> taken;
    group().contributions.with([&](const auto &map) {
        for (const auto &[token, c] : map) {
            if (c.effective() != window)
                continue;
            // The gate is read untracked, so composing takes no reactive dependency on it. It runs
            // inside the loop over the map and must not remove contributions.
            if (c.gate && !zox_reactive::untrack([&] { return (*c.gate)(); }))
                continue;
            taken.emplace_back(token, c.items);
        }
    });
    std::sort(taken.begin(), taken.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<ToolbarItem> joined;
    for (auto &[token, items] : taken)
        joined.insert(joined.end(), std::make_move_iterator(items.begin()),
                      std::make_move_iterator(items.end()));
    // The sort must be stable to keep registration order within a placement: placements 0, 1, 0
    // from tokens 1, 2, 3 come out as tokens 2, 1, 3.
    std::stable_sort(joined.begin(), joined.end(), [](const ToolbarItem &a, const ToolbarItem &b) {
        return rank(a.placement) < rank(b.placement);
    });
    return unique_ids(std::move(joined));
}

// Runs after the sort by placement, so of two equal identifiers the one further forward in the bar
// stays, even if it was registered later. diff_bar matches items by identifier and relies on this.
std::vector<ToolbarItem> unique_ids(std::vector<ToolbarItem> items) {
    std::set<std::string> seen;
    std::vector<ToolbarItem> out;
    for (ToolbarItem &item : items) {
        if (!seen.insert(item.identifier).second) {
            ZOX_LOG_AT(zox_process::log::Level::Warn, "zox_core::toolbar",
                       "toolbar item id " + zox_process::text::debug_quoted(item.identifier) +
                           " appears twice in one window's bar; only the first is shown (ids are unique "
                           "within a bar)");
            continue;
        }
        out.push_back(std::move(item));
    }
    return out;
}

// Blanks what a patch can change. Two items with equal shapes can be turned into each other by
// patches; any other difference, such as a new placement, makes diff_bar remove the item and
// insert it again.
ToolbarItem shape_of(const ToolbarItem &item) {
    ToolbarItem shape = item;
    shape.label.clear();
    shape.tooltip.reset();
    shape.enabled = true;
    if (auto *t = std::get_if<ToolbarItemKind::Toggle>(&shape.kind.value))
        t->on = false;
    if (auto *s = std::get_if<ToolbarItemKind::Search>(&shape.kind.value))
        *s = ToolbarItemKind::Search{};
    if (auto *s = std::get_if<ToolbarItemKind::Segmented>(&shape.kind.value))
        s->selected = 0;
    return shape;
}

// Returns positions in mapped, not the values there, of a longest strictly rising run; empty
// entries are skipped. For 2, 0, 1 the result is positions 1 and 2. With no values at all it is
// empty.
std::vector<std::size_t> longest_increasing(const std::vector<std::optional<std::size_t>> &mapped) {
    std::vector<std::size_t> tails; // positions in `mapped`
    std::vector<std::optional<std::size_t>> before(mapped.size());
    for (std::size_t i = 0; i < mapped.size(); ++i) {
        if (!mapped[i])
            continue;
        // tails[k] is the position of the smallest value that ends a run of k + 1 items. The
        // values behind tails therefore rise, which the binary search needs.
        auto it = std::lower_bound(tails.begin(), tails.end(), *mapped[i],
                                   [&](std::size_t t, std::size_t v) { return *mapped[t] < v; });
        if (it != tails.begin())
            before[i] = *(it - 1);
        if (it == tails.end())
            tails.push_back(i);
        else
            *it = i;
    }
    std::vector<std::size_t> run;
    if (tails.empty())
        return run;
    // Follows the predecessors from the end of the longest run, which gives the positions
    // backwards.
    for (std::optional<std::size_t> at = tails.back(); at; at = before[*at])
        run.push_back(*at);
    std::reverse(run.begin(), run.end());
    return run;
}

// Finds the edits that turn the shown bar d into n while leaving as many items as possible in
// place. From A, B, C to C, A, B, mapped is 2, 0, 1; A and B stay, C is removed and inserted at 0.
std::pair<std::vector<ToolbarOp>, std::vector<ToolbarPatch>> diff_bar(const std::vector<ToolbarItem> &d,
                                                                      const std::vector<ToolbarItem> &n) {
    std::vector<std::optional<std::size_t>> mapped(n.size());
    for (std::size_t i = 0; i < n.size(); ++i)
        for (std::size_t j = 0; j < d.size(); ++j)
            if (d[j].identifier == n[i].identifier) {
                if (shape_of(d[j]) == shape_of(n[i]))
                    mapped[i] = j;
                break;
            }
    std::vector<std::size_t> kept = longest_increasing(mapped);
    std::vector<bool> kept_new(n.size(), false), kept_old(d.size(), false);
    for (std::size_t i : kept) {
        kept_new[i] = true;
        kept_old[*mapped[i]] = true;
    }
    std::vector<ToolbarOp> edits;
    for (std::size_t j = 0; j < d.size(); ++j)
        if (!kept_old[j])
            edits.push_back(ToolbarOp{ToolbarOp::Remove{d[j].identifier}});
    // Insertions follow the removals and go in rising order, so everything before position i is
    // already in place and i is the item's final index.
    for (std::size_t i = 0; i < n.size(); ++i)
        if (!kept_new[i])
            edits.push_back(ToolbarOp{ToolbarOp::Insert{n[i], i}});
    std::vector<ToolbarPatch> patches;
    auto add = [&](const std::string &id, auto change) {
        ToolbarPatch p;
        p.identifier = id;
        p.change = std::move(change);
        patches.push_back(std::move(p));
    };
    // Only kept items need patches; an inserted one already carries its current values. Kept pairs
    // have equal shapes and so the same kind, which the std::get calls on was depend on.
    for (std::size_t i : kept) {
        const ToolbarItem &now = n[i];
        const ToolbarItem &was = d[*mapped[i]];
        if (auto *s = std::get_if<ToolbarItemKind::Search>(&now.kind.value)) {
            auto &o = std::get<ToolbarItemKind::Search>(was.kind.value);
            if (s->text != o.text)
                add(now.identifier, ToolbarPatch::SearchText{s->text});
            if (s->suggestions != o.suggestions)
                add(now.identifier, ToolbarPatch::Suggestions{s->suggestions});
            if (s->placeholder != o.placeholder)
                add(now.identifier, ToolbarPatch::Placeholder{s->placeholder});
        }
        if (auto *s = std::get_if<ToolbarItemKind::Segmented>(&now.kind.value))
            if (s->selected != std::get<ToolbarItemKind::Segmented>(was.kind.value).selected)
                add(now.identifier, ToolbarPatch::SelectedSegment{s->selected});
        if (auto *t = std::get_if<ToolbarItemKind::Toggle>(&now.kind.value))
            if (t->on != std::get<ToolbarItemKind::Toggle>(was.kind.value).on)
                add(now.identifier, ToolbarPatch::ToggleState{t->on});
        // Label and tooltip travel in one patch, so a change to either sends both.
        if (now.label != was.label || now.tooltip != was.tooltip)
            add(now.identifier, ToolbarPatch::Label{now.label, now.tooltip});
        if (now.enabled != was.enabled)
            add(now.identifier, ToolbarPatch::Enabled{now.enabled});
    }
    return {std::move(edits), std::move(patches)};
}

} // namespace zox_core::toolbar
