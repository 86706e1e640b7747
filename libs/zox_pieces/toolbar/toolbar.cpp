/*
 * Turns toolbar entries into toolkit items and contributes them to a window for as long as the
 * current scope lives. lower() builds the items and also registers their handlers and reactions,
 * so it has to run in the scope that should own them. Later changes take three routes: a state
 * change is patched by identifier, a changed label or tooltip relabels the contribution, and a
 * builder function is run again to replace all its items.
 */
#include "zox_pieces/toolbar/toolbar.h"

#include "zox_core/ids/declared_ids.h"
#include "zox_core/menu/actions.h"

#include "zox_localization/locale/state.h"

#include "zox_reactive/effect.h"
#include "zox_reactive/scope.h"
#include "zox_reactive/untrack.h"

#include <algorithm>

namespace zox_pieces::toolbar {

using zox_spec::ToolbarItem;
using zox_spec::ToolbarItemKind;
using zox_spec::ToolbarPatch;
using zox_spec::ToolbarValue;
namespace core = zox_core::toolbar;

namespace {

using Labels = std::vector<std::pair<std::string, std::optional<std::string>>>;

// Index 7 of 3 gives 2. Zero is handled apart because count - 1 would wrap around to the largest
// size_t.
std::size_t clamp_index(std::size_t index, std::size_t count) {
    return count == 0 ? 0 : std::min(index, count - 1);
}

core::ValueHandler value_handler(std::function<void(const ToolbarValue &)> f) {
    return std::make_shared<const std::function<void(const ToolbarValue &)>>(std::move(f));
}

void patch(Chrome chrome, const std::string &identifier, decltype(ToolbarPatch::change) change) {
    core::patch_chrome(chrome, ToolbarPatch{identifier, std::move(change)});
}

// An entry without an action holds a null pointer, which is skipped here so that handlers can call
// this unconditionally.
void run(const MenuAction &action) {
    if (action)
        (*action)();
}

// One pair per entry, in entry order and without identifiers, so entries must not be skipped: a
// missing label becomes an empty string and a missing tooltip stays empty. With tracked set, the
// texts are read so that the calling reaction depends on them; without it they serve as its seed.
Labels labels_of(const std::vector<ToolbarEntry> &entries, bool tracked) {
    Labels labels;
    labels.reserve(entries.size());
    for (const ToolbarEntry &e : entries) {
        auto read = [tracked](const TextSource &t) { return tracked ? t.resolve() : t.initial(); };
        std::string label = e.label_source() ? read(*e.label_source()) : std::string();
        std::optional<std::string> tooltip;
        if (e.tooltip_source())
            tooltip = read(*e.tooltip_source());
        labels.emplace_back(std::move(label), std::move(tooltip));
    }
    return labels;
}

} // namespace

ToolbarEntry entry(std::string id, Kind kind) {
    return ToolbarEntry(std::move(id), std::move(kind));
}
ToolbarEntry toolbar_button(std::string id, TextSource label) {
    return entry(std::move(id), Kind{Kind::Button{}}).label(std::move(label));
}
ToolbarEntry toolbar_separator(std::string id) {
    return entry(std::move(id), Kind{Kind::Separator{}});
}
ToolbarEntry sidebar_toggle_item(zox_core::RNode window) {
    // Translated once and stored as constant text. To follow a locale change, the entry has to be
    // made again, as happens when a builder function returns it.
    std::string title = zox_reactive::untrack([] { return zox_localization::t("zox_toggle_sidebar"); });
    return toolbar_button(std::string(zox_core::element_id::kSidebarToggle.name), std::move(title))
        .icon(zox_spec::Symbol::Sidebar)
        .settings(0, 0, 1)
        .action([window] { core::toggle_sidebar(window); });
}

// The caller's entries need not outlive the call, since everything used later is copied into the
// closures. Reactions are seeded with the values put in the items, so the first patch is sent for
// the first real change.
std::vector<ToolbarItem> lower(const std::vector<ToolbarEntry> &entries, Chrome chrome, std::uint8_t column) {
    std::vector<ToolbarItem> items;
    items.reserve(entries.size());
    for (const ToolbarEntry &e : entries) {
        ToolbarItem item;
        item.identifier = e.id_;
        item.label = e.label_ ? e.label_->initial() : std::string();
        if (e.tooltip_)
            item.tooltip = e.tooltip_->initial();
        item.icon = e.icon_;
        // Copied because e may belong to a temporary list, as it does when contribute() lowers a
        // builder's result directly.
        const std::string ident = e.id_;
        const MenuAction action = e.action_;
        std::visit(
            [&](const auto &kind) {
                using K = std::decay_t<decltype(kind)>;
                if constexpr (std::is_same_v<K, Kind::Button>) {
                    item.kind.value = ToolbarItemKind::Button{};
                    // Without an action the item keeps the id 0.
                    if (action)
                        item.action = zox_core::menu::register_menu_action(action);
                } else if constexpr (std::is_same_v<K, Kind::Menu>) {
                    // Read once, like every other input lowered here.
                    item.kind.value = ToolbarItemKind::Menu{
                        zox_reactive::untrack([&] { return lower_menu(kind.entries); })};
                    if (action)
                        item.action = zox_core::menu::register_menu_action(action);
                } else if constexpr (std::is_same_v<K, Kind::Toggle>) {
                    zox_reactive::AnyBinding<bool> binding = kind.binding;
                    bool on = binding.get_untracked();
                    item.kind.value = ToolbarItemKind::Toggle{on};
                    item.action =
                        core::register_toolbar_value(value_handler([binding, action](const ToolbarValue &v) {
                            if (const auto *state = std::get_if<ToolbarValue::OnOff>(&v.value)) {
                                // The binding is written before the action runs, so the action
                                // sees the new state.
                                binding.set(state->on);
                                run(action);
                            }
                        }));
                    zox_reactive::bind_seeded(
                        on, [binding] { return binding.get(); },
                        [chrome, ident](bool now) { patch(chrome, ident, ToolbarPatch::ToggleState{now}); });
                } else if constexpr (std::is_same_v<K, Kind::ToggleGetter>) {
                    auto getter = kind.getter;
                    bool on = zox_reactive::untrack([&] { return (*getter)(); });
                    item.kind.value = ToolbarItemKind::Toggle{on};
                    item.action = core::register_toolbar_value(
                        value_handler([getter, action, chrome, ident](const ToolbarValue &v) {
                            const auto *state = std::get_if<ToolbarValue::OnOff>(&v.value);
                            if (!state)
                                return;
                            // The action is run just when the toolkit wants a state the getter
                            // does not report. With the getter at false, a request for true runs
                            // it and a request for false does not.
                            if (state->on != zox_reactive::untrack([&] { return (*getter)(); }))
                                run(action);
                            // Read again because the action may have changed the state. The patch
                            // goes out even if it did not: the control may already show the user's
                            // choice, and the reaction below stays silent while the getter's value
                            // is unchanged.
                            bool shown = zox_reactive::untrack([&] { return (*getter)(); });
                            patch(chrome, ident, ToolbarPatch::ToggleState{shown});
                        }));
                    zox_reactive::bind_seeded(
                        on, [getter] { return (*getter)(); },
                        [chrome, ident](bool now) { patch(chrome, ident, ToolbarPatch::ToggleState{now}); });
                } else if constexpr (std::is_same_v<K, Kind::Segmented>) {
                    IndexBinding selected = kind.selected;
                    std::size_t count = kind.segments.size();
                    // The index stays unclamped here because it seeds the reaction, whose source
                    // returns unclamped values too. Clamping is applied to what is shown, so the
                    // binding keeps its own number.
                    std::size_t raw = selected.get_untracked()->erased_peek();
                    ToolbarItemKind::Segmented segmented;
                    for (const Segment &s : kind.segments)
                        segmented.segments.push_back({s.label.initial(), s.icon_});
                    segmented.selected = clamp_index(raw, count);
                    item.kind.value = std::move(segmented);
                    item.action =
                        core::register_toolbar_value(value_handler([selected, action](const ToolbarValue &v) {
                            if (const auto *pick = std::get_if<ToolbarValue::Selection>(&v.value)) {
                                selected.get_untracked()->erased_write(pick->index);
                                run(action);
                            }
                        }));
                    zox_reactive::bind_seeded(
                        raw, [selected] { return selected.get_untracked()->erased_read(); },
                        [chrome, ident, count](std::size_t now) {
                            patch(chrome, ident, ToolbarPatch::SelectedSegment{clamp_index(now, count)});
                        });
                } else if constexpr (std::is_same_v<K, Kind::Kind5>) {
                    item.kind.value = ToolbarItemKind::FlexibleSpace{};
                } else {
                    // Any kind without a branch above ends up here as a separator.
                    item.kind.value = ToolbarItemKind::Separator{};
                }
            },
            e.kind_.value);
        if (e.enabled_.is_static()) {
            item.enabled = e.enabled_.get_untracked();
        } else {
            item.enabled = e.enabled_.get_untracked();
            // Made for computed flags alone; a constant one costs no reaction.
            zox_reactive::bind_seeded(
                item.enabled, [enabled = e.enabled_] { return enabled.get(); },
                [chrome, ident](bool now) { patch(chrome, ident, ToolbarPatch::Enabled{now}); });
        }
        item.column = column;
        // The three settings are two flags, where any nonzero value means on, and a placement
        // passed on as it is.
        item.bordered = e.settings_[0] != 0;
        item.prominent = e.settings_[1] != 0;
        item.placement = e.settings_[2];
        items.push_back(std::move(item));
    }
    return items;
}

void contribute(Chrome chrome, ToolbarSource content) {
    zox_reactive::Scope owner = zox_reactive::Scope::current();
    // A page whose scope already ended would never withdraw what it registers.
    if (!owner.is_alive())
        return;
    // Gate and column belong to the page being built, so they are read now and kept for the builds
    // that run later.
    core::Gate gate = core::current_page_gate();
    std::uint8_t column = core::current_page_column();
    std::uint64_t token = 0;
    if (const std::vector<ToolbarEntry> *fixed = content.fixed()) {
        // A copy, because the label reaction below outlives the content parameter.
        std::vector<ToolbarEntry> entries = *fixed;
        std::vector<ToolbarItem> items = lower(entries, chrome, column);
        token = core::register_contribution_gated(chrome, std::move(items), gate);
        bool dynamic = std::any_of(entries.begin(), entries.end(), [](const ToolbarEntry &e) {
            return (e.label_source() && !e.label_source()->is_static()) ||
                   (e.tooltip_source() && !e.tooltip_source()->is_static());
        });
        // One reaction covers the texts of all entries. Relabelling keeps the items' handlers,
        // which a second lower() would register anew.
        if (dynamic) {
            Labels seed = labels_of(entries, false);
            zox_reactive::bind_seeded(
                std::move(seed), [entries] { return labels_of(entries, true); },
                [token](const Labels &labels) { core::relabel_contribution(token, labels); });
        }
    } else {
        ToolbarSource::Fn source = *content.dynamic();
        // Registered empty because the effect below needs the token; its first run fills the
        // contribution before this function returns.
        token = core::register_contribution_gated(chrome, {}, gate);
        zox_reactive::Scope holder = zox_reactive::Scope::child();
        // Holds the scope of the latest build, shared between runs of the effect so that each run
        // can end the one before it.
        auto slot = std::make_shared<std::optional<zox_reactive::Scope>>();
        holder.enter([&] {
            // Reading the locale subscribes the effect, so a language change runs the builder
            // again.
            zox_reactive::Effect([source, holder, slot, chrome, column, token] {
                (void)zox_localization::locale().get();
                // A scope of its own for each build lets that build's handlers and reactions be
                // dropped together.
                zox_reactive::Scope build = zox_reactive::Scope::create_child(holder);
                std::vector<ToolbarItem> items =
                    build.enter([&] { return lower((*source)(), chrome, column); });
                std::optional<zox_reactive::Scope> previous = std::exchange(*slot, build);
                // Empty on the first run. On the second, the first build's scope is disposed, so
                // its bindings can no longer patch an item that now belongs to the new build.
                if (previous)
                    previous->dispose();
                core::update_contribution(token, std::move(items));
            });
        });
    }
    // The gate is called for its dependencies and its result ignored; when one of them changes,
    // the chrome is told to update.
    if (gate)
        zox_reactive::Effect([gate] {
            (void)(*gate)();
            core::chrome_changed();
        });
    // Registered for both kinds of source, so the items leave the toolbar when the page's scope
    // ends.
    owner.on_cleanup([token] { core::unregister_contribution(token); });
}

} // namespace zox_pieces::toolbar
