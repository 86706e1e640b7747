// Arms that choose items of context menus, the application menu and the toolbar.
#include "zox_script/exec/menu_search.h"
#include "zox_script/steps/arms.h"

#include "zox_core/app/app.h"
#include "zox_core/events/event_pump.h"
#include "zox_core/ids/declared_ids.h"
#include "zox_core/menu/menu.h"
#include "zox_core/toolbar/toolbar.h"
#include "zox_core/tree/tree_access.h"
#include "zox_core/windows/windows.h"

#include "zox_reactive/batch.h"

namespace zox_script::arms {

namespace {

// Tells `choose` which menu it works on: the arms below each name one, and it decides the wording
// of failures, whether candidate paths are listed when several items match, and whether the
// reserved application commands are tried when nothing matches.
enum class Surface { Context, App };

// How a step names its item. `id` outranks `item`, and `item` outranks `key`, when `choose` forms
// the label. `path` narrows the search and never names an item on its own, so a step with only a
// path fails.
struct Wanted {
    std::optional<std::string> id;
    std::optional<std::string> item;
    std::optional<std::string> key;
    std::optional<std::vector<std::string>> path;

    // "id "…"" when named by id, else the label.
    std::string text(const std::string &label) const {
        return id ? "id " + in_quotes(*id) : in_quotes(label);
    }
};

// Renders every match for the ambiguity message, each path quoted and its segments joined by an
// arrow: paths {File, Export} and {Edit, Export} give two quoted entries separated by ", ". No
// matches would give "[]".
std::string joined_paths(const std::vector<MenuMatch> &matches) {
    std::string out = "[";
    for (std::size_t i = 0; i < matches.size(); ++i) {
        std::string path;
        for (std::size_t j = 0; j < matches[i].path.size(); ++j)
            path += (j ? " \u25B8 " : "") + matches[i].path[j];
        out += (i ? ", " : "") + in_quotes(path);
    }
    return out + "]";
}

// One procedure for both menus; `prefix` is "context_menu "id"" or "menu".
Reply choose(Surface surface, const std::string &prefix, const std::vector<zox_spec::MenuItem> &items,
             const Wanted &wanted) {
    std::string label;
    // With an id the label stays empty. That does no harm, because `Wanted::text` then prints the
    // id and the title passed to the search is left out.
    if (!wanted.id) {
        if (wanted.item)
            label = *wanted.item;
        else if (wanted.key)
            label = format_key(*wanted.key, std::nullopt);
        else if (surface == Surface::Context)
            return Reply::fail("context_menu: needs `item_id:`, `item:` or `key:`", false);
        else
            return Reply::fail("menu: needs `id:`, `item:` or `key:`", false);
    }
    // An absent path must stay nullopt rather than become an empty list, so that the search can
    // tell "no path given" from "a path with no segments".
    std::optional<MenuPath> path;
    if (wanted.path) {
        path.emplace();
        // Each segment goes in twice, as written and as formatted from a key, so a step may spell
        // a path with visible labels or with localization keys.
        for (const std::string &segment : *wanted.path)
            path->push_back({segment, format_key(segment, std::nullopt)});
    }
    // An id search carries no title; passing the empty label would ask for an item titled "".
    std::optional<std::string> title;
    if (!wanted.id)
        title = label;
    auto matches = find_menu_actions(items, title, wanted.key, wanted.id, path);

    // Reserved commands are tried only after the model had no match, so an item of the app's own
    // menu that matches the same key wins.
    if (surface == Surface::App && matches.empty() && wanted.key) {
        std::uint64_t reserved = 0;
        if (*wanted.key == "zox_about")
            reserved = zox_core::windows::about_action_id();
        else if (*wanted.key == "zox_new_window")
            reserved = zox_core::windows::new_window_action_id();
        else if (*wanted.key == "zox_preferences")
            reserved = zox_core::windows::preferences_action_id();
        else if (*wanted.key == "zox_check_for_updates")
            reserved = zox_core::windows::check_for_updates_action_id();
        // Zero means that the key is none of the four names or that the command has no action id;
        // both fall through to the "no item" failure below.
        if (reserved != 0) {
            zox_core::menu::dispatch_menu_action(reserved);
            zox_reactive::flush_sync();
            return Reply::success();
        }
    }
    const std::string what = wanted.text(label);
    if (matches.empty())
        return Reply::fail(prefix + ": no item " + what, true);
    // Nothing is dispatched when several items match: taking the first would make the outcome
    // depend on the order of the menu.
    if (matches.size() > 1) {
        if (surface == Surface::Context)
            return Reply::fail(prefix + ": " + what + " is ambiguous; add a path", false);
        return Reply::fail(prefix + ": " + what +
                               " is ambiguous \u2014 disambiguate with path: " + joined_paths(matches),
                           false);
    }
    const MenuMatch &match = matches.front();
    // An action id of 0 marks an item with no action to dispatch. This is tested before `enabled`,
    // so a disabled native item is reported as native.
    if (match.action == 0) {
        if (surface == Surface::Context)
            return Reply::fail(prefix + ": " + what + " runs a native command (no zox action)", false);
        return Reply::fail(prefix + ": " + what +
                               " runs a native selector (no zox action) \u2014 not invokable from zoxscript",
                           false);
    }
    if (!match.enabled)
        return Reply::fail(prefix + ": " + what + " is disabled", true);
    // The flush comes before the reply, so the next step sees the state the action left behind.
    zox_core::menu::dispatch_menu_action(match.action);
    zox_reactive::flush_sync();
    return Reply::success();
}

} // namespace

// Chooses from an element's context menu without showing it: the items come straight from the
// element's builder and go through `choose`.
Reply arm(const s::ContextMenu &op, std::uint32_t) {
    // With `if_present`, a missing element counts as success and nothing is chosen. An error from
    // the settling check is passed on and not taken for absence.
    if (op.if_present) {
        auto absent = absent_after_settling(op.id);
        if (!absent)
            return absent.error();
        if (*absent)
            return Reply::success();
    }
    auto node = find(op.id);
    if (!node)
        return node.error();
    auto builder = zox_core::with_tree([&](zox_core::TreeOps &t) { return t.context_menu_of(*node); });
    const std::string prefix = "context_menu " + in_quotes(op.id);
    // Two cases share this failure: no builder was returned, or the one returned is empty. Both
    // must be ruled out before the double dereference below.
    if (!builder || !*builder)
        return Reply::fail(prefix + ": the element has no menu", true);
    // The items are built anew for each step, so labels and enabled flags reflect the state at
    // this moment. The builder gets the origin as its point, whatever the element's position.
    auto items = (**builder)(zox_geometry::Point{0.0, 0.0});
    return choose(Surface::Context, prefix, items, {op.item_id, op.item, op.key, op.path});
}

Reply arm(const s::Menu &op, std::uint32_t) {
    return choose(Surface::App, "menu", zox_core::menu::app_menu_model(), {op.id, op.item, op.key, op.path});
}

// Drives one toolbar item. What is dispatched depends on the item's kind and on which of `index`,
// `on`, `text` or `key` and `submit` the step gives.
Reply arm(const s::Toolbar &op, std::uint32_t) {
    // A key wins over literal text and is formatted with the step's arguments. With neither,
    // `text` stays empty, which later means a click or a switch and not typing.
    std::optional<std::string> text;
    if (op.key)
        text = format_key(*op.key, op.args);
    else if (op.text)
        text = op.text;

    // The model is held in a local because `item` points into it; it has to outlive every use of
    // that pointer.
    const auto model = zox_core::toolbar::toolbar_model();
    const zox_spec::ToolbarItem *item = nullptr;
    for (const auto &candidate : model)
        if (candidate.identifier == op.item) {
            // The first item with the identifier wins if there are duplicates.
            item = &candidate;
            break;
        }
    // Search may live in the navigation surface and not in the toolbar. This branch is reached
    // only when no toolbar item has that identifier; without an inline host it falls through to
    // "no item".
    if (!item && op.item == zox_core::element_id::kSearch.name) {
        if (auto host = zox_core::app::inline_search_host()) {
            if (!text)
                return Reply::fail(
                    "toolbar: zox::search rides the navigation surface here, which takes text (or key) only",
                    false);
            // The change is queued before the submit, so the host learns of the new text before
            // being told to act on it.
            zox_core::enqueue_event(host->node_id(), zox_spec::Event::SearchChanged{*text});
            if (op.submit)
                zox_core::enqueue_event(host->node_id(), zox_spec::Event::SearchSubmitted{*text});
            zox_reactive::flush_sync();
            return Reply::success();
        }
    }
    const std::string name = in_quotes(op.item);
    if (!item)
        return Reply::fail("toolbar: no item " + name, true);
    if (!item->enabled)
        return Reply::fail("toolbar: " + name + " is disabled", false);
    if (item->action == 0)
        return Reply::fail("toolbar: " + name + " has no command", false);

    using Kind = zox_spec::ToolbarItemKind;
    using Value = zox_spec::ToolbarValue;
    // Segmented items are handled first and return here, so `text`, `on` and `submit` have no
    // effect on them.
    if (const auto *segmented = std::get_if<Kind::Segmented>(&item->kind.value)) {
        if (!op.index)
            return Reply::fail("toolbar: " + name + " is segmented \u2014 say `index: <n>`", false);
        // Indexes are zero-based: with 3 segments, 0 to 2 pass and 3 is refused.
        if (*op.index >= segmented->segments.size())
            return Reply::fail("toolbar: " + name + " has " + std::to_string(segmented->segments.size()) +
                                   " segments, asked for " + std::to_string(*op.index),
                               false);
        zox_core::toolbar::dispatch_toolbar_value(Value{Value::Selection{std::size_t(*op.index)}},
                                                  item->action);
        zox_reactive::flush_sync();
        return Reply::success();
    }
    // A toggle needs an explicit state, since a plain click would leave the result dependent on
    // its current one.
    if (std::holds_alternative<Kind::Toggle>(item->kind.value) && !text && !op.on)
        return Reply::fail("toolbar: " + name + " is a toggle \u2014 say `on: true` or `on: false`", false);
    if (!text) {
        if (op.submit)
            return Reply::fail("toolbar: submitting " + name + " needs `text:` (or `key:`)", false);
        if (op.on)
            zox_core::toolbar::dispatch_toolbar_value(Value{Value::OnOff{*op.on}}, item->action);
        else
            zox_core::menu::dispatch_menu_action(item->action); // a plain click
    } else {
        // Typing comes first, and the flush before the submit lets reactions to the new text
        // finish, so the submit handler sees state that already includes it.
        zox_core::toolbar::synthesize_toolbar_value(item->action, Value{Value::TextChanged{*text}});
        if (op.submit) {
            zox_reactive::flush_sync();
            zox_core::toolbar::dispatch_toolbar_value(Value{Value::TextSubmitted{*text}}, item->action);
        }
    }
    zox_reactive::flush_sync();
    return Reply::success();
}

} // namespace zox_script::arms
