/*
 * Applies toolbar edits and patches to a record kept for each window, and sends what the user does
 * in the bar back as events. edit changes the mirror, and reconcile_window then brings the box in
 * line through GtkBar, which asks make_item for the widgets it lacks. update patches the mirror
 * first and then the live widget, if one is shown. Covers are counted by window; a count above
 * zero empties the box while the mirror keeps its items. An edit has to come before update, since
 * it creates the record.
 */
#include "zox_toolkit_appkit/toolbar/toolbar.h"

#include "zox_toolkit_appkit/menus/menus.h"
#include "zox_toolkit_appkit/tables/shell_slots.h"
#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/toolbar/image_for.h"
#include "zox_toolkit_appkit/toolbar/order.h"
#include "zox_toolkit_appkit/views/emit.h"
#include "zox_toolkit_appkit/windows/windows.h"

#include "zox_core/ids/declared_ids.h"

#include "platform/appkit/app_window.h"
#include "platform/appkit/toolbar_box.h"

#include <chrono>
#include <map>
#include <memory>

namespace zox_toolkit_appkit::toolbar {
namespace {

namespace pa = platform::appkit;
using zox_spec::Event;
using zox_spec::ToolbarItem;
using zox_spec::ToolbarValue;
using Clock = std::chrono::steady_clock;

// Made by edit and dropped by the edit that leaves the mirror empty. Search callbacks hold it
// weakly, so a widget that outlives it reports nothing.
struct WinToolbar {
    zox_spec::ToolbarMirror mirror;
    pa::Widget *box = nullptr;
    std::map<std::string, std::string> remembered; // search texts last reported or set
};

void reconcile_window(pa::Widget *window);

Key window_key(pa::Widget *w) {
    return key_of(view_of(w));
}

// Per-view tables, so a released window or cover leaves nothing behind.
struct State {
    SideTable<std::shared_ptr<WinToolbar>> bars = SideTable<std::shared_ptr<WinToolbar>>::build();
    SideTable<int> cover_counts = SideTable<int>::build();
    // Cover -> the window it is shown in; going (dismissed or released) lowers the count.
    SideTable<pa::Widget *> cover_windows = SideTable<pa::Widget *>::with_teardown([](pa::Widget *window) {
        Key key = window_key(window);
        State &s = state();
        if (auto count = s.cover_counts.get(key); count && *count > 0)
            s.cover_counts.insert(key, *count - 1);
        reconcile_window(window);
    });
    static State &state();
};

// The tables belong to the calling thread; another thread would get its own, empty ones.
State &State::state() {
    thread_local State s;
    return s;
}

State &state() {
    return State::state();
}

std::shared_ptr<WinToolbar> bar_for(pa::Widget *window) {
    return state().bars.get(window_key(window)).value_or(nullptr);
}

void toolbar_value(std::uint64_t action, ToolbarValue value) {
    emit(zox_spec::NodeId::application(), Event::Toolbar{std::move(value), action});
}

pa::BarIcon icon_of(const std::optional<zox_spec::Icon> &icon, std::string_view label) {
    return icon ? image_for(*icon, label) : std::nullopt;
}

// Stands for the toolbar delegate: the widget of one item, or none.
pa::Widget *make_item(const std::shared_ptr<WinToolbar> &bar, const std::string &identifier) {
    using K = zox_spec::ToolbarItemKind;
    if (identifier == kFlexibleSpace)
        return pa::bar_flexible_space();
    if (identifier == kSpace)
        return pa::bar_space();
    if (identifier == kSidebarSeparator || identifier == kListSeparator)
        return nullptr; // GTK's header bar tracks no sidebar divider
    // No system sidebar button: the toggle is a plain button of its own item.
    const ToolbarItem *item = bar->mirror.get(
        identifier == kSidebarToggle ? std::string(zox_core::element_id::kSidebarToggle.name) : identifier);
    if (!item)
        return nullptr;
    // Copied out so the callbacks don't reach into the mirror, whose items can change. Zero stands
    // for no action, and the callbacks then stay silent.
    std::uint64_t action = item->action;
    std::weak_ptr<WinToolbar> weak = bar;
    pa::Widget *w = std::visit(
        [&](const auto &kind) -> pa::Widget * {
            using T = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<T, K::Toggle>) {
                return pa::bar_toggle(item->label, icon_of(item->icon, item->label), kind.on,
                                      [action](bool on) {
                                          if (action)
                                              toolbar_value(action, ToolbarValue{ToolbarValue::OnOff{on}});
                                      });
            } else if constexpr (std::is_same_v<T, K::Search>) {
                // Stored before the entry is built, so a change signal that merely repeats the
                // initial text is dropped by the comparison in changed.
                bar->remembered[identifier] = kind.text;
                auto changed = [weak, identifier, action](std::string text) {
                    auto b = weak.lock();
                    if (!b || !action || b->remembered[identifier] == text)
                        return;
                    // Recorded before the event goes out, so a SearchText patch applied in reply
                    // isn't overwritten afterwards with the older text.
                    b->remembered[identifier] = text;
                    toolbar_value(action, ToolbarValue{ToolbarValue::TextChanged{text}});
                };
                // With "cat" already reported, changed sends nothing and only the submission goes
                // out.
                auto submitted = [changed, action](std::string text) {
                    changed(text); // the core sees the final text before the submission
                    if (action)
                        toolbar_value(action, ToolbarValue{ToolbarValue::TextSubmitted{text}});
                };
                return pa::bar_search(kind.text, kind.placeholder, changed, submitted);
            } else if constexpr (std::is_same_v<T, K::Segmented>) {
                std::vector<pa::BarSegment> segments;
                for (const auto &s : kind.segments)
                    segments.push_back(pa::BarSegment{s.label, icon_of(s.icon, s.label)});
                return pa::bar_segments(segments, kind.selected, [action](std::size_t index) {
                    if (action)
                        toolbar_value(action, ToolbarValue{ToolbarValue::Selection{index}});
                });
            } else if constexpr (std::is_same_v<T, K::Menu>) {
                // A pull-down: the menu pops below the button, its items fire their actions.
                std::vector<zox_spec::MenuItem> items = kind.items;
                return pa::bar_menu_button(
                    item->label, icon_of(item->icon, item->label),
                    [items](pa::Widget *self) { menus::pop_menu(self, items, std::nullopt); });
            } else if constexpr (std::is_same_v<T, K::FlexibleSpace>) {
                return pa::bar_flexible_space();
            } else if constexpr (std::is_same_v<T, K::Separator>) {
                return pa::bar_separator();
            } else {
                // Kinds not handled above become a push button. A press has no value to carry, so
                // it goes out as a MenuAction and not as a Toolbar event.
                return pa::bar_button(item->label, icon_of(item->icon, item->label), [action] {
                    if (action)
                        emit(zox_spec::NodeId::application(), Event::MenuAction{action});
                });
            }
        },
        item->kind.value);
    if (w) {
        pa::set_sensitive(w, item->enabled);
        pa::set_tooltip(w, item->tooltip.value_or(item->label));
    }
    return w;
}

// Lets reconcile work on the box of one window. An entry that stays in place keeps its widget and
// that widget's state, while one that moves is removed and built anew from the mirror.
class GtkBar final : public LiveBar {
public:
    explicit GtkBar(std::shared_ptr<WinToolbar> bar) : bar_(std::move(bar)) {}
    std::size_t size() const override { return pa::bar_count(bar_->box); }
    std::string at(std::size_t index) const override { return pa::bar_identifier_at(bar_->box, index); }
    bool insert(std::size_t index, const std::string &identifier) override {
        pa::Widget *w = make_item(bar_, identifier);
        // Nothing is built for the two separators or for an identifier the mirror lacks. False
        // tells reconcile to leave its position where it was.
        if (!w)
            return false;
        pa::bar_insert(bar_->box, w, index, identifier);
        return true;
    }
    void remove(std::size_t index) override { pa::bar_remove_at(bar_->box, index); }

private:
    std::shared_ptr<WinToolbar> bar_;
};

bool covered(pa::Widget *window) {
    return state().cover_counts.get(window_key(window)).value_or(0) > 0;
}

// Does nothing without a record, yet the cover count still stands: a cover shown before the first
// edit hides the items that edit brings.
void reconcile_window(pa::Widget *window) {
    std::shared_ptr<WinToolbar> bar = bar_for(window);
    if (!bar)
        return;
    GtkBar live(bar);
    // While covered, the wanted order is empty and the box loses its entries. They are built again
    // from the mirror once the count is back at 0.
    reconcile(live, visible_order(bar->mirror.items(), covered(window)));
}

void report_content_size(pa::Widget *root, pa::Widget *window) {
    auto [w, h] = pa::app_window_content_size(window);
    emit(windows::node_for(root), Event::WindowResized{zox_geometry::Size{double(w), double(h)}});
}

} // namespace

