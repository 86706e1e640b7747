#include "zox_core/app/app.h"

#include "zox_core/appearance/appearance.h"
#include "zox_core/events/event_pump.h"
#include "zox_core/menu/actions.h"
#include "zox_core/state/tls_root.h"
#include "zox_core/toolbar/toolbar.h"
#include "zox_core/tree/tree_access.h"
#include "zox_core/windows/windows.h"

#include "zox_spec/props/node_patches.h"

#include "zox_reactive/batch.h"

#include <algorithm>

namespace zox_core::app {

namespace {
std::size_t edit_slot(zox_spec::EditOp op) {
    return std::min<std::size_t>(static_cast<std::size_t>(op), 3);
}
void register_edit_handler(std::uint64_t id, zox_spec::EditOp op) {
    menu::group().actions.with_mut([&](auto &map) {
        map[id] = std::make_shared<const std::function<void()>>([op] { dispatch_edit_invoke(op); });
    });
}
void register_undo_handler(std::uint64_t id, bool redo) {
    menu::group().actions.with_mut([&](auto &map) {
        map[id] = std::make_shared<const std::function<void()>>([redo] { dispatch_undo_invoke(redo); });
    });
}
} // namespace

void register_search_host(RNode host) {
    std::optional<RNode> window = toolbar::current_page_window();
    if (!window)
        return;
    group().search_hosts.with_mut([&](auto &hosts) {
        std::erase_if(hosts, [&](const auto &pair) { return pair.second == host; });
        hosts.emplace_back(*window, host);
    });
}

void unregister_search_host(RNode host) {
    group().search_hosts.with_mut(
        [&](auto &hosts) { std::erase_if(hosts, [&](const auto &pair) { return pair.second == host; }); });
}

std::optional<RNode> inline_search_host() {
    std::optional<RNode> focused = windows::focused_root();
    if (!focused)
        return std::nullopt;
    return group().search_hosts.with([&](const auto &hosts) -> std::optional<RNode> {
        for (auto it = hosts.rbegin(); it != hosts.rend(); ++it)
            if (it->first == *focused)
                return it->second;
        return std::nullopt;
    });
}

void focus_search() {
    if (toolbar::focus_toolbar_search())
        return;
    std::optional<RNode> host = inline_search_host();
    if (!host)
        return;
    with_tree([&](TreeOps &tree) {
        tree.patch(*host, zox_spec::SearchPatch{zox_spec::SearchPatch::Focus{}}, false);
    });
}

void set_modifier_override(std::optional<zox_spec::Modifiers> modifiers) {
    group().modifier_override = modifiers;
}

zox_spec::Modifiers modifiers() {
    if (group().modifier_override)
        return *group().modifier_override;
    return with_tree([](TreeOps &tree) { return tree.app().modifiers(); });
}

std::uint64_t edit_action_id(zox_spec::EditOp op) {
    std::uint64_t &slot = group().edit_action_ids[edit_slot(op)];
    if (slot != 0)
        return slot;
    std::uint64_t id = menu::register_menu_action([op] { dispatch_edit_invoke(op); });
    group().edit_action_ids[edit_slot(op)] = id;
    return id;
}

std::uint64_t undo_action_id(bool redo) {
    std::uint64_t &slot = group().undo_action_ids[redo ? 1 : 0];
    if (slot != 0)
        return slot;
    std::uint64_t id = menu::register_menu_action([redo] { dispatch_undo_invoke(redo); });
    group().undo_action_ids[redo ? 1 : 0] = id;
    return id;
}

std::uint64_t registered_edit_action_id(zox_spec::EditOp op) {
    return group().edit_action_ids[edit_slot(op)];
}
std::uint64_t registered_undo_action_id(bool redo) {
    return group().undo_action_ids[redo ? 1 : 0];
}

void rebind_edit_actions() {
    Group &g = group();
    for (std::uint8_t op = 0; op < 4; ++op)
        if (g.edit_action_ids[op] != 0)
            register_edit_handler(g.edit_action_ids[op], zox_spec::EditOp(op));
    for (bool redo : {false, true})
        if (g.undo_action_ids[redo ? 1 : 0] != 0)
            register_undo_handler(g.undo_action_ids[redo ? 1 : 0], redo);
}

void set_edit_invoke(std::function<void(zox_spec::EditOp)> invoke) {
    EditInvoke next = invoke
                          ? std::make_shared<const std::function<void(zox_spec::EditOp)>>(std::move(invoke))
                          : EditInvoke();
    EditInvoke previous;
    group().edit_invoke.with_mut([&](EditInvoke &slot) { previous = std::exchange(slot, std::move(next)); });
}

void set_undo_invoke(std::function<void(bool)> invoke) {
    UndoInvoke next =
        invoke ? std::make_shared<const std::function<void(bool)>>(std::move(invoke)) : UndoInvoke();
    UndoInvoke previous;
    group().undo_invoke.with_mut([&](UndoInvoke &slot) { previous = std::exchange(slot, std::move(next)); });
}

bool invoke_edit(zox_spec::EditOp op) {
    EditInvoke f = group().edit_invoke.with([](const EditInvoke &slot) { return slot; });
    if (!f)
        return false;
    zox_reactive::batch([&] { (*f)(op); });
    return true;
}
void dispatch_edit_invoke(zox_spec::EditOp op) {
    invoke_edit(op);
}

bool invoke_undo(bool redo) {
    UndoInvoke f = group().undo_invoke.with([](const UndoInvoke &slot) { return slot; });
    if (!f)
        return false;
    zox_reactive::batch([&] { (*f)(redo); });
    return true;
}
void dispatch_undo_invoke(bool redo) {
    invoke_undo(redo);
}

zox_spec::Palette read_system_palette() {
    auto read = try_with_tree([](TreeOps &tree) {
        zox_spec::Palette p;
        for (std::size_t i = 0; i < p.colors.size(); ++i)
            p.colors[i] = tree.app().system_color(static_cast<zox_spec::SystemColor>(i));
        p.dark = tree.app().dark_mode();
        return p;
    });
    zox_spec::Palette palette = read ? *read : zox_spec::Palette::current();
    zox_spec::Palette::set_current(palette);
    return palette;
}

void note_appearance_changed() {
    auto dark = try_with_tree([](TreeOps &tree) { return tree.app().dark_mode(); });
    if (!dark)
        return;
    appearance::dark_mode_signal().set_if_changed(*dark);
    zox_spec::Palette palette = read_system_palette();
    if (tls().root.palette_signal)
        tls().root.palette_signal->set_if_changed(palette);
}

void set_appearance(zox_spec::Appearance appearance) {
    with_tree([&](TreeOps &tree) { tree.app().set_appearance(appearance); });
    note_appearance_changed();
}

void set_app_badge(const zox_spec::AppBadge &badge) {
    with_tree([&](TreeOps &tree) { tree.app().set_app_badge(badge); });
}

void synthesize_text(RNode node, std::string_view text) {
    with_tree([&](TreeOps &tree) {
        std::optional<std::string_view> kind = tree.node_kind(node);
        if (kind == "zox.text_area")
            tree.patch(node, zox_spec::TextAreaPatch{zox_spec::TextAreaPatch::Text{std::string(text)}},
                       false);
        else if (kind == "zox.text_field")
            tree.patch(node, zox_spec::TextFieldPatch{zox_spec::TextFieldPatch::Text{std::string(text)}},
                       false);
        else
            enqueue_event(node.node_id(),
                          zox_spec::Event::Custom{"zox:synthesized-text", std::string(text), 0});
    });
    enqueue_event(node.node_id(), zox_spec::Event::Input{std::string(text)});
}

std::optional<RNode> node_for_id(std::string_view arguments) {
    std::string_view id = arguments.substr(0, arguments.find(':'));
    return with_tree([&](TreeOps &tree) { return tree.find_by_id(id); });
}

std::optional<zox_geometry::Rect> frame_of(RNode node) {
    return with_tree([&](TreeOps &tree) { return tree.node_frame(node); });
}

std::expected<std::vector<std::uint8_t>, std::string> snapshot() {
    return with_tree([](TreeOps &tree) { return tree.snapshot(); });
}

} // namespace zox_core::app

namespace zox_core::app {
Group &group() {
    auto &g = tls().app;
    if (!g)
        g = std::make_unique<Group>();
    return *g;
}
} // namespace zox_core::app
