// Toolbar values coming back from the toolkit, chrome patches and the two
// window-chrome commands.
#include "zox_core/toolbar/toolbar_group.h"

#include "zox_core/ids/declared_ids.h"
#include "zox_core/menu/actions.h"
#include "zox_core/tree/tree_access.h"
#include "zox_core/windows/windows.h"

#include "zox_reactive/batch.h"

namespace zox_core::toolbar {

using zox_spec::ToolbarItem;
using zox_spec::ToolbarPatch;
using zox_spec::ToolbarValue;

namespace {

// Turns a value the control reported into the patch that would set it, so one patch type serves
// both directions: an OnOff with on = true becomes ToggleState{true}. Value kinds other than text,
// on/off and selection have no patch form and give nullopt, which callers take as nothing to
// mirror or send.
std::optional<ToolbarPatch> patch_for(const std::string &id, const ToolbarValue &value) {
    ToolbarPatch p;
    p.identifier = id;
    if (auto *t = std::get_if<ToolbarValue::TextChanged>(&value.value))
        p.change = ToolbarPatch::SearchText{t->text};
    else if (auto *o = std::get_if<ToolbarValue::OnOff>(&value.value))
        p.change = ToolbarPatch::ToggleState{o->on};
    else if (auto *s = std::get_if<ToolbarValue::Selection>(&value.value))
        p.change = ToolbarPatch::SelectedSegment{s->index};
    else
        return std::nullopt;
    return p;
}

// The chrome and identifier of the composed item carrying the slot: window bars first.
std::optional<std::pair<Chrome, std::string>> find_slot(std::uint64_t slot, bool windows_only) {
    return group().models.with([&](const auto &models) -> std::optional<std::pair<Chrome, std::string>> {
        // The outer loop runs over kinds, not map entries, so a slot present in both a window bar
        // and a page resolves to the window bar whatever the order of the map.
        for (Chrome::Kind kind : {Chrome::Kind::Window, Chrome::Kind::Page}) {
            // Leaving the loop is enough because Page is the last kind tried.
            if (windows_only && kind == Chrome::Kind::Page)
                break;
            for (const auto &[chrome, items] : models) {
                if (chrome.kind != kind)
                    continue;
                for (const ToolbarItem &item : items)
                    if (item.action == slot)
                        return std::pair{chrome, item.identifier};
            }
        }
        return std::nullopt;
    });
}

// Patches the composed items of exactly this chrome. A chrome with no model is left without one,
// as no entry is created here.
void apply_to_models(Chrome chrome, const ToolbarPatch &patch) {
    group().models.with_mut([&](auto &models) {
        for (auto &entry : models)
            if (entry.first == chrome) {
                patch.apply_to(entry.second);
                return;
            }
    });
}

// A window without a delivered list is skipped, so an entry never appears as a side effect of a
// value change.
void deliver_value(RNode window, const ToolbarPatch &patch) {
    group().delivered.with_mut([&](auto &map) {
        auto it = map.find(window);
        if (it != map.end())
            patch.apply_to(it->second);
    });
}

// Sends the patch; the delivered list follows only what the toolkit took.
void send(RNode window, const ToolbarPatch &patch) {
    if (with_tree([&](TreeOps &tree) { return tree.patch_window_toolbar(window, patch); }))
        deliver_value(window, patch);
}

// Writes a reported value into each stored copy of the item: the contributions it was composed
// from, the composed model and, for a window bar, the delivered list. A contribution left behind
// would bring the old value back at the next composition from it.
void mirror_value(std::uint64_t slot, const ToolbarValue &value) {
    std::optional<std::pair<Chrome, std::string>> found = find_slot(slot, false);
    if (!found)
        return;
    std::optional<ToolbarPatch> patch = patch_for(found->second, value);
    if (!patch)
        return;
    Chrome chrome = found->first;
    group().contributions.with_mut([&](auto &map) {
        for (auto &[token, c] : map) {
            // A page's item lives in the contributions made to that page's chrome. A window bar
            // may be composed from contributions of other chromes, so there the window each one
            // ends up in decides.
            bool hit = chrome.kind == Chrome::Kind::Page ? c.chrome == chrome : c.effective() == chrome.node;
            if (hit)
                patch->apply_to(c.items);
        }
    });
    apply_to_models(chrome, *patch);
    // Delivered lists are keyed by window, so a page model has none to update.
    if (chrome.kind == Chrome::Kind::Window)
        deliver_value(chrome.node, *patch);
}

} // namespace

// Stores the handler under a fresh id drawn from the same counter as the menu action ids, and
// returns that id for use as an item's action.
std::uint64_t register_toolbar_value(ValueHandler handler) {
    std::uint64_t id = menu::next_action_id();
    // Declared outside the lambda so that a displaced handler is destroyed after the map access
    // has ended; its destructor may run captured code that reaches the group again.
    ValueHandler previous;
    group().value_actions.with_mut([&](auto &map) { previous = std::exchange(map[id], std::move(handler)); });
    return id;
}

// Maps a slot to the action it currently stands for, following one step only. With a single entry
// 7 to 12, slot 7 gives 12 and slot 9 gives 9.
std::uint64_t resolve_slot(std::uint64_t id) {
    // Checked before group() is touched; in that state the id comes back unresolved.
    if (tls_gone())
        return id;
    return group().slot_targets.with([&](const auto &map) {
        auto it = map.find(id);
        return it == map.end() ? id : it->second;
    });
}

// Mirrors first, so the handler already finds the new value in the models. The lookup there uses
// the raw slot, which is what items carry, while the handler is found by the resolved id.
void dispatch_toolbar_value(const ToolbarValue &value, std::uint64_t slot) {
    mirror_value(slot, value);
    std::uint64_t id = resolve_slot(slot);
    // The handler is copied out of the map and called after the access has ended, so it can
    // register or replace handlers itself. An unknown id yields an empty handler and the value is
    // only mirrored.
    ValueHandler handler = group().value_actions.with([&](const auto &map) {
        auto it = map.find(id);
        return it == map.end() ? ValueHandler() : it->second;
    });
    // The batch groups the reactive writes the handler makes.
    if (handler)
        zox_reactive::batch([&] { (*handler)(value); });
}

// Acts as if the user had changed the control. Only window bars are looked up for the toolkit
// patch; a page item, an unknown slot or a value with no patch form goes straight to the dispatch
// at the end.
void synthesize_toolbar_value(std::uint64_t slot, const ToolbarValue &value) {
    // The native control must show the value too: each synthesized value goes
    // to the toolkit as its patch, and counts as shown only once accepted.
    std::optional<std::pair<Chrome, std::string>> found = find_slot(slot, true);
    if (found) {
        if (std::optional<ToolbarPatch> patch = patch_for(found->second, value)) {
            RNode window = found->first.node;
            bool accepted =
                with_tree([&](TreeOps &tree) { return tree.patch_window_toolbar(window, *patch); });
            // The dispatch below mirrors into the delivered list; a refused
            // patch must leave it as the toolkit shows it.
            std::vector<ToolbarItem> shown = group().delivered.with([&](const auto &map) {
                auto it = map.find(window);
                return it == map.end() ? std::vector<ToolbarItem>() : it->second;
            });
            // Tells a window with no delivered list from one whose list is empty; shown is empty
            // in both cases, and putting it back for the former would create an entry.
            bool had = group().delivered.with([&](const auto &map) { return map.contains(window); });
            dispatch_toolbar_value(value, slot);
            // Runs after the dispatch because that is what overwrote the list. The models and
            // contributions keep the new value even when the toolkit refused it.
            if (!accepted && had)
                group().delivered.with_mut([&](auto &map) { map[window] = std::move(shown); });
            return;
        }
    }
    dispatch_toolbar_value(value, slot);
}

// Patches the contributions made to this chrome, then the composed bar of the window they land in,
// then the native toolbar. Without a contribution for the chrome nothing happens.
void patch_chrome(Chrome chrome, const ToolbarPatch &patch) {
    std::optional<RNode> window;
    group().contributions.with_mut([&](auto &map) {
        for (auto &[token, c] : map)
            if (c.chrome == chrome) {
                patch.apply_to(c.items);
                // With several matching contributions the last one visited decides the window.
                window = c.effective();
            }
    });
    if (!window)
        return;
    apply_to_models(Chrome::window(*window), patch);
    send(*window, patch);
}

// Routes a patch by its identifier alone: the first model in map order holding such an item
// supplies the chrome, and an unknown identifier is ignored.
void patch_toolbar(const ToolbarPatch &patch) {
    std::optional<Chrome> chrome = group().models.with([&](const auto &models) -> std::optional<Chrome> {
        for (const auto &[c, items] : models)
            for (const ToolbarItem &item : items)
                if (item.identifier == patch.identifier)
                    return c;
        return std::nullopt;
    });
    if (chrome)
        patch_chrome(*chrome, patch);
}

// Joins the items of all models in map order, as copies the caller may keep.
std::vector<ToolbarItem> toolbar_model() {
    return group().models.with([](const auto &models) {
        std::vector<ToolbarItem> out;
        for (const auto &[c, items] : models)
            out.insert(out.end(), items.begin(), items.end());
        return out;
    });
}

bool toggle_sidebar(RNode window) {
    return with_tree([&](TreeOps &tree) { return tree.toggle_sidebar(window); });
}

// False means there is no focused window or its bar has no search item. True means the item was
// found and the request was made, not that the toolkit accepted it.
bool focus_toolbar_search() {
    std::optional<RNode> root = windows::focused_root();
    if (!root)
        return false;
    bool has = group().models.with([&](const auto &models) {
        for (const auto &[c, items] : models)
            if (c == Chrome::window(*root))
                return std::any_of(items.begin(), items.end(), [](const ToolbarItem &i) {
                    return i.identifier == element_id::kSearch.name;
                });
        return false;
    });
    if (!has)
        return false;
    ToolbarPatch patch;
    patch.identifier = element_id::kSearch.name;
    patch.change = ToolbarPatch::FocusSearch{};
    // Goes to the tree directly, not through send, since focus is a request and not a value to
    // record in the delivered list.
    with_tree([&](TreeOps &tree) { (void)tree.patch_window_toolbar(*root, patch); });
    return true;
}

} // namespace zox_core::toolbar