bool edit(pa::Widget *root, const std::vector<zox_spec::ToolbarOp> &ops) {
    pa::Widget *window = windows::window_for(root);
    if (!window)
        return false;
    State &s = state();
    std::shared_ptr<WinToolbar> bar = bar_for(window);
    if (!bar) {
        bar = std::make_shared<WinToolbar>();
        bar->box = pa::app_window_toolbar_box(window);
        s.bars.insert(window_key(window), bar);
    }
    // The ops all go into the mirror before the box is touched, so the widgets are reconciled
    // once, against the end result.
    for (const zox_spec::ToolbarOp &op : ops) {
        if (const auto *remove = std::get_if<zox_spec::ToolbarOp::Remove>(&op.edit)) {
            // Repeats until the mirror finds no more, so duplicates of the identifier go too.
            while (bar->mirror.remove(remove->identifier)) {
            }
            bar->remembered.erase(remove->identifier);
        } else if (const auto *insert = std::get_if<zox_spec::ToolbarOp::Insert>(&op.edit)) {
            bar->mirror.insert(insert->position, insert->item);
        }
    }
    // An empty mirror means no toolbar at all: once the record is dropped, bar_of gives null and
    // update returns false until another edit.
    if (bar->mirror.items().empty()) {
        pa::bar_clear(bar->box);
        s.bars.remove(window_key(window));
    } else {
        reconcile_window(window);
    }
    report_content_size(root, window);
    // Each edit moves the time on: edits at 0 and 100 ms leave it at 220 ms.
    shell_slots().chrome_settles_at = Clock::now() + std::chrono::milliseconds(120);
    return true;
}

bool update(pa::Widget *root, const zox_spec::ToolbarPatch &patch) {
    pa::Widget *window = windows::window_for(root);
    std::shared_ptr<WinToolbar> bar = window ? bar_for(window) : nullptr;
    if (!bar)
        return false;
    // The mirror comes first because it decides whether the patch applies; on a refusal the widget
    // stays untouched.
    if (!bar->mirror.patch(patch))
        return false;
    pa::Widget *w = item_widget(window, patch.identifier);
    if (!w)
        return true; // hidden now; the mirror builds it patched when it shows
    using P = zox_spec::ToolbarPatch;
    std::visit(
        [&](const auto &c) {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, P::FocusSearch>) {
                pa::bar_focus(w);
            } else if constexpr (std::is_same_v<T, P::SearchText>) {
                // Recorded ahead of the setter, so a change signal raised by the setter compares
                // equal and isn't sent back as user input.
                bar->remembered[patch.identifier] = c.text;
                pa::bar_set_search_text(w, c.text);
            } else if constexpr (std::is_same_v<T, P::ToggleState>) {
                pa::bar_set_toggle(w, c.on);
            } else if constexpr (std::is_same_v<T, P::SelectedSegment>) {
                pa::bar_set_segment(w, c.index);
            } else if constexpr (std::is_same_v<T, P::Enabled>) {
                pa::set_sensitive(w, c.enabled);
            } else if constexpr (std::is_same_v<T, P::Label>) {
                pa::bar_set_label(w, c.label);
                pa::set_tooltip(w, c.tooltip.value_or(c.label));
            } else if constexpr (std::is_same_v<T, P::Placeholder>) {
                pa::bar_set_placeholder(w, c.text);
            }
            // Suggestions: GTK 4.8's search entry shows none.
        },
        patch.change);
    return true;
}

void cover_presented(pa::Widget *cover, pa::Widget *window) {
    State &s = state();
    Key key = window_key(cover);
    if (s.cover_windows.contains(key))
        return; // a cover counts once however often it is shown
    // The count has to rise before reconcile_window reads it. With two covers it is 2; the first
    // dismissal gives 1 and the items stay away, the second gives 0 and they return.
    s.cover_counts.insert(window_key(window), s.cover_counts.get(window_key(window)).value_or(0) + 1);
    s.cover_windows.insert(key, window);
    reconcile_window(window);
}

void cover_dismissed(pa::Widget *cover) {
    // The removal runs the table's teardown, which lowers the count and reconciles the bar.
    state().cover_windows.remove(window_key(cover));
}

bool chrome_settled() {
    return ui_idle_now();
}

pa::Widget *bar_of(pa::Widget *window) {
    std::shared_ptr<WinToolbar> bar = bar_for(window);
    return bar ? bar->box : nullptr;
}

// Searches the live box, so an item hidden by a cover gives null even though the mirror has it. An
// edit or a cover can remove the widget, so look it up again rather than keep the pointer.
pa::Widget *item_widget(pa::Widget *window, std::string_view identifier) {
    pa::Widget *box = bar_of(window);
    if (!box)
        return nullptr;
    if (identifier == zox_core::element_id::kSidebarToggle.name)
        identifier = kSidebarToggle; // the bar's own name for it
    for (std::size_t i = 0; i < pa::bar_count(box); ++i)
        if (pa::bar_identifier_at(box, i) == identifier)
            return pa::bar_widget_at(box, i);
    return nullptr;
}

} // namespace zox_toolkit_appkit::toolbar
